#pragma once
// "Please turn off DEFAULTS dipswitch! - 33": shown once per run while the
// controller reports its RESET DEFAULTS dipswitch on.

#include "ui/modal.h"

namespace pelarin::shell {

inline constexpr int kDefaultsExitButton = 1101;

class DefaultsDialog : public ui::PanelDialog {
public:
    DefaultsDialog();
    void paintClient(QPainter& painter, const QRect& dirty) override;
};

}  // namespace pelarin::shell
