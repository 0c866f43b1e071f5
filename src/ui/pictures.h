#pragma once
// The program's pictures by resource id (or by name for those the screens
// refer to without one), drawn from SVG at their own size.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

namespace pelarin::ui {

// Pictures without a resource number.
enum class Named { ExitUp = 10001, ExitDown, WarningHelpUp, WarningHelpDown, PanelScreen, Dryer, WarningTriangle };

constexpr int id(Named n) { return static_cast<int>(n); }

// The rendered picture; a null pixmap for an unknown id.
QPixmap picture(int resourceId);
// The SVG file of a picture in the compiled resources, empty when unknown.
QString picturePath(int resourceId);

// Draws pictures on a worker thread ahead of their first use: a screen's
// first paint then finds them drawn instead of drawing them one after
// another. picture() takes what the worker has drawn, waits for the one it is
// drawing, and draws itself those it has not begun. One at a time; made and
// destroyed on the user-interface thread; destroying it waits for the worker.
class PicturePreparer {
public:
    PicturePreparer();
    ~PicturePreparer();
    PicturePreparer(const PicturePreparer&) = delete;
    PicturePreparer& operator=(const PicturePreparer&) = delete;

    // Queues pictures to draw (those already cached by picture() are best left out).
    void prepare(const std::vector<int>& resourceIds);
    // The picture the worker drew, or null when it was not asked for, was
    // taken already, or had not been begun (it is then withdrawn).
    QImage take(int resourceId);
    // Waits until everything queued has been drawn.
    void waitUntilDrawn();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace pelarin::ui
