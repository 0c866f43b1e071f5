/*
 * Exercises the rule objects behind the drying mode, continuous flow, staged batch and five-speed
 * setup directly on a link::DryerState, with no window involved. A test puts what the dryer
 * reports into the shadow, opens a rules object, makes choices on it, and then looks at the view,
 * the request bytes and the pending flags. Some choices queue a command at once, while others
 * change only the object's copy until accept() or commit() sends what differs. Many checks are
 * about which of the two happens, so pending counts matter as much as values.
 */
#include "setup/logic/drying_mode_rules.h"
#include "setup/logic/five_speed_rules.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

// gtest builds a new fixture for each test, so every test begins with its own state and no
// leftovers from another.
class Rules : public ::testing::Test {
protected:
    // Writes the reported bytes only and leaves the command flags alone, so setting up a test
    // never adds to the pending count.
    void shadow(FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); }
    // Reads the request bytes whether or not a command is waiting. A 0 can therefore mean an
    // untouched byte, and tests that care also ask pending().
    std::int64_t requested(FieldId f) { return link::readField(state.request, f); }
    bool pending(CommandId c) { return link::isPending(state, c); }
    int pendingCount()
    {
        int n = 0;
        // A token other than zero marks a command as waiting; the comparison adds 1 for each.
        for (std::size_t i = 0; i < link::kCommandCount; ++i) n += state.flagToken(i) != 0;
        return n;
    }

    link::DryerState state;
};

}  // namespace

TEST_F(Rules, DryingModeButtonsQueueTheSchemeAndCriteriaAtOnce)
{
    shadow(FieldId::DryingCriteriaFlags, 0x4A);
    shadow(FieldId::UnloadMode, 0x86);
    shadow(FieldId::DryingMode, 1);
    DryingModeRules r(state);
    r.open();
    r.chooseContinuous();
    EXPECT_TRUE(r.continuous());
    // The old 0x86 is replaced as a whole: both the batch bits and bit 7 go, leaving scheme 1.
    EXPECT_EQ(requested(FieldId::UnloadMode), 1);
    // 0x4A is bits 6, 3 and 1, so 0x40 remains.
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x40) << "bits 1 and 3 cleared";
    EXPECT_FALSE(pending(CommandId::SetDryingMode)) << "the mode itself waits for ACCEPT";
    r.commit();
    EXPECT_EQ(requested(FieldId::DryingMode), 0);
    EXPECT_FALSE(pending(CommandId::SetCenterAdjustMode)) << "unchanged";

    r.chooseStagedBatch();
    // Still queued at once, although commit() has already run for the earlier choice.
    EXPECT_EQ(requested(FieldId::UnloadMode), 6);
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x40);
}

TEST_F(Rules, SinglePlenumDryersRunContinuousFlowOnly)
{
    shadow(FieldId::DryerTypeFlags, 0x20);
    shadow(FieldId::DryingMode, 1);
    DryingModeRules r(state);
    r.open();
    EXPECT_FALSE(r.batchAllowed());
    // Corrects the selection held by the rules, not the dryer: the reported batch mode 1 stays in
    // the shadow and nothing is queued.
    r.enforceDryerType();
    EXPECT_TRUE(r.continuous()) << "whatever the dryer reports";
    // On such a dryer the choice is ignored without a message, and it must not queue the staged
    // batch scheme either.
    r.chooseStagedBatch();
    EXPECT_TRUE(r.continuous());
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(Rules, ContinuousFlowShowsAnUnknownSchemeAsTemperatureTwoSpeedAndQueuesIt)
{
    shadow(FieldId::UnloadMode, 0x20);  // scheme 0, 15 % tracking on
    ContinuousFlowRules r(state);
    r.open();
    EXPECT_EQ(r.view().scheme, kTemp2Speed);
    // An unknown scheme is put right without waiting for ACCEPT, so the dryer and the screen agree
    // even if the user leaves.
    EXPECT_TRUE(pending(CommandId::SetUnloadMode));
    EXPECT_EQ(requested(FieldId::UnloadMode), 0x21) << "the scheme bits only";
}

TEST_F(Rules, ContinuousFlowGroupsFollowTheScheme)
{
    shadow(FieldId::UnloadMode, 3);
    ContinuousFlowRules r(state);
    r.open();
    // Scheme 3 is a known one, so opening has nothing to correct. This is the baseline for the
    // count at the end.
    EXPECT_EQ(pendingCount(), 0);
    struct Case {
        int scheme;
        bool temperature, moisture, fiveSpeed;
    } cases[] = {{1, true, false, false}, {5, true, false, true}, {3, false, true, false}, {4, false, true, true}};
    // Schemes 1 and 5 go by temperature, 3 and 4 by moisture; 4 and 5 are the five-speed ones,
    // which show the extra group beside their own.
    for (const auto& c : cases) {
        r.chooseScheme(c.scheme);
        const auto v = r.view();
        EXPECT_EQ(v.scheme, c.scheme);
        EXPECT_EQ(v.temperatureGroup, c.temperature) << c.scheme;
        EXPECT_EQ(v.moistureGroup, c.moisture) << c.scheme;
        EXPECT_EQ(v.fiveSpeedGroup, c.fiveSpeed) << c.scheme;
    }
    EXPECT_EQ(pendingCount(), 0) << "the scheme buttons wait for ACCEPT";
}

TEST_F(Rules, ContinuousFlowSafetySwitchesBothBitsAndAcceptSendsOnlyChanges)
{
    shadow(FieldId::UnloadMode, 4);
    shadow(FieldId::ViewAndSelectFlags, 0xB0);  // metric, safety on, max temperature check
    shadow(FieldId::DryingCriteriaTemp, 150);
    ContinuousFlowRules r(state);
    r.open();
    EXPECT_TRUE(r.view().safetyOn);
    EXPECT_EQ(r.view().maxGrainTempText, "150 F");
    r.toggleSafety();
    // 0xB0 is 0x80, 0x20 and 0x10. Safety takes out the last two together and keeps the metric
    // bit.
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x80);
    r.toggleSafety();
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0xB0);
    // The third toggle leaves safety off, so the copy differs from the dryer when accept()
    // compares them.
    r.toggleSafety();
    r.toggleAutoCentering();
    r.toggleUpperSensor();
    r.accept();
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0x80);
    // Each of the two toggles sets one bit, and both travel in a single write of the field.
    EXPECT_EQ(requested(FieldId::CenterAdjustMode), 0x81);
    EXPECT_FALSE(pending(CommandId::SetUnloadMode));
    EXPECT_FALSE(pending(CommandId::SetDryingCriteriaTemp));
}

TEST_F(Rules, StagedBatchStartsItsUnloadModeFromTheDryer)
{
    shadow(FieldId::UnloadMode, 0x26);  // staged batch with 15 % tracking
    // If the rules started from this byte instead of the shadow, the 0x20 for tracking would be
    // lost from the next write.
    link::writeField(state.request, FieldId::UnloadMode, 0x00);  // a stale request byte
    StagedBatchRules r(state);
    r.open();
    r.toggleTime();
    EXPECT_TRUE(pending(CommandId::SetUnloadMode));
    EXPECT_EQ(requested(FieldId::UnloadMode), 0x20) << "bits 1 and 2 cleared, the dryer's other bits kept";
}

TEST_F(Rules, StagedBatchCriteria)
{
    shadow(FieldId::ViewAndSelectFlags, 0x20);  // safety on
    shadow(FieldId::UnloadMode, 6);
    StagedBatchRules r(state);
    r.open();
    // Mode 6 alone, with no criteria flags, does not count as a choice, so the screen prompts for
    // one.
    EXPECT_FALSE(r.criterionChosen());
    EXPECT_EQ(r.view().description, "Please Select Drying Criteria!");

    r.toggleTime();
    auto v = r.view();
    EXPECT_TRUE(v.time);
    EXPECT_TRUE(v.maxGrainTempEnabled);
    EXPECT_FALSE(v.maxTimeEnabled);
    EXPECT_TRUE(v.temperatureGroup);
    EXPECT_FALSE(v.moistureGroup);
    EXPECT_EQ(v.description, "Time must be met for drying to be complete");
    // Choosing time adds the grain temperature check, 0x10, to the safety bit 0x20.
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x30);

    r.toggleTemperature();
    v = r.view();
    EXPECT_TRUE(v.time && v.temperature) << "both together are allowed";
    // The time limit guards a batch that waits for a temperature; with time as the sole criterion
    // it stays disabled.
    EXPECT_TRUE(v.maxTimeEnabled);
    EXPECT_EQ(v.description, "Time and Temp must both be met for drying to be complete");
    EXPECT_EQ(requested(FieldId::UnloadMode), 0x80);

    r.chooseMoisture();
    v = r.view();
    EXPECT_FALSE(v.time || v.temperature) << "MOISTURE clears both";
    EXPECT_TRUE(v.moisture);
    EXPECT_TRUE(v.moistureGroup);
    EXPECT_FALSE(v.temperatureGroup);
    EXPECT_EQ(v.heat, 0) << "FULL HEAT";
    EXPECT_EQ(v.description, "Batch Moisture Control");
    // The queued mode went from 0 for time alone to 0x80 with temperature, and now to 0x86 with
    // the two mode bits back.
    EXPECT_EQ(requested(FieldId::UnloadMode), 0x86);
    EXPECT_EQ(requested(FieldId::CenterAdjustMode), 0x10);
    // Moisture uses both limits: 0x20 for safety, 0x10 for grain temperature and 0x08 for time.
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x38);

    // Choosing temperature while moisture is active leaves moisture; the two are not combined.
    r.toggleTemperature();
    v = r.view();
    EXPECT_EQ(v.description, "Temperature setpoint must be met for drying to be complete");
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x28) << "the grain temperature check left with MOISTURE";
}

TEST_F(Rules, StagedBatchSafetyAndHeatOptions)
{
    StagedBatchRules r(state);
    r.open();
    r.toggleTemperature();
    EXPECT_FALSE(r.view().maxTimeEnabled) << "safety parameters off";
    r.toggleSafety();
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x28);
    EXPECT_EQ(r.view().maxTimeEnabled, true);
    r.toggleSafety();
    // Unlike the continuous flow rules, which drop the check bit together with safety, the time
    // check 0x08 stays here and is merely disabled in the view.
    EXPECT_EQ(r.copy().bits(FieldId::ViewAndSelectFlags), 0x08) << "only bit 5 goes";
    EXPECT_FALSE(r.view().maxTimeEnabled);

    r.chooseHeat(StagedBatchRules::Heat::Half);
    // The heat choice is queued at once, without accept().
    EXPECT_EQ(requested(FieldId::CenterAdjustMode), 0x40);
    EXPECT_EQ(r.view().heat, 2);
}

TEST_F(Rules, DualPlenumOnlyOnOneFanHeater)
{
    StagedBatchRules r(state);
    // The count starts at zero, so 1 means two fan/heaters and dual plenum is refused.
    shadow(FieldId::NumFanHeaters, 1);
    r.open();
    EXPECT_FALSE(r.chooseDual());
    EXPECT_FALSE(r.view().dualPlenum);
    // Changed after open() on purpose: chooseDual() has to look at the dryer's present count.
    shadow(FieldId::NumFanHeaters, 0);
    EXPECT_TRUE(r.chooseDual());
    EXPECT_TRUE(r.view().dualPlenum);
    r.chooseSingle();
    EXPECT_FALSE(r.view().dualPlenum);
}

TEST_F(Rules, StagedBatchAcceptSendsTheChangedCopies)
{
    shadow(FieldId::StagedBatchTime, 90 * 60);
    StagedBatchRules r(state);
    r.open();
    r.toggleTime();
    // Times are held in seconds; the view turns 6000 into 100:00.
    r.copy().write(FieldId::StagedBatchTime, 100 * 60);
    r.accept();
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x10);
    EXPECT_EQ(requested(FieldId::StagedBatchTime), 100 * 60);
    // These were not touched, so accept() leaves them out.
    EXPECT_FALSE(pending(CommandId::SetCenterAdjustMode));
    EXPECT_FALSE(pending(CommandId::SetDryingCriteriaTemp));
    EXPECT_EQ(r.view().maxTimeText, "100:00");
}

TEST_F(Rules, FiveSpeedLimits)
{
    // Puts four brackets into shadow bytes 226 to 229 and opens a new rules object, which starts
    // on the outer pair. Brackets 0 and 1 are the outer and inner limit, 2 and 3 the outer and
    // inner offset; left buttons change limits and right buttons offsets.
    auto rules = [&](int scheme, std::array<int, 4> b) {
        for (int i = 0; i < 4; ++i) state.setShadowByte(226 + i, static_cast<std::uint8_t>(b[i]));
        auto r = std::make_unique<FiveSpeedRules>(state);
        r->open(scheme);
        return r;
    };
    auto b = [](const FiveSpeedRules& r) {
        return std::array<int, 4> {r.bracket(0), r.bracket(1), r.bracket(2), r.bracket(3)};
    };

    auto r = rules(4, {6, 6, 6, 3});
    r->leftDec();
    EXPECT_EQ(r->bracket(0), 6) << "the outer limit never goes below the inner";
    r->select();
    r->leftInc();
    EXPECT_EQ(r->bracket(1), 6) << "the inner limit is raised only while below the outer";

    r = rules(5, {5, 1, 6, 3});
    r->leftInc();
    EXPECT_EQ(r->bracket(0), 5) << "5 degrees F at most";

    r = rules(4, {6, 3, 4, 3});
    // The outer offset must stay at least one above the inner: lowering needs a value over 3 + 1,
    // and 4 is not.
    r->rightDec();
    EXPECT_EQ(r->bracket(2), 4) << "4 is not above 3 + 1";

    r = rules(4, {6, 3, 6, 6});
    r->select();
    r->open(4);  // the selection lives on: opening again keeps the inner pair
    EXPECT_EQ(r->pair(), FiveSpeedRules::Pair::Inner);
    r->rightInc();
    EXPECT_EQ(r->bracket(3), 7) << "raising the inner offset may pass the outer by one";

    r = rules(4, {30, 6, 30, 10});
    r->leftInc();
    r->rightInc();
    // 30 is the top for the outer limit and the outer offset in the moisture scheme, so neither
    // press changes anything.
    EXPECT_EQ(b(*r), (std::array<int, 4> {30, 6, 30, 10}));
}

TEST_F(Rules, FiveSpeedTextsInBothSchemes)
{
    for (int i = 0; i < 4; ++i) state.setShadowByte(226 + i, static_cast<std::uint8_t>(std::array {6, 3, 3, 2}[i]));
    shadow(FieldId::McSettingsFlags, 2);
    shadow(FieldId::MoistureSetpoint, 155);
    shadow(FieldId::GrainTempSetpoint, 105);
    FiveSpeedRules r(state);
    r.open(4);
    auto v = r.view();
    using R = FiveSpeedRules;
    EXPECT_EQ(v.limit[R::kSetpoint], "15.5 %");
    // Limits are tenths of a percent in the moisture scheme, so 6 is 0.6. The temperature scheme
    // below reads the same byte as 6 whole degrees.
    EXPECT_EQ(v.limit[R::kPositiveOuter], "+0.6 %");
    EXPECT_EQ(v.limit[R::kNegativeInner], "-0.3 %");
    EXPECT_EQ(v.offset[R::kSetpoint], "20");
    // Offsets are shown times ten, and above the moisture setpoint they count downwards.
    EXPECT_EQ(v.offset[R::kPositiveOuter], "-30");
    EXPECT_EQ(v.actual[R::kPositiveOuter], "0") << "2 - 3 is shown as 0";
    // Below the setpoint the offset is added: 2 + 3 is shown as 50.
    EXPECT_EQ(v.actual[R::kNegativeOuter], "50");
    EXPECT_EQ(v.offset[R::kNegativeInner], "+20");

    r.open(5);
    v = r.view();
    EXPECT_FALSE(v.moisture);
    EXPECT_EQ(v.limit[R::kSetpoint], "105 \u00B0F");
    EXPECT_EQ(v.limit[R::kPositiveOuter], "+6 \u00B0F");
    // The temperature scheme turns the signs round: above the setpoint 2 + 3 gives 50, and below
    // it 2 - 3 is held at 0.
    EXPECT_EQ(v.offset[R::kPositiveOuter], "+30");
    EXPECT_EQ(v.actual[R::kPositiveOuter], "50");
    EXPECT_EQ(v.actual[R::kNegativeOuter], "0");
}

TEST_F(Rules, FiveSpeedSchemeComesFromTheOpeningDialogAndDefaultsSendOnlyChanges)
{
    shadow(FieldId::UnloadMode, 5);  // the dryer still reports the temperature scheme
    for (int i = 0; i < 4; ++i) state.setShadowByte(226 + i, static_cast<std::uint8_t>(std::array {6, 2, 6, 3}[i]));
    FiveSpeedRules r(state);
    r.open(4);  // the continuous flow setup's copy says moisture 5-speed
    // The scheme passed to open() wins over the 5 in the shadow.
    EXPECT_TRUE(r.view().moisture);
    EXPECT_EQ(pendingCount(), 0) << "opening writes nothing, UnloadMode least of all";
    r.loadDefaults();
    r.accept();
    EXPECT_TRUE(pending(CommandId::SetMcBracket1));
    // The loaded values match the dryer except for the inner limit, which goes from 2 to 3, so one
    // command is enough.
    EXPECT_EQ(state.requestByte(227), 3);
    EXPECT_EQ(pendingCount(), 1);
}
