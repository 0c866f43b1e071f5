#pragma once
// " UPLOAD PROGRESS...": the upload log, the nodes to program with the one
// in hand highlighted, the written share of its image, START UPLOAD and EXIT.
// EXIT while a run goes on asks first.

#include "bootloader/loader_session.h"
#include "bootloader/ui/log_list_view.h"
#include "ui/modal.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace pelarin::bootloader::ui {

class UploadDialog : public pelarin::ui::PanelDialog {
public:
    UploadDialog(Loader& loader, LoaderSession& session, const LogList& uploadLog);

    int run();
    // The 50 ms timer: log, node list, progress and the START UPLOAD key.
    void sync();
    const LogListView& log() const { return log_; }
    QListWidget* nodes() const { return nodes_; }

private:
    void exitPressed();

    Loader& loader_;
    LoaderSession& session_;
    LogListView log_;
    QListWidget* nodes_;
    QLabel* progressText_;
    QProgressBar* progress_;
    QPushButton* start_;
    bool asking_ = false;
};

}  // namespace pelarin::bootloader::ui
