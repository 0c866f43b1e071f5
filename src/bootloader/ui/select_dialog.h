#pragma once
// " SELECT DRYER PROGRAM...": the program sets on the disk with the
// highlighted one's HEX files and sizes; MOVE UP, MOVE DOWN, ACCEPT / EXIT.
// The sets are read again on every touch, as the disk may change.

#include "bootloader/loader_session.h"
#include "ui/modal.h"

class QLabel;
class QListWidget;
class QTreeWidget;

namespace pelarin::bootloader::ui {

class SelectDialog : public pelarin::ui::PanelDialog {
public:
    SelectDialog(LoaderSession& session, platform::CePaths paths);

    // Opens the dialog with the chosen set (else the first) highlighted.
    int run();
    const SetSelection& selection() const { return selection_; }

private:
    void refresh();
    void showSets();

    LoaderSession& session_;
    platform::CePaths paths_;
    SetSelection selection_;
    QListWidget* sets_;
    QTreeWidget* files_;
    QLabel* noSet_;
};

}  // namespace pelarin::bootloader::ui
