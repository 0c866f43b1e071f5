// The meter-roll speed screen on the real main window, offscreen: opened by
// MISC and by the knob, per speed scheme in both modes, and the records its
// buttons leave for the link.

#include "link/command_table.h"
#include "link/record_builder.h"
#include "panel_fixture.h"
#include "status/meter_roll_screen.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <vector>

using namespace pelarin;
using namespace pelarin::status;
using link::CommandId;
using link::FieldId;

namespace {

using Record = std::vector<std::uint8_t>;

// Puts speeds, scheme, mode and selection straight into the dryer state, opens the meter-roll
// speed screen, and compares what it shows and the record bytes it leaves to be sent. start() has
// to come before dryer(), because the state belongs to the app. openByKnob() runs the checks
// inside the screen's modal loop, and records() builds a command frame from the same state without
// a link. Stored values live in the shadow, while the values being worked on are in the request
// bytes, 159 for the selection and 161 for the medium speed.
class MeterScreen : public test::PanelFixture {
protected:
    MeterRollSpeedScreen& screen() { return *main().meterRollScreen(); }
    // Stored speeds, the scheme, the mode and the dryer's selection.
    void dryer(int unloadMode, bool viaScreen, int high, int med, int low, int selection)
    {
        set(FieldId::UnloadMode, unloadMode);
        set(FieldId::MeterSpeedHigh, high);
        set(FieldId::MeterSpeedMed, med);
        set(FieldId::MeterSpeedLow, low);
        set(FieldId::McSettingsFlags, med);
        state().panel.meterSpeedViaScreen = viaScreen ? 1 : 0;
        // Only the selection is placed in the request here; a test that needs the dryer's own byte
        // 159 sets the shadow separately.
        state().setRequestByte(159, static_cast<std::uint8_t>(selection));
    }
    // Goes through the command and not the MISC button, so the question MISC may ask does not come
    // up.
    void openByKnob(const std::function<void()>& inside) { withModal([&] { main().command(shell::kCmdMeterScreen); }, inside); }
    QWidget* control(int id) { return ui::findControl(&screen(), id); }
    // The records the link would send now, each as its bytes.
    std::vector<Record> records()
    {
        link::RecordBuilder builder(state());
        std::array<std::uint8_t, link::kCommandFrameCapacity> frame {};
        std::vector<Record> out;
        // When build() returns false there is nothing to split, and the empty list is what a test
        // sees as "nothing queued".
        if (!builder.build(frame.data())) return out;
        std::size_t at = link::kRecordStart;
        // frame[1] is the number of records. Each has three leading bytes, the third being the
        // data length, so 00 9D 01 33 is 3 + 1 = 4 bytes long and the next record starts right
        // behind it.
        for (int i = 0; i < frame[1]; ++i) {
            const std::size_t size = 3u + frame[at + 2];
            out.emplace_back(frame.begin() + static_cast<long>(at), frame.begin() + static_cast<long>(at + size));
            at += size;
        }
        return out;
    }
    bool pending(CommandId c) { return link::isPending(state(), c); }
};

}  // namespace

TEST_F(MeterScreen, WhatEachSchemeShowsInEitherMode)
{
    // Each row gives scheme and mode, then what must be visible. The radio texts are compared only
    // where modeControls is true. In the tracking row the gauges stand at 42 and 57 around MAIN
    // 50, not at the stored 30 and 70.
    struct Case {
        const char* name;
        int unloadMode;
        bool viaScreen;
        bool modeControls;
        const char* radio1;
        const char* radio2;
        bool radio1Checked;
        QString gauges;
    } cases[] = {
        {"temp two speed, knob", 0x81, false, true, "ON / OFF", "TWO SPEED", false, "LOW SP 30 %, HIGH SP 70 % (selected)"},
        {"temp on/off, screen", 0xC1, true, true, "ON / OFF", "TWO SPEED", true, "HIGH SPEED 70 % (selected)"},
        {"3 speed tracking, screen", 0x22, true, true, "ON", "OFF", true, "LOW SP 42 %, MAIN SP 50 %, HIGH SP 57 % (selected)"},
        {"variable manual, knob", 0x03, false, false, "", "", false, "MANUAL SPEED 50 %"},
        {"5 speed, screen", 0x04, true, false, "", "", false, "5 SPEED MED 50 %"},
    };
    for (const auto& c : cases) {
        if (!app) start();
        dryer(c.unloadMode, c.viaScreen, 70, 50, 30, kStepHigh);
        openByKnob([&] {
            // A failed ASSERT leaves only this callback; withModal() still closes the screen and
            // the loop goes on to the next row.
            ASSERT_EQ(top(), &screen()) << c.name;
            EXPECT_EQ(screen().title(), kMeterRollTitle);
            EXPECT_EQ(control(kMeterModeButton)->isVisible(), c.modeControls) << c.name;
            EXPECT_EQ(control(kMeterModeGroup)->isVisible(), c.modeControls) << c.name;
            if (c.modeControls) {
                auto* r1 = ui::findControlAs<QRadioButton>(&screen(), kMeterRadio1);
                EXPECT_EQ(r1->text(), c.radio1) << c.name;
                EXPECT_EQ(ui::findControlAs<QRadioButton>(&screen(), kMeterRadio2)->text(), c.radio2) << c.name;
                EXPECT_EQ(r1->isChecked(), c.radio1Checked) << c.name;
            }
            // Whether these can be used follows the mode alone: the 5 speed row has no mode
            // controls, yet its buttons are enabled.
            for (int id : {kMeterIncrease, kMeterDecrease, kMeterSelect, kMeterSpeedAdjustGroup})
                EXPECT_EQ(control(id)->isEnabled(), c.viaScreen) << c.name << " " << id;
            EXPECT_EQ(screen().client()->accessibleDescription(), c.gauges) << c.name;
        });
        // Each row gets a new app, so no request value or screen state carries over from the
        // scheme before.
        app.reset();
    }
}

TEST_F(MeterScreen, TouchScreenButtonsAndTheRecordsOfAccept)
{
    start();
    dryer(0x02, true, 70, 50, 30, kStepMed);
    set(FieldId::CenterAdjustMode, 0x04);
    set(FieldId::MeterSpeedMode, 1);
    openByKnob([&] {
        click(&screen(), kMeterIncrease);
        click(&screen(), kMeterIncrease);
        click(&screen(), kMeterDecrease);
        // Two up and one down from 50 give 51, held in the request byte until ACCEPT.
        EXPECT_EQ(state().requestByte(161), 51);
        EXPECT_TRUE(records().empty()) << "INCREASE and DECREASE queue nothing";
        click(&screen(), kMeterAcceptExit);
    });
    EXPECT_FALSE(screen().isVisible());
    // The new 51 travels in its own record, while the copy still carries the stored 50.
    // CenterAdjustMode was set to 0x04, and with bit 1 added it becomes 0x06.
    EXPECT_EQ(records(), (std::vector<Record> {
                             {0x00, 0x9D, 0x01, 51},                  // SetMeterSpeedMed
                             {0x00, 0x9F, 0x04, 1, 70, 50, 30},       // CopyMeterSpeeds: stored 155 to 158
                             {0x00, 0xE0, 0x01, 0x06},                // SetCenterAdjustMode: the dryer's bits and bit 1
                         }));
}

TEST_F(MeterScreen, SelectInTheTempSchemeAndCancel)
{
    start();
    dryer(0x81, true, 70, 0, 30, kStepLow);
    state().setShadowByte(159, 0x80);
    openByKnob([&] {
        // dryer() asked for LOW, but opening the screen has moved the selection to HIGH, so a
        // single SELECT leads back to LOW. The mask leaves the two top bits out of the comparison.
        EXPECT_EQ(state().requestByte(159) & 0x3F, kStepHigh) << "the rule applied at opening";
        click(&screen(), kMeterSelect);
        EXPECT_EQ(records(), (std::vector<Record> {{0x00, 0x9F, 0x01, 0x80}}))
            << "SetMeterControl: LOW, with the dryer's bit 7";
        click(&screen(), kMeterCancelExit);
    });
    // CANCEL withdraws the selection still waiting to be sent and queues the stored speeds
    // instead, so the earlier record has to be read before it.
    EXPECT_FALSE(pending(CommandId::SetMeterControl));
    EXPECT_EQ(records(), (std::vector<Record> {{0x00, 0xA0, 0x03, 70, 0, 30}})) << "CopyMeterSpeeds3";
}

TEST_F(MeterScreen, AHeldIncreaseRepeatsOnTheFastTimer)
{
    start();
    dryer(0x04, true, 0, 40, 0, kStepMed);
    openByKnob([&] {
        app->fastTick();  // a tick with nothing held sets the delay
        auto* increase = ui::findControlAs<QAbstractButton>(&screen(), kMeterIncrease);
        // A plain click() would let go at once; press and release are sent apart so that the
        // button stays down during the ticks.
        QTest::mousePress(increase, Qt::LeftButton);
        // The app runs without timers, so the ticks are given by hand. Eight ticks bring four
        // repeats, the rest being used up by the delay: 40 + 4 + 1 = 45.
        for (int tick = 0; tick < 8; ++tick) app->fastTick();
        QTest::mouseRelease(increase, Qt::LeftButton);
        EXPECT_EQ(state().requestByte(161), 40 + 4 + 1) << "four repeats after half a second, and the press itself";
    });
}

TEST_F(MeterScreen, OpeningItWhileOpenDoesNothing)
{
    start();
    dryer(0x03, false, 70, 50, 30, kStepMed);
    openByKnob([&] {
        main().command(shell::kCmdMeterScreen);  // returns at once
        // The second way in, past the command. A nested run would show as a second entry in the
        // running list.
        screen().run(&main());
        EXPECT_EQ(ui::PanelDialog::running().size(), 1);
        EXPECT_TRUE(ui::askedMessageBoxes().empty());
    });
}

TEST_F(MeterScreen, TheKnobMovesTheGauges)
{
    start();
    dryer(0x02, false, 70, 50, 30, kStepMed);
    openByKnob([&] {
        // What the refresh does in knob mode: the node's working values into the request.
        state().setRequestByte(161, 64);
        state().setRequestByte(159, kStepHigh);
        // The request bytes were changed without the screen's buttons, so it is made to redraw
        // before its description is read. HIGH SP takes over the selected mark and MAIN SP shows
        // 64, while 30 and 70 stay as stored.
        screen().invalidate();
        screen().client()->repaint();
        test::pump(20);
        EXPECT_EQ(screen().client()->accessibleDescription(), "LOW SP 30 %, MAIN SP 64 %, HIGH SP 70 % (selected)");
    });
}

TEST_F(MeterScreen, MiscAsksFirstWhenTheSpeedIsSetOnTheScreen)
{
    start();
    dryer(0x00, true, 70, 50, 30, kStepMed);  // no scheme: MISC does nothing after the question
    // The answers are used up in order, one per click. The leading space belongs to the caption;
    // without it the lookup would miss and fall back to No.
    answers[" SET METERING SPEED VIA DISPLAY?"] = {ui::Answer::No, ui::Answer::Yes};
    main().mainButton(shell::kCmdMisc)->click();  // No: nothing opens
    EXPECT_FALSE(screen().isVisible());
    test::pump(10);
    bool opened = false;
    // This click takes the queued Yes. withModal() is used only now, as it reports a failure when
    // no screen runs.
    withModal([&] { main().mainButton(shell::kCmdMisc)->click(); },
              [&] {
                  opened = top() == &screen();
                  click(&screen(), kMeterCancelExit);
              });
    EXPECT_TRUE(opened);
}
