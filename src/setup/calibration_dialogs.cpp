/*
 * Lays out the moisture sensor and unload bushels calibration screens and ties their keys to rule
 * objects, which hold the values being adjusted. Both screens start in the same order: run() opens
 * the rules, shows the stepped values and then runs the dialog, and ACCEPT calls accept() on the
 * rules before closing with 1. Live dryer data comes from state_.shadow instead: the moisture
 * readings are painted straight from it, and sync() copies the bushel total into its box.
 */
#include "setup/calibration_dialogs.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Template 280 × 183 dialog units of the System 8 font. Its readings are
// painted at the panel's pixel positions on the left; the offsets are
// placed beside them in pixels.
constexpr QSize kCalibrationClient {280, 183};
constexpr int kOffsetLeft = 222;
constexpr int kArrowWidth = 48;
constexpr int kBoxWidth = 80;
constexpr int kKeyHeight = 40;
constexpr int kOffsetTops[4] {4, 66, 134, 196};  // each offset's label; its keys 16 pixels below
const char* const kOffsetLabels[4] {"WET MOIST OFFSET", "WET TEMP OFFSET", "DRY MOIST OFFSET", "DRY TEMP OFFSET"};
// The wet temperature keys end at 66 + 16 + 40 = 122 and the dry moisture label starts at 134, so
// a line at 127 touches neither.
constexpr int kSeparatorY = 127;  // between the wet and the dry sensor
constexpr int kColumnX = 216;     // between the readings and the offsets

constexpr QColor kReadingBlue(0, 0, 100);

constexpr QSize kBushelsClient {186, 159};

}  // namespace

// Moisture sensor calibration.

MoistureCalibrationDialog::MoistureCalibrationDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kCalibrationClient.width(), kCalibrationClient.height(), ui::DialogFont::System8)),
      state_(state), rules_(state)
{
    QWidget* c = client();
    for (int i = 0; i < MoistureCalibrationRules::kOffsets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const int top = kOffsetTops[i];
        const int keys = top + 16;
        // The label's 188 pixels span the row of keys below it: 48 + 6 + 80 + 6 + 48.
        QLabel* label = ui::makeStatic(c, -1, kOffsetLabels[i], {kOffsetLeft, top, 188, 16});
        label->setFont(ui::fontByHeight(15, 700));
        // The click action is empty because the StepperKeys built in the second loop does the
        // stepping for this key and its partner.
        addButton(c, kDown[n], "<<<", {kOffsetLeft, keys, kArrowWidth, kKeyHeight}, [] {});
        // The box is 40 - 12 = 28 pixels high and starts 6 below the keys' top, which centres it
        // on them.
        QWidget* box = ui::makeEdit(c, kBoxes[n], {kOffsetLeft + kArrowWidth + 6, keys + 6, kBoxWidth, kKeyHeight - 12});
        box->setAccessibleName(kOffsetLabels[i]);
        box->setFont(ui::fontByHeight(18, 700));
        addButton(c, kUp[n], ">>>", {kOffsetLeft + kArrowWidth + kBoxWidth + 12, keys, kArrowWidth, kKeyHeight}, [] {});
    }
    addButton(c, kHelp, "HELP", {5, 250, 100, 42}, [this] {
        ui::messageBox(this, qs(kCalibrationHelp), qs(kCalibrationHelpCaption), ui::MbButtons::OkCancel);
    });
    addButton(c, kAccept, "ACCEPT", {111, 250, 100, 42}, [this] {
        rules_.accept();
        done(1);
    });
    // The keys were placed in pixels, around the painted readings.
    for (int i = 0; i < MoistureCalibrationRules::kOffsets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // The index itself becomes the Offset, so the id arrays, kOffsetTops and kOffsetLabels
        // must all keep the enum's order.
        const auto offset = static_cast<Offset>(i);
        adopt({kDown[n], kUp[n], kBoxes[n]});
        steppers_.push_back(std::make_unique<StepperKeys>(
            *this, kUp[n], kDown[n], kBoxes[n],
            [this, offset](bool up) {
                if (up) rules_.up(offset);
                else rules_.down(offset);
            },
            [this, offset] { return kOffsetStepper.text(rules_.value(offset)); }));
    }
}

void MoistureCalibrationDialog::run(QWidget* owner)
{
    // The steppers' text callbacks read the rules, so the rules are opened before show() is
    // called.
    rules_.open();
    for (auto& s : steppers_) s->show();
    runOver(owner, 0);
}

void MoistureCalibrationDialog::paintClient(QPainter& p, const QRect& dirty)
{
    // The base class paints first, so that the readings and lines land on top of its work.
    TableDialog::paintClient(p, dirty);
    const auto r = MoistureCalibrationRules::readings(state_.shadow);
    p.setFont(ui::fontByHeight(16, 500));
    const QString description = qs(r.wetMoisture + "; " + r.wetTemperature + "; " + r.dryMoisture + "; " + r.dryTemperature);
    auto line = [&p](int top, const std::string& text) {
        p.drawText(QRect(QPoint(5, top), QPoint(325, top + 25)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   qs(text));
    };
    p.setPen(Qt::black);
    line(0, "WET SENSOR");
    line(130, "DRY SENSOR");
    p.setPen(kReadingBlue);
    line(25, r.wetMoisture);
    line(50, r.wetTemperature);
    line(155, r.dryMoisture);
    line(180, r.dryTemperature);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(0, kSeparatorY, client()->width(), kSeparatorY);
    p.drawLine(kColumnX, 0, kColumnX, 250);
    // The readings follow the dryer; tools that read the screen see them too.
    if (client()->accessibleDescription() != description) client()->setAccessibleDescription(description);
}

// Unload bushels setup.

UnloadBushelsDialog::UnloadBushelsDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kBushelsClient.width(), kBushelsClient.height(), ui::DialogFont::System8)),
      state_(state), rules_(state)
{
    addControls({
        {K::Group, -1, "Clear Total Bushels", {2, 2, 182, 44}},
        {K::Button, kClear, "CLEAR", {8, 14, 60, 25}},
        {K::Box, kTotal, "Total Bushels", {74, 19, 104, 14}},
        {K::Group, -1, "Bushel / Hour Multiplier (Calibration)", {2, 50, 182, 72}},
        {K::Box, kMultiplier, "Bushel / Hour Multiplier", {8, 62, 170, 14}},
        {K::Button, kIncrease, "INCREASE", {8, 82, 84, 26}},
        {K::Button, kDecrease, "DECREASE", {96, 82, 82, 26}},
        {K::Button, kHelp, "HELP", {2, 128, 88, 28}},
        {K::Button, kAccept, "ACCEPT", {96, 128, 88, 28}},
    });
    multiplier_ = std::make_unique<StepperKeys>(
        *this, kIncrease, kDecrease, kMultiplier,
        [this](bool up) {
            if (up) rules_.increase();
            else rules_.decrease();
        },
        [this] { return kBushelCalibrationStepper.text(rules_.multiplier()); });
    onClick(kClear, [this] { clear(); });
    onClick(kHelp, [this] { ui::messageBox(this, qs(kBushelHelp), qs(kBushelHelpCaption), ui::MbButtons::OkCancel); });
    onClick(kAccept, [this] {
        rules_.accept();
        done(1);
    });
    // The total moves with the dryer while the screen is open, so it is written again after paints
    // as well as once in run().
    syncAfterPaint([this] { sync(); });
}

void UnloadBushelsDialog::run(QWidget* owner)
{
    rules_.open();
    multiplier_->show();
    sync();
    runOver(owner, 0);
}

void UnloadBushelsDialog::sync() { setText(kTotal, qs(BushelCalibrationRules::totalText(state_.shadow))); }

// Only Yes requests the reset; No and Cancel change nothing. The box is not cleared here: it shows
// whatever total the shadow holds at the next sync().
void UnloadBushelsDialog::clear()
{
    if (ui::messageBox(this, qs(kClearBushelsQuestion), qs(kClearBushelsCaption), ui::MbButtons::YesNoCancel,
                       ui::MbIcon::Question) == ui::Answer::Yes)
        requestBushelCounterReset(state_);
}

}  // namespace pelarin::setup
