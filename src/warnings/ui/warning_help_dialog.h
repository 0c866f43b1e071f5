#pragma once
// "Shutdown Help File - 34": the help picture and text of one warning, from
// \Hard Disk\WarningBitmaps\. One dialog for the program, opened from the
// warning window's Help button and from the shutdown history; the rear
// discharge door warning shows a four-picture animation stepped by FastTimer.

#include "platform/ce_paths.h"
#include "ui/modal.h"
#include "warnings/help_session.h"

#include <QImage>

class QListWidget;

namespace pelarin::warnings {

inline constexpr int kHelpCloseButton = 1224;
inline constexpr int kHelpTextList = 1225;
inline constexpr const char* kHelpTitle = "Shutdown Help File - 34";
inline constexpr const char* kNoHelpFileText = "No help file available for this topic.";
inline constexpr const char* kNoHelpFileCaption = " WARNING HELP FILE INFORMATION";

// Where the picture goes in the client area, at most this size.
inline constexpr QRect kHelpPictureArea {10, 0, 500, 400};

// Centres a dialog of `outer` size over `parent`'s client area on the panel
// surface, never beyond the screen's top-left corner nor off its far side.
QRect centredOver(const QWidget* parentClient, QSize outer);

class WarningHelpDialog : public ui::PanelDialog {
public:
    explicit WarningHelpDialog(platform::CePaths paths);

    // Runs the dialog for `code` over `parent` (its owner and the window it
    // centres over). Returns at once while a help dialog is already open.
    void run(WarningCode code, bool fromHistory, ui::PanelWindow* parent);

    bool openedFromHistory() const { return fromHistory_; }
    // The warning cleared: a dialog opened from the warning window closes.
    void closeIfFromWarningWindow();
    // FastTimer: the next animation frame, loaded and shown.
    void stepAnimation();

    const HelpSession& session() const { return session_; }
    const QImage& picture() const { return picture_; }
    QListWidget* textList() const { return list_; }

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void loadText();
    void loadPicture();
    void askAboutMissingPicture(int opening);

    platform::CePaths paths_;
    HelpSession session_;
    bool fromHistory_ = false;
    int opening_ = 0;  // which run a posted question belongs to
    QImage picture_;
    QListWidget* list_ = nullptr;
};

}  // namespace pelarin::warnings
