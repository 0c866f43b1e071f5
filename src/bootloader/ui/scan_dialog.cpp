/*
 * Shows the scan report and steers the scan through the loader: opening it begins a scan, SCAN
 * AGAIN repeats it and EXIT ends it before closing, while the view copies new report lines from
 * the shared log list.
 */
#include "bootloader/ui/scan_dialog.h"

#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_layout.h"
#include "ui/controls.h"

#include <QPushButton>

namespace pelarin::bootloader::ui {

ScanDialog::ScanDialog(Loader& loader, const LogList& scanList)
    : PanelDialog(" SCANNING NETWORK...", centredDialog(kDialogWidth, kDialogHeight)),
      loader_(loader),
      view_(pelarin::ui::makeListBox(client(), kScanList, scan::list), scanList)
{
    styleLogBox(view_.box());
    view_.box()->setAccessibleName("Scan report");
    auto* again = makeKey(client(), kScanAgain, "SCAN AGAIN", scan::again);
    auto* exit = makeKey(client(), kScanExit, "EXIT", scan::exit);
    QObject::connect(again, &QPushButton::clicked, again, [this] {
        loader_.ScanAgain();
        // Shows the restarted report at once instead of at the next 50 ms tick.
        view_.sync();
    });
    QObject::connect(exit, &QPushButton::clicked, exit, [this] {
        loader_.EndScan();
        done(kScanExit);
    });
}

int ScanDialog::run()
{
    // Comes before the sync, so the first picture does not hold the last scan's lines.
    loader_.BeginScan();
    view_.sync();
    return exec();
}

}  // namespace pelarin::bootloader::ui
