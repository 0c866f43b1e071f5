/*
 * Paints the plenum and grain setpoints on two panels and opens the temperature entry for the one
 * whose button is pressed. The values and the choice of buttons come from the dryer state's shadow
 * through the layout rules, so no configuration is kept here. The constructor makes all the
 * buttons once; later changes only show or hide them. A paint that finds the wrong buttons showing
 * posts a refresh, and a press on a plenum button or the single grain button reads the shadow
 * again before the dialog opens.
 */
#include "setup/temp_select_screen.h"

#include "setup/setup_dialog.h"
#include "setup/setup_ids.h"
#include "setup/temperature_entry_dialog.h"
#include "ui/fonts.h"
#include "ui/post.h"

namespace pelarin::setup {

using link::FieldId;
using link::WindowId;

namespace {

constexpr QColor kBlue(0, 0, 255);
constexpr QColor kRed(255, 0, 0);
constexpr int kLine = 15;

struct PlenumButtonSpec {
    PlenumButton button;
    PictureButtonSpec face;
};

// Some buttons share a place, such as Plenum1 and Plenum1Lo at {3, 135}, so the layout must not
// show both at once. The order of the rows is free, since the constructor files each button under
// its enum value, but each value below kPlenumButtonCount needs a row: the visibility loops use
// all the pointers without a null check.
const PlenumButtonSpec kPlenumButtons[] {
    {PlenumButton::Plenum1, {kPlenum1Button, "Plenum 1 Temp", {3, 135, 180, 50}, picture::kPlenum1}},
    {PlenumButton::Plenum2, {kPlenum1Button - 1, "Plenum 2 Temp", {3, 70, 180, 50}, picture::kPlenum1 + 2}},
    {PlenumButton::Plenum3, {kPlenum1Button - 2, "Plenum 3 Temp", {3, 5, 180, 50}, picture::kPlenum1 + 4}},
    {PlenumButton::Plenum4, {kPlenum1Button - 3, "Plenum 4 Temp", {323, 135, 180, 50}, picture::kPlenum1 + 6}},
    {PlenumButton::Plenum5, {kPlenum1Button - 4, "Plenum 5 Temp", {323, 70, 180, 50}, picture::kPlenum1 + 8}},
    {PlenumButton::Plenum6, {kPlenum1Button - 5, "Plenum 6 Temp", {323, 5, 180, 50}, picture::kPlenum1 + 10}},
    {PlenumButton::Plenum1Lo, {kPlenum1LoButton, "PLENUM 1 LO-TEMP", {3, 135, 180, 50}, picture::kPlenum1Lo}},
    {PlenumButton::Plenum1Hi, {kPlenum1HiButton, "PLENUM 1 HI-TEMP", {3, 70, 180, 50}, picture::kPlenum1Hi}},
    {PlenumButton::Plenum2Lo, {kPlenum2LoButton, "PLENUM 2 LO-TEMP", {323, 135, 180, 50}, picture::kPlenum2Lo}},
    {PlenumButton::Plenum2Hi, {kPlenum2HiButton, "PLENUM 2 HI-TEMP", {323, 70, 180, 50}, picture::kPlenum2Hi}},
};

const QString kPlenumCaption = " Plenum Temperature Setpoint Adjustment (Range = 50 to 250 F -> 10 to 120 C)";
const QString kGrainCaption = " Grain Temperature Setpoint Adjustment (Range = 50 to 150 F -> 10 to 71 C)";

// The grain panel's advice, in one font for all its lines: the default
// font, smaller where the longest line would not fit beside the value.
QFont adviceFont(int width)
{
    QFont font = ui::fontByHeight(kLine, 400);
    // The longest line starts at x 310 and keeps 4 pixels free at the right: a client 620 pixels
    // wide leaves it 306.
    return ui::fitToWidth(font, "EACH 5 DEGREE CHANGE IN TEMPERATURE SETPOINT", width - 310 - 4);
}

void line(Canvas& c, QPoint at, QColor colour, const QString& text)
{
    c.text(QRect(at, QSize(c.width() - at.x(), kLine)), Qt::AlignLeft | Qt::AlignVCenter, adviceFont(c.width()), colour,
           text);
}

}  // namespace

TempSelectScreen::TempSelectScreen(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                                   ui::WindowRegistry& registry)
    : SelectionScreen(surface, title, outer, kTempSelectExit, {240, 395}, "SETUP"), state_(state)
{
    PaintedPanel* plenums = addPanel(kPlenumCaption, {0, 0, 630, 240}, [this](Canvas& c) { paintPlenums(c); });
    PaintedPanel* grain = addPanel(kGrainCaption, {0, 240, 630, 150}, [this](Canvas& c) { paintGrain(c); });
    registry.add(WindowId::PlenumSetpointChild, plenums);
    registry.add(WindowId::GrainTempSetpointChild, grain);

    for (const auto& b : kPlenumButtons) {
        // Indexed by the enum value, the same index that the layout's button flags are read with.
        plenumButtons_[static_cast<std::size_t>(b.button)] = addPictureButton(plenums->client(), b.face);
        setAction(b.face.id, [this, button = b.button] { pressPlenum(button); });
    }
    // The single button covers y 35 to 85 and so overlaps both HI-TEMP (25 to 50) and LO-TEMP (75
    // to 100): either it shows or the other two do.
    addPictureButton(grain->client(), {kGrainTempButton, "Grain Temp", {3, 35, 200, 50}, picture::kGrainTemp});
    addPictureButton(grain->client(), {kGrainHiButton, "HI-TEMP", {3, 25, 127, 25}, picture::kGrainHi});
    addPictureButton(grain->client(), {kGrainLoButton, "LO-TEMP", {3, 75, 127, 25}, picture::kGrainLo});
    setAction(kGrainTempButton, [this] { pressGrain(); });
    setAction(kGrainHiButton, [this] { editTemperature(this, state_, Setting::GrainHiTemp); });
    setAction(kGrainLoButton, [this] { editTemperature(this, state_, Setting::GrainLoTemp); });

    // Until the dryer's configuration says otherwise: one plenum, one grain setpoint.
    for (std::size_t i = 0; i < kPlenumButtonCount; ++i) plenumButtons_[i]->setVisible(i == 0);
    button(kGrainHiButton)->hide();
    button(kGrainLoButton)->hide();
}

void TempSelectScreen::showEvent(QShowEvent* event)
{
    // Comes before the base class's handling, so the buttons already match the shadow there and
    // need not wait for a first paint to post a refresh.
    refreshButtons();
    SelectionScreen::showEvent(event);
}

void TempSelectScreen::refreshButtons()
{
    // Cleared first, so that a paint following the changes below can post again if the
    // configuration has moved on in the meantime.
    refreshPosted_ = false;
    const TemperatureInputs in = TemperatureInputs::from(state_.shadow);
    // Without a set of buttons in the layout the plenum buttons stay as they are; the grain
    // buttons are still updated.
    if (const auto shown = plenumPanelLayout(in).buttons) {
        for (std::size_t i = 0; i < kPlenumButtonCount; ++i) plenumButtons_[i]->setVisible((*shown)[i]);
    }
    const bool dual = grainPanelLayout(in).dual;
    button(kGrainTempButton)->setVisible(!dual);
    button(kGrainHiButton)->setVisible(dual);
    button(kGrainLoButton)->setVisible(dual);
}

// The buttons follow the configuration at every paint; shown and hidden
// after it, never inside it.
void TempSelectScreen::refreshSoon()
{
    // One refresh in the queue is enough however many paints ask for it, as it reads the shadow
    // when it runs, not when it is posted.
    if (refreshPosted_) return;
    refreshPosted_ = true;
    ui::post(this, [this] { refreshButtons(); });
}

void TempSelectScreen::drawValues(Canvas& c, const std::vector<ShownSetpoint>& values)
{
    // Read once, so that all values of one call are shown in the same unit even if the setting
    // changes meanwhile.
    const bool metric = state_.panel.metricUnits.load() != 0;
    const QFont font = ui::fontByHeight(30, 900);
    for (const ShownSetpoint& v : values) {
        const QString text = qs(setpointText(static_cast<int>(link::readField(state_.shadow, v.field)), metric));
        c.text(QRect(QPoint(v.x, v.y), QSize(c.width() - v.x, 32)), Qt::AlignLeft | Qt::AlignTop, font, kBlue, text);
    }
}

void TempSelectScreen::paintPlenums(Canvas& c)
{
    const PlenumPanelLayout layout = plenumPanelLayout(TemperatureInputs::from(state_.shadow));
    drawValues(c, layout.values);
    if (layout.buttons) {
        // Equal means wrong here: hidden though wanted, or not hidden though unwanted. isHidden
        // tells the button's own state, while isVisible would also be false whenever a parent is
        // not showing.
        for (std::size_t i = 0; i < kPlenumButtonCount; ++i)
            if (plenumButtons_[i]->isHidden() == (*layout.buttons)[i]) refreshSoon();
    }
}

void TempSelectScreen::paintGrain(Canvas& c)
{
    const GrainPanelLayout layout = grainPanelLayout(TemperatureInputs::from(state_.shadow));
    drawValues(c, layout.values);
    // The single grain button should be hidden exactly when the layout is dual. Testing this one
    // is enough, because refreshButtons sets all three together.
    if (button(kGrainTempButton)->isHidden() != layout.dual) refreshSoon();
    line(c, {320, 30}, Qt::black, "Increase temperature setpoint to decrease moisture");
    if (state_.panel.metricUnits.load()) {
        line(c, {320, 65}, kRed, "EACH 2.5 DEGREE CHANGE IN TEMPERATURE");
        line(c, {330, 80}, kRed, "SETPOINT IS EQUAL TO 1 POINT CHANGE");
        line(c, {405, 95}, kRed, "IN MOISTURE");
    } else {
        line(c, {310, 65}, kRed, "EACH 5 DEGREE CHANGE IN TEMPERATURE SETPOINT");
        line(c, {330, 80}, kRed, "IS EQUAL TO 1 POINT CHANGE IN MOISTURE");
    }
}

void TempSelectScreen::pressPlenum(PlenumButton b)
{
    const auto fanHeaters = static_cast<std::uint8_t>(link::readField(state_.shadow, FieldId::NumFanHeaters));
    // Tested at the press as well, because the buttons catch up with the configuration only after
    // a paint: one for a plenum that has just gone may still be showing, and pressing it does
    // nothing.
    if (!plenumExists(plenumOfButton(b), fanHeaters)) return;
    editTemperature(this, state_, plenumButtonSetting(b));
}

void TempSelectScreen::pressGrain()
{
    // Which setting the single button edits depends on the configuration, so it is looked up at
    // the press and not fixed in the constructor.
    editTemperature(this, state_, grainPanelLayout(TemperatureInputs::from(state_.shadow)).grainButton);
}

}  // namespace pelarin::setup
