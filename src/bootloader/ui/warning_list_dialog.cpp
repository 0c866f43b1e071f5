/*
 * Lists the warning lines it is given, one per row, and blocks in run() until OK / EXIT or another
 * way of closing ends the dialog.
 */
#include "bootloader/ui/warning_list_dialog.h"

#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_layout.h"
#include "bootloader/ui/log_list_view.h"
#include "ui/controls.h"
#include "ui/fonts.h"

#include <QListWidget>
#include <QPushButton>

namespace pelarin::bootloader::ui {

WarningListDialog::WarningListDialog()
    : PanelDialog(" Warning / Error Messages", centredDialog(kDialogWidth, kWarningHeight)),
      list_(pelarin::ui::makeListBox(client(), kWarningList, warning::list))
{
    styleLogBox(list_);
    // The longest warning fits the list's width in this size.
    list_->setFont(pelarin::ui::fontByHeight(15, 400));
    list_->setAccessibleName("Warning / Error Messages");
    auto* ok = makeKey(client(), kWarningOk, "OK / EXIT", warning::ok);
    QObject::connect(ok, &QPushButton::clicked, ok, [this] { done(kWarningOk); });
}

int WarningListDialog::run(const std::vector<std::string>& lines)
{
    // Each run shows just its own lines, as the rows of an earlier one are dropped first. An empty
    // vector still opens the dialog, with an empty list.
    list_->clear();
    for (const auto& line : lines) list_->addItem(QString::fromStdString(line));
    return exec();
}

}  // namespace pelarin::bootloader::ui
