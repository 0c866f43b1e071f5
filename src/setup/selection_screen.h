#pragma once
// The full-screen selection screens (timers, temperatures, the two setup
// menus): a captioned 640 × 475 window with picture buttons, captioned child
// panels and an Exit picture button. Live only for being shown and hidden.

#include "ui/panel_window.h"
#include "ui/picture_button.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>

namespace pelarin::setup {

// A painter that keeps every text it draws: a live panel's texts are its
// description for accessibility tools.
class Canvas {
public:
    Canvas(QPainter& painter, QStringList& texts) : painter_(painter), texts_(texts) {}

    QPainter& painter() { return painter_; }
    int width() const;
    // `text` in `font` and `colour` in `box` (transparent background).
    void text(const QRect& box, int flags, const QFont& font, QColor colour, const QString& text);

private:
    QPainter& painter_;
    QStringList& texts_;
};

// A captioned child panel that paints from the model through `paint`.
class PaintedPanel : public ui::PanelWindow {
public:
    using Painter = std::function<void(Canvas&)>;

    PaintedPanel(QWidget* parent, const QString& title, QRect outer, QColor background, Painter paint);
    void paintClient(QPainter& painter, const QRect& dirty) override;

protected:
    // A caption longer than the bar is drawn in a smaller font, never cut.
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    Painter paint_;
};

struct PictureButtonSpec {
    int id;
    const char* label;  // the caption, also the button's accessible name
    QRect geometry;
    int picture;        // released face; the pressed face is the next id
};

class SelectionScreen : public ui::PanelWindow {
public:
    static constexpr QSize kExitSize {159, 41};

    // `exitLabel` is the exit button's caption (its picture reads EXIT).
    SelectionScreen(QWidget* surface, const QString& title, QRect outer, int exitId, QPoint exitAt,
                    const QString& exitLabel);

    // What the Exit button does (the return-to-main-screen sequence, or back to another menu).
    void setExitAction(std::function<void()> action) { exit_ = std::move(action); }

    // A picture button on `parent` (the screen's client or a panel's); a click runs the button's action.
    ui::PictureButton* addPictureButton(QWidget* parent, const PictureButtonSpec& button);
    // What a button does; a button without an action does nothing yet.
    void setAction(int id, std::function<void()> action) { actions_[id] = std::move(action); }
    // A button acts only while `allowed` says so (whatever action it has).
    void setAllowed(std::function<bool(int id)> allowed) { allowed_ = std::move(allowed); }
    ui::PictureButton* button(int id) const;

    PaintedPanel* addPanel(const QString& caption, QRect outer, PaintedPanel::Painter paint);

private:
    void pressed(int id);

    std::function<void()> exit_;
    std::map<int, std::function<void()>> actions_;
    std::function<bool(int)> allowed_;
    std::map<int, QPointer<ui::PictureButton>> buttons_;
};

}  // namespace pelarin::setup
