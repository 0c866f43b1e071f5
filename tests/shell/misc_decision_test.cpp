/*
 * Runs plain input values through the shell's decision functions and compares what comes back,
 * with no window or dryer link involved. The larger table pairs a MiscInputs with the whole
 * MiscPlan that decideMisc must return, so a wrong flag or a wrong action both fail. The main
 * screen rules are checked by direct calls.
 */
#include "shell/logic/misc_decision.h"

#include <gtest/gtest.h>

using namespace pelarin::shell;

TEST(MiscDecision, Table)
{
    using A = MiscAction;
    // Rows name just the inputs they care about; the rest keep their defaults. Several rows pin a
    // precedence: with meterSpeedViaScreen and miscButtonLock both set the plan is still {true,
    // Nothing}, while the lock alone gives {false, Nothing} even though unloadMode 4 would
    // otherwise lead to MoistureSetpoint.
    struct Case {
        const char* what;
        MiscInputs in;
        MiscPlan plan;
    } cases[] = {
        {"nothing set", {}, {false, A::Nothing}},
        {"touch-screen speed asks first", {.meterSpeedViaScreen = 1}, {true, A::Nothing}},
        {"locked: the question and nothing after it", {.meterSpeedViaScreen = 1, .miscButtonLock = 1, .unloadMode = 4},
         {true, A::Nothing}},
        {"locked without question", {.miscButtonLock = 1, .unloadMode = 4}, {false, A::Nothing}},
        {"batch, moisture criterion with automatic", {.dryingMode = 1, .unloadMode = 0x86, .dryingCriteriaFlags = 0x40},
         {false, A::MoistureSetpoint}},
        {"batch, TIME criterion with dual plenum: like TEMPS", {.dryingMode = 1, .dryingCriteriaFlags = 0x12},
         {false, A::LikeTemps}},
        {"batch, TEMP criterion", {.dryingMode = 1, .dryingCriteriaFlags = 0x20}, {false, A::EditGrainTempSetpoint}},
        {"batch, scheme bits 1 and 2 without criteria", {.dryingMode = 1, .unloadMode = 0x06},
         {false, A::EditGrainTempSetpoint}},
        {"TEMP scheme", {.unloadMode = 1}, {false, A::EditGrainTempSetpoint}},
        {"TEMP scheme in mode 3: lower then upper", {.dryingMode = 3, .unloadMode = 1},
         {false, A::EditLowerThenUpperSetpoint}},
        {"VARIABLE", {.unloadMode = 3}, {false, A::MoistureSetpoint}},
        {"VARIABLE while learning", {.unloadMode = 3, .mcAutoMinutes = 20, .moistureControlType = 0x04},
         {false, A::LearningQuestionThenMoistureSetpoint}},
        {"VARIABLE, minutes left but learning display off", {.unloadMode = 3, .mcAutoMinutes = 20},
         {false, A::MoistureSetpoint}},
        {"5 SPEED", {.unloadMode = 4}, {false, A::MoistureSetpoint}},
        {"TEMP-5SP", {.unloadMode = 0x85}, {false, A::EditGrainTempSetpoint}},
        {"3 SPEED", {.unloadMode = 2}, {false, A::Nothing}},
        {"staged batch scheme in continuous flow", {.unloadMode = 6}, {false, A::Nothing}},
    };
    for (const auto& c : cases) EXPECT_EQ(decideMisc(c.in), c.plan) << c.what;
}

TEST(MainScreenRules, BatchTimerButtonsAndViewArrangement)
{
    // Mode 1 needs bit 0x02 of the second argument to get the first two flags; mode 3 gets them
    // without it, and mode 0 does not get them even with it.
    EXPECT_EQ(batchTimerButtons(0, 0x02), (BatchTimerButtons {false, false, true}));
    EXPECT_EQ(batchTimerButtons(3, 0x00), (BatchTimerButtons {true, true, false}));
    EXPECT_EQ(batchTimerButtons(1, 0x02), (BatchTimerButtons {true, true, false}));
    EXPECT_EQ(batchTimerButtons(1, 0x00), (BatchTimerButtons {false, false, true}));

    // A first argument of 1 wins over the second, which picks Graph or Chart when the first is 0.
    EXPECT_EQ(viewArrangement(1, 1), ViewArrangement::Batch);
    EXPECT_EQ(viewArrangement(0, 1), ViewArrangement::Graph);
    EXPECT_EQ(viewArrangement(0, 0), ViewArrangement::Chart);
}
