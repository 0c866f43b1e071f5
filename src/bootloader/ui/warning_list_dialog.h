#pragma once
// " Warning / Error Messages": the present nodes the chosen set has no file
// for, before the upload dialog opens; "OK / EXIT" closes it.

#include "ui/modal.h"

#include <string>
#include <vector>

class QListWidget;

namespace pelarin::bootloader::ui {

class WarningListDialog : public pelarin::ui::PanelDialog {
public:
    WarningListDialog();
    int run(const std::vector<std::string>& lines);
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace pelarin::bootloader::ui
