#pragma once
// " SCANNING NETWORK...": the scan list with the report, SCAN AGAIN and EXIT.

#include "bootloader/loader.h"
#include "bootloader/ui/log_list_view.h"
#include "ui/modal.h"

namespace pelarin::bootloader::ui {

class ScanDialog : public pelarin::ui::PanelDialog {
public:
    ScanDialog(Loader& loader, const LogList& scanList);

    // Opens the dialog: the list is cleared and a scan requested.
    int run();
    // The 50 ms timer: shows what the scan added.
    void sync() { view_.sync(); }
    const LogListView& view() const { return view_; }

private:
    Loader& loader_;
    LogListView view_;
};

}  // namespace pelarin::bootloader::ui
