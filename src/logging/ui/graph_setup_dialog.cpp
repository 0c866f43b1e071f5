/*
 * Lets the operator pick one of four scales and gives the choice back as an index from 0 to 3. The
 * radio button and the key of a row both lead to check, and the checked radio button is the only
 * record of the choice. The caller reads chosenScale once exec has returned kAccepted; nothing is
 * stored here.
 */
#include "logging/ui/graph_setup_dialog.h"

#include "logging/ui/dialog_layout.h"
#include "ui/controls.h"

#include <QPushButton>
#include <QRadioButton>

namespace pelarin::logging {

namespace {
// The index is the scale value, so the order must match kScaleKeys and kScaleRadios: scale 2 is "4
// HOURS".
constexpr std::array<const char*, 4> kScaleTexts {"1 HOUR", "2 HOURS", "4 HOURS", "8 HOUR"};
constexpr int kGroup = 1030;
}  // namespace

GraphSetupDialog::GraphSetupDialog(int graphScale, QRect parent)
    : ui::PanelDialog("GRAPH SETUP - 25",
                      layout::centredOn(parent, QSize(layout::kChoiceDialogWidth, layout::kChoiceDialogHeight), 0))
{
    ui::makeGroupBox(client(), kGroup, "Horizontal Scale", layout::choiceGroup(layout::kMargin, 4));
    for (std::size_t i = 0; i < radios_.size(); ++i) {
        const int row = static_cast<int>(i);
        radios_[i] = ui::makeRadio(client(), kScaleRadios[i], "", layout::choiceRadio(layout::kMargin, row));
        // The radio button has an empty caption, so the accessible name is what tells the rows
        // apart.
        radios_[i]->setAccessibleName(kScaleTexts[i]);
        auto* key = layout::makeKey(client(), kScaleKeys[i], kScaleTexts[i], layout::choiceKey(layout::kMargin, row));
        // The casts give both pointers one type, which a braced list in a range-based for needs.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(radios_[i]), static_cast<QAbstractButton*>(key)})
            QObject::connect(b, &QAbstractButton::clicked, this, [this, row] { check(row); });
    }
    auto* accept = layout::makeKey(client(), kAcceptButton, "ACCEPT/EXIT", layout::sideKey(layout::kMargin, 3));
    QObject::connect(accept, &QPushButton::clicked, this, [this] { done(kAccepted); });
    // Set once as the dialog opens; the keys change it from then on.
    check(graphScale >= 0 && graphScale <= 3 ? graphScale : 0);
}

void GraphSetupDialog::check(int scale)
{
    for (std::size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(static_cast<int>(i) == scale);
}

int GraphSetupDialog::chosenScale() const
{
    for (std::size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

}  // namespace pelarin::logging
