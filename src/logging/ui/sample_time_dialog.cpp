/*
 * Lets the operator choose the sample interval of the short log or clear its table. A choice goes
 * straight into the sampler's state, while accept also restarts the countdown and stores the
 * minutes in the settings and the registry. Both accept and clearTable close the dialog, each with
 * its own button id as the result.
 */
#include "logging/ui/sample_time_dialog.h"

#include "logging/status_chart.h"
#include "logging/ui/dialog_layout.h"
#include "logging/ui/panel_asker.h"
#include "ui/controls.h"

#include <QPushButton>
#include <QRadioButton>

namespace pelarin::logging {

namespace {
// The row index ties this list to kTimeRadios, kTimeKeys and kSampleMinutes, so all four must keep
// the same order.
constexpr std::array<const char*, 4> kTimeTexts {"1 MINUTE", "5 MINUTE", "10 MINUTE", "15 MINUTE"};
constexpr int kTimeGroup = 1055;
constexpr int kOptionsGroup = 1056;
constexpr int kLift = 20;
}  // namespace

SampleTimeDialog::SampleTimeDialog(LoggingContext context, QRect owner)
    : ui::PanelDialog("Select Data Log Sample Time - 35",
                      layout::centredOn(owner, QSize(layout::kChoiceDialogWidth, layout::kChoiceDialogHeight), kLift)),
      ctx_(std::move(context))
{
    using namespace layout;
    ui::makeGroupBox(client(), kTimeGroup, "SET SAMPLE TIME", choiceGroup(kMargin, 4));
    for (std::size_t i = 0; i < radios_.size(); ++i) {
        const int row = static_cast<int>(i);
        radios_[i] = ui::makeRadio(client(), kTimeRadios[i], "", choiceRadio(kMargin, row));
        radios_[i]->setAccessibleName(kTimeTexts[i]);
        auto* key = layout::makeKey(client(), kTimeKeys[i], kTimeTexts[i], choiceKey(kMargin, row));
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(radios_[i]), static_cast<QAbstractButton*>(key)})
            QObject::connect(b, &QAbstractButton::clicked, this, [this, row] { choose(row); });
    }
    const QRect clear = sideKey(kMargin, 0);
    // The frame is grown from the key's pixel rectangle, so the margins are converted from dialog
    // units. Going up by kGroupCaption brings its top to kGroupTop, level with the group on the
    // left.
    ui::makeGroupBox(client(), kOptionsGroup, "OPTIONS",
                     clear.adjusted(-ui::dluX(kMargin), -ui::dluY(kGroupCaption), ui::dluX(kMargin), ui::dluY(kMargin)));
    auto* clearKey = layout::makeKey(client(), kClearTableButton, "CLEAR TABLE", clear);
    QObject::connect(clearKey, &QPushButton::clicked, this, [this] { clearTable(); });
    auto* acceptKey = layout::makeKey(client(), kAcceptButton, "ACCEPT / EXIT", sideKey(kMargin, 3));
    QObject::connect(acceptKey, &QPushButton::clicked, this, [this] { accept(); });

    // Set once as the dialog opens.
    int minutes = ctx_.sampler.state().shortLogSampleMinutes;
    // A value that is not on offer would match no radio button, so it is replaced in the sampler,
    // the settings and the registry before the buttons are set.
    if (!isOfferedSampleTime(minutes)) {
        minutes = kRepairedSampleMinutes;
        ctx_.sampler.state().shortLogSampleMinutes = minutes;
        storeMinutes(minutes);
    }
    for (std::size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(kSampleMinutes[i] == minutes);
}

// index is the row, 0 to 3, as bound in the constructor; it selects both the radio button and the
// entry of kSampleMinutes.
void SampleTimeDialog::choose(int index)
{
    for (std::size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(static_cast<int>(i) == index);
    // Takes effect at once; ACCEPT / EXIT restarts the countdown and stores it.
    ctx_.sampler.state().shortLogSampleMinutes = kSampleMinutes[static_cast<std::size_t>(index)];
}

void SampleTimeDialog::accept()
{
    // Used only if no radio button is checked.
    int minutes = kRepairedSampleMinutes;
    for (std::size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked()) minutes = kSampleMinutes[i];
    auto& state = ctx_.sampler.state();
    state.shortLogSampleMinutes = minutes;
    // Cleared along with the new interval, so that a count begun under the old one does not carry
    // on.
    state.shortSampleCountdown = 0;
    storeMinutes(minutes);
    done(kAcceptButton);
}

// Keeps the settings in memory and the registry in step. The value is narrowed to a byte, so
// minutes must lie within 0 to 255.
void SampleTimeDialog::storeMinutes(int minutes)
{
    ctx_.settings.shortLogSampleMinutes = static_cast<std::uint8_t>(minutes);
    StoreDisplaySetting(ctx_.registry, kTempDataLogSampleTime, static_cast<std::uint8_t>(minutes));
}

void SampleTimeDialog::clearTable()
{
    // onClear_ runs only if the table was really cleared and a callback is set; the dialog closes
    // in either case.
    if (clearShortLogTable(ctx_.paths, panelAsker(this)) && onClear_) onClear_();
    done(kClearTableButton);
}

}  // namespace pelarin::logging
