/*
 * Turns an accepted frame into shadow state, repaint requests and ended commands. The redraw
 * table, the rule switch and the command table are merged at compile time into one plan per field,
 * and refresh() walks the fields, running the field's rule first and then the plain echo check.
 * Rules share the shadow, the request bytes, the command flag tokens and the panel values, and
 * reach the screens through the handover. Because fields are taken in order, a rule that reads
 * another field sees this frame's value if that field came earlier and the previous frame's if it
 * comes later.
 */
#include "link/status_refresh.h"

#include "link/command_table.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace pelarin::link {

namespace {

constexpr bool kErase = true;
constexpr bool kNoErase = false;

// One invalidation: a window (its whole client area unless a rectangle is
// given), or the area of one plenum in the plenum panel's current layout.
struct Redraw {
    // Not read for a plenum entry: redraw() names CustomView itself in that case.
    WindowId window {};
    bool erase = false;
    // The all-zero default stands for the whole client area, so an empty rectangle cannot be
    // requested as such.
    Rect rect {};
    // Zero means this is no plenum entry. A nonzero value is tested before the rectangle and wins
    // over it.
    std::uint8_t plenum = 0;  // 1 to 6
};

// The windows a change in bytes `first` to `last` invalidates.
struct RedrawRow {
    // Both bounds are inclusive and must fall on field boundaries, which makePlans() checks.
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::array<Redraw, 3> redraws {};
    // Entries of `redraws` from this index on are unused defaults and must not be acted on, since
    // a default entry would read as a whole-window repaint.
    std::uint8_t count = 0;
};

// Used in a constexpr table, so a list of more than three redraws writes past the array during
// constant evaluation and stops the build.
constexpr RedrawRow row(std::uint16_t first, std::uint16_t last, std::initializer_list<Redraw> redraws)
{
    RedrawRow r {first, last};
    for (const Redraw& d : redraws) r.redraws[r.count++] = d;
    return r;
}

constexpr Redraw all(WindowId w, bool erase) { return {w, erase}; }
constexpr Redraw region(WindowId w, Rect rect, bool erase) { return {w, erase, rect}; }
// Holds just the plenum number; the rectangle is looked up at repaint time because it depends on
// the layout the dryer reports.
constexpr Redraw plenumArea(std::uint8_t plenum) { return {WindowId::CustomView, kErase, {}, plenum}; }

using W = WindowId;
constexpr Rect kStatusText {5, 0, 390, 45};
constexpr Rect kPresetValue {215, 40, 300, 55};
constexpr Rect kPresetLabel {215, 25, 300, 40};
constexpr Rect kGrainSetpoints {180, 30, 300, 102};

// Bytes without a row invalidate nothing (or are handled by a rule).
// Plenum setpoints 6 and 5 and PlenumSetpointC also repaint the plenum panel,
// which shows them; otherwise it would keep a stale setpoint until some other
// burner byte changed.
constexpr std::array kRedrawTable {
    row(3, 3, {all(W::CustomView, kErase)}),
    row(8, 8, {all(W::BatchDrying, kErase), all(W::SetupSelection, kErase)}),
    row(9, 23, {all(W::BatchDrying, kNoErase)}),
    row(24, 25, {region(W::DryerRightStatusBar, kStatusText, kErase)}),
    row(26, 27, {region(W::OutOfGrainChild, kPresetValue, kErase), region(W::OutOfGrainChild, kPresetLabel, kErase)}),
    row(28, 28, {region(W::DryerRightStatusBar, kStatusText, kErase)}),
    row(31, 32, {region(W::LoadDelayChild, kPresetValue, kErase), region(W::LoadDelayChild, kPresetLabel, kErase)}),
    row(39, 40, {region(W::DryerRightStatusBar, kStatusText, kErase)}),
    row(41, 42, {region(W::UnloadDelayChild, kPresetValue, kErase), region(W::UnloadDelayChild, kPresetLabel, kErase)}),
    row(43, 43, {region(W::DryerRightStatusBar, kStatusText, kErase)}),
    row(46, 47, {all(W::FanDelayChild, kErase)}),
    row(49, 49, {all(W::DryerPic, kNoErase)}),
    row(52, 52, {all(W::DryerPic, kNoErase), all(W::MeterRollSpeed, kNoErase), all(W::DryerRightStatusBar, kNoErase)}),
    row(59, 60, {region(W::PlenumSetpointChild, {400, 10, 600, 70}, kErase), plenumArea(6)}),
    row(61, 62, {region(W::PlenumSetpointChild, {400, 75, 600, 135}, kErase), plenumArea(5)}),
    row(63, 64, {region(W::PlenumSetpointChild, {400, 140, 600, 200}, kErase), plenumArea(4)}),
    row(65, 66, {region(W::PlenumSetpointChild, {180, 10, 280, 70}, kErase), plenumArea(3)}),
    row(67, 68, {region(W::PlenumSetpointChild, {400, 75, 600, 135}, kErase),
                 region(W::PlenumSetpointChild, {180, 75, 280, 135}, kErase), plenumArea(2)}),
    row(69, 70, {region(W::PlenumSetpointChild, {180, 75, 280, 135}, kErase),
                 region(W::PlenumSetpointChild, {180, 140, 280, 200}, kErase), plenumArea(1)}),
    row(71, 72, {plenumArea(6)}),
    row(73, 74, {plenumArea(5)}),
    row(75, 76, {plenumArea(4)}),
    row(77, 78, {plenumArea(3)}),
    row(79, 80, {plenumArea(2)}),
    row(81, 82, {plenumArea(1)}),
    row(101, 106, {all(W::SystemDiagnostics, kErase)}),
    row(113, 118, {all(W::DryerRightStatusBar, kErase)}),
    row(125, 148, {all(W::CustomView, kErase)}),
    row(149, 150, {region(W::GrainTempSetpointChild, kGrainSetpoints, kErase)}),
    row(151, 154, {all(W::DryerPic, kNoErase), region(W::GrainTempSetpointChild, kGrainSetpoints, kErase)}),
    row(156, 158, {all(W::MeterRollSpeed, kErase)}),
    row(164, 167, {all(W::UnloadBushelsSetup, kNoErase)}),
    row(168, 169, {all(W::DryerPic, kNoErase)}),
    row(171, 171, {all(W::DryerRightStatusBar, kErase), all(W::AverageValues, kErase), all(W::BatchDrying, kNoErase)}),
    row(172, 172, {all(W::DryerRightStatusBar, kErase), all(W::AverageValues, kErase)}),
    row(177, 178, {all(W::SwitchLightOutputs, kErase)}),
    row(179, 179, {all(W::SwitchTest, kErase), all(W::OutOfGrainChild, kErase), all(W::MiscButton, kErase)}),
    row(180, 183, {all(W::SwitchTest, kErase)}),
    row(187, 187, {all(W::MeterRollSpeed, kErase)}),
    row(188, 188, {all(W::DryerRightStatusBar, kErase)}),
    row(189, 196, {all(W::MoistureCalibration, kErase)}),
    row(199, 200, {all(W::MoistureSetpoint, kErase)}),
    row(201, 201, {all(W::MoistureSetpoint, kErase), all(W::MeterRollSpeed, kErase)}),
    row(218, 219, {all(W::MoistureCalibration, kErase)}),
    row(220, 220, {all(W::DryerPic, kErase)}),
    row(221, 222, {all(W::BatchDrying, kNoErase)}),
    row(223, 223, {all(W::DryerPic, kErase)}),
    row(225, 225, {all(W::SwitchTest, kErase), all(W::CustomView, kErase)}),
    row(230, 230, {all(W::BracketedFiveSpeed, kErase)}),
    row(232, 235, {all(W::MoistureCalibration, kErase)}),
    row(239, 240, {all(W::SwitchLightOutputs, kErase)}),
    row(241, 244, {all(W::MoistureCalibration, kErase)}),
    row(245, 245, {all(W::DryerPic, kErase)}),
    row(247, 248, {all(W::DryerPic, kErase), all(W::BatchDrying, kNoErase)}),
    row(249, 251, {all(W::DryerPic, kErase)}),
    row(252, 255, {all(W::BatchDrying, kNoErase)}),
    row(257, 257, {all(W::BatchDrying, kErase), all(W::MiscButton, kErase)}),
    row(258, 259, {region(W::PlenumSetpointChild, {400, 140, 600, 200}, kErase)}),
    row(260, 261, {region(W::PlenumSetpointChild, {180, 140, 280, 200}, kErase), plenumArea(1)}),
    row(262, 263, {all(W::DryerPic, kErase), all(W::BatchDrying, kNoErase)}),
    row(264, 265, {all(W::BatchDrying, kNoErase)}),
    row(269, 270, {all(W::FanDelayChild, kErase)}),
    row(271, 271, {all(W::DryerRightStatusBar, kNoErase)}),
    row(274, 275, {all(W::StagedBatchSetup, kErase)}),
    row(277, 278, {all(W::StagedBatchSetup, kErase)}),
    row(290, 291, {all(W::DryerRightStatusBar, kNoErase)}),
};

// The plenum panel's cells per layout code, plenum 1 first; an empty
// rectangle where the layout has no such plenum. Cells overlap their divider
// lines by a couple of pixels.
constexpr std::array<std::array<Rect, 6>, 5> kPlenumAreas {{
    {{{0, 0, 400, 175}}},
    {{{0, 70, 400, 175}, {0, 0, 400, 72}}},
    {{{0, 0, 135, 175}, {133, 0, 268, 175}, {266, 0, 400, 175}}},
    {{{0, 70, 200, 175}, {0, 0, 200, 72}, {200, 70, 400, 175}, {200, 0, 400, 72}}},
    {{{0, 70, 135, 175}, {0, 0, 135, 72}, {133, 70, 268, 175}, {133, 0, 268, 72}, {266, 70, 400, 175}, {266, 0, 400, 72}}},
}};

// Selects the handler in applyRule(). A handler that replaces General must copy the field into the
// shadow itself, or knowingly leave it out.
enum class Rule : std::uint8_t {
    General,
    WithPrevious,  // taken over by the rule of the field before it
    DryingMode,
    RemainingTime,
    LoadTimer,
    MotorFlags,
    MeterSpeedSetpoint,
    MeterControl,
    MoistureControlType,
    ShutdownWarning,
    UnloadMode,
    DryerModeFlags,
    DryingCriteriaFlags,
    ViewAndSelectFlags,
};

// RemainingTime and MeterSpeedSetpoint do not appear here because makePlans() derives them from
// the way a command on the field ends.
constexpr Rule ruleOf(FieldId id)
{
    switch (id) {
    case FieldId::DryingMode: return Rule::DryingMode;
    case FieldId::LoadTimer: return Rule::LoadTimer;
    case FieldId::MotorFlags: return Rule::MotorFlags;
    case FieldId::MeterControlFlags: return Rule::MeterControl;
    // meterControl() deals with the speed values and shutdownWarning() with the node id, so these
    // two fields do nothing on their own turn.
    case FieldId::MeterSpeedValues:
    case FieldId::ShutdownNodeId: return Rule::WithPrevious;
    case FieldId::MoistureControlType: return Rule::MoistureControlType;
    case FieldId::ShutdownWarningId: return Rule::ShutdownWarning;
    case FieldId::UnloadMode: return Rule::UnloadMode;
    case FieldId::DryerModeFlags: return Rule::DryerModeFlags;
    case FieldId::DryingCriteriaFlags: return Rule::DryingCriteriaFlags;
    case FieldId::ViewAndSelectFlags: return Rule::ViewAndSelectFlags;
    default: return Rule::General;
    }
}

constexpr std::uint8_t kNoRow = 0xFF;

// What the refresh does with one field, worked out from the tables at compile time.
struct FieldPlan {
    Rule rule = Rule::General;
    // Index into kRedrawTable; kNoRow when a change of the field repaints nothing through the
    // table.
    std::uint8_t redrawRow = kNoRow;
    // Read under those two rules alone, so the default of zero never has to mean "no command".
    std::uint8_t ownCommand = 0;  // the command a RemainingTime or MeterSpeedSetpoint rule ends
    std::uint8_t echoCount = 0;
    std::array<std::uint8_t, 4> echoCommands {};  // commands ended by the plain echo
};

// Runs at compile time, where reaching a throw is a build error rather than an exception. The
// result is indexed by FieldId, so the ids must stay within 0 to kFieldCount - 1.
constexpr std::array<FieldPlan, kFieldCount> makePlans()
{
    std::array<FieldPlan, kFieldCount> plans {};
    // Must come before the command loop, which replaces the rule of fields whose command has a
    // special ending.
    for (const FieldInfo& f : kFields) plans[static_cast<std::size_t>(f.id)].rule = ruleOf(f.id);
    for (std::size_t r = 0; r < kRedrawTable.size(); ++r) {
        const RedrawRow& row = kRedrawTable[r];
        // For the row 9 to 23, byte 9 has to start a field and byte 24 has to start the next one.
        // Otherwise a change in part of a field would have no clear row.
        if (fieldAt(row.first).offset != row.first || fieldAt(row.last + 1u).offset != row.last + 1u)
            throw "a redraw row must not split a field";
        // Steps from field to field by size. A field stores a single row index, so if two rows
        // covered the same field the later one would win.
        for (std::size_t o = row.first; o <= row.last; o += fieldAt(o).size) {
            plans[static_cast<std::size_t>(fieldAt(o).id)].redrawRow = static_cast<std::uint8_t>(r);
        }
    }
    for (const CommandInfo& c : kCommands) {
        // A command is attached to the field that contains its first byte.
        FieldPlan& plan = plans[static_cast<std::size_t>(fieldAt(c.offset).id)];
        // These endings need their own handler, which overrides whatever ruleOf() chose for the
        // field.
        if (c.ending == Ending::RemainingTime || c.ending == Ending::ChangedEcho) {
            plan.rule = c.ending == Ending::RemainingTime ? Rule::RemainingTime : Rule::MeterSpeedSetpoint;
            plan.ownCommand = static_cast<std::uint8_t>(c.id);
        }
        // Commands with other endings stay out of the echo list; endEchoes() would otherwise end
        // them on plain equality, past the condition their handler checks.
        if (c.ending != Ending::Echo) continue;
        // Checked before the store, so a fifth echo command on one field fails the build instead
        // of being dropped.
        if (plan.echoCount == plan.echoCommands.size()) throw "too many commands on one field";
        plan.echoCommands[plan.echoCount++] = static_cast<std::uint8_t>(c.id);
    }
    return plans;
}

// Being constexpr, this forces makePlans() and its table checks to run during the build.
constexpr auto kPlans = makePlans();

constexpr const FieldPlan& planOf(const FieldInfo& f) { return kPlans[static_cast<std::size_t>(f.id)]; }

// DryingCriteriaFlags bits 4 to 6 equal 001: the TIME criterion alone.
constexpr bool timeCriterionOnly(std::uint8_t criteria) { return ((criteria >> 4) & 0x07) == 1; }

// Loaded into the panel's repeatHoldoff when a shutdown is recorded; the same node and warning are
// not recorded again until that value reads zero.
constexpr std::uint32_t kRepeatHoldoffSeconds = 100;
// One day, 24 × 3600 seconds: the upper limit of the load time that motorFlags() stores.
constexpr std::int64_t kMaxLoadSeconds = 86400;

// Byte 159 holds the selection and the knob bit; the three bytes after it, 160 to 162, are the
// working speeds that followKnob() mirrors.
constexpr std::size_t kMeterControlOffset = 159;
constexpr std::size_t kStoredSpeedsOffset = 156;
// Its change from the last stored value carries the signal, not whether it is set.
constexpr std::uint8_t kKnobToggleBit = 0x80;
// Bits 0 to 5. The dryer's own bits 6 and 7 are masked off before a received selection is compared
// or stored as a request.
constexpr std::uint8_t kSelectionBits = 0x3F;

}  // namespace

// Bit 5 of the type flags forces layout 0, where plenum 1 fills the panel whatever the heater
// count says. Without that bit, code 3 and plenum 4 give {200, 0, 400, 72}, while code 0 and
// plenum 2 give nothing.
std::optional<Rect> plenumPanelArea(std::uint8_t numFanHeaters, std::uint8_t dryerTypeFlags, int plenum)
{
    const std::size_t layout = (dryerTypeFlags & 0x20) != 0 ? 0 : numFanHeaters;
    // The code comes from the dryer and may exceed the table. The plenum is checked before 1 is
    // subtracted, so the index below stays within 0 to 5.
    if (layout >= kPlenumAreas.size() || plenum < 1 || plenum > 6) return std::nullopt;
    const Rect& area = kPlenumAreas[layout][static_cast<std::size_t>(plenum - 1)];
    // Cells not listed in the table are zero-initialised, which is how a layout says it lacks that
    // plenum.
    if (area == Rect {}) return std::nullopt;
    return area;
}

// Must be given a whole frame, since handlers read it at offsets other than the current field's.
// The write scope stays open until the last field is done.
void StatusRefresh::refresh(const std::uint8_t* frame)
{
    // Readers of several fields see this frame whole or not at all.
    const ShadowWriteScope writing(state_);
    for (const FieldInfo& f : kFields) {
        // The rule goes first because endEchoes() compares the request with the shadow, which the
        // rule has just brought up to date.
        applyRule(frame, f);
        endEchoes(f);
        // After the echo: a reset in progress raises the command again even
        // when the echo has just ended it.
        if (f.id == FieldId::MeterCommandBits) repeatBushelReset();
    }
}

// There is no default case: a Rule value added without a case here would leave its field out of
// the shadow.
void StatusRefresh::applyRule(const std::uint8_t* frame, const FieldInfo& f)
{
    switch (planOf(f).rule) {
    case Rule::General: takeOver(frame, f); return;
    case Rule::WithPrevious: return;
    case Rule::DryingMode: dryingMode(frame, f); return;
    case Rule::RemainingTime: remainingTime(frame, f); return;
    case Rule::LoadTimer: loadTimer(frame, f); return;
    case Rule::MotorFlags: motorFlags(frame, f); return;
    case Rule::MeterSpeedSetpoint: meterSpeedSetpoint(frame, f); return;
    case Rule::MeterControl: meterControl(frame); return;
    case Rule::MoistureControlType: moistureControlType(frame, f); return;
    case Rule::ShutdownWarning: shutdownWarning(frame); return;
    case Rule::UnloadMode: unloadMode(frame, f); return;
    case Rule::DryerModeFlags: dryerModeFlags(frame, f); return;
    case Rule::DryingCriteriaFlags: dryingCriteriaFlags(frame, f); return;
    case Rule::ViewAndSelectFlags: viewAndSelectFlags(frame, f); return;
    }
}

// Compares with the shadow, so it must be asked before copy(); afterwards it would report no
// change.
bool StatusRefresh::differs(const std::uint8_t* frame, const FieldInfo& f) const
{
    for (std::size_t i = f.offset; i < f.offset + f.size; ++i) {
        if (frame[i] != state_.shadowByte(i)) return true;
    }
    return false;
}

// Writes the shadow and so belongs inside the write scope that refresh() opens.
void StatusRefresh::copy(const std::uint8_t* frame, const FieldInfo& f)
{
    for (std::size_t i = f.offset; i < f.offset + f.size; ++i) state_.setShadowByte(i, frame[i]);
}

// Call it after copy(): the plenum cell is worked out from the heater count and type flags the
// shadow holds at that moment.
void StatusRefresh::redraw(const FieldInfo& f)
{
    const std::uint8_t r = planOf(f).redrawRow;
    if (r == kNoRow) return;
    const RedrawRow& row = kRedrawTable[r];
    for (std::size_t i = 0; i < row.count; ++i) {
        const Redraw& d = row.redraws[i];
        if (d.plenum != 0) {
            const auto area = plenumPanelArea(state_.shadowByte(fieldInfo(FieldId::NumFanHeaters).offset),
                                              state_.shadowByte(fieldInfo(FieldId::DryerTypeFlags).offset), d.plenum);
            // A plenum that the current layout does not show has no cell, so nothing is repainted
            // for it.
            if (area) handover_.invalidate(W::CustomView, area, d.erase);
        } else if (d.rect == Rect {}) {
            handover_.invalidate(d.window, std::nullopt, d.erase);
        } else {
            handover_.invalidate(d.window, d.rect, d.erase);
        }
    }
}

// The common path: compare, copy, then repaint. The result tells a handler whether the field
// changed, so follow-up work is skipped for the many frames that repeat the same value.
bool StatusRefresh::takeOver(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!differs(frame, f)) return false;
    copy(frame, f);
    redraw(f);
    return true;
}

// Runs for unchanged fields as well, so a command asking for a value the dryer already has still
// ends.
void StatusRefresh::endEchoes(const FieldInfo& f)
{
    const FieldPlan& plan = planOf(f);
    for (std::size_t k = 0; k < plan.echoCount; ++k) {
        const CommandInfo& c = kCommands[plan.echoCommands[k]];
        // Read before the bytes are compared and passed back to clearFlagIf(), which ties the
        // clearing to the request that was compared. Reading it after the comparison could pick up
        // a newer request.
        const std::uint8_t token = state_.flagToken(plan.echoCommands[k]);
        if (token == 0) continue;
        bool equal = true;
        for (std::size_t i = c.offset; i < c.offset + c.size && equal; ++i)
            equal = state_.shadowByte(i) == state_.requestByte(i);
        if (equal) state_.clearFlagIf(plan.echoCommands[k], token);
    }
}

// Ends a command when the received bytes at its target equal the RequestTable.
void StatusRefresh::endIfReceived(const std::uint8_t* frame, std::size_t command)
{
    // Reads the frame rather than the shadow, because some targets are held back from the shadow:
    // the remaining time during a reload, and the working speeds at 160 to 162.
    const CommandInfo& c = kCommands[command];
    const std::uint8_t token = state_.flagToken(command);
    if (token == 0) return;
    for (std::size_t i = c.offset; i < c.offset + c.size; ++i) {
        if (frame[i] != state_.requestByte(i)) return;
    }
    state_.clearFlagIf(command, token);
}

void StatusRefresh::dryingMode(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!differs(frame, f)) return;
    copy(frame, f);
    PanelValues& p = state_.panel;
    // The mode is already in the shadow here, so work started by these handover calls comes after
    // the copy.
    if (p.viewApplyEnabled.load(std::memory_order_relaxed) == 1) handover_.applyView();
    handover_.updateBatchTimerButtons();
    const std::uint8_t mode = frame[f.offset];
    // A mode other than 1 releases the lock. In mode 1 the lock is set when the time criterion
    // stands alone: criteria 0x10 gives 1 after the shift and mask and locks, 0x30 gives 3 and
    // leaves the lock as it was.
    if (mode != 1) p.miscButtonLock.store(0, std::memory_order_relaxed);
    else if (timeCriterionOnly(state_.shadowByte(fieldInfo(FieldId::DryingCriteriaFlags).offset)))
        p.miscButtonLock.store(1, std::memory_order_relaxed);
    redraw(f);
}

// While a reload is pending the screens keep the old remaining time; the
// reload ends when the dryer reports the reloaded time, shown from the next frame.
void StatusRefresh::remainingTime(const std::uint8_t* frame, const FieldInfo& f)
{
    const std::size_t reload = planOf(f).ownCommand;
    if (state_.flagToken(reload) == 0) {
        takeOver(frame, f);
        return;
    }
    // The shadow still holds the old time, so the echo has to be looked for in the frame. Ending
    // the command does not copy the time.
    endIfReceived(frame, reload);
}

// Tracks the lowest timer value of a load run. motorFlags() sets the starting value when the run
// begins and turns the lowest one into a load time when it ends.
void StatusRefresh::loadTimer(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!takeOver(frame, f)) return;
    // Read back from the shadow, which takeOver() has just updated, so this is the new timer
    // value.
    const auto remaining = static_cast<std::uint32_t>(readField(state_.shadow, f.id));
    auto& lowest = state_.panel.loadRunLowest;
    lowest.store(std::min(lowest.load(std::memory_order_relaxed), remaining), std::memory_order_relaxed);
}

void StatusRefresh::motorFlags(const std::uint8_t* frame, const FieldInfo& f)
{
    // Has to be saved before copy() overwrites it, or the start and end of a run could not be told
    // apart.
    const std::uint8_t before = state_.shadowByte(f.offset);
    if (!differs(frame, f)) return;
    copy(frame, f);
    const bool runActive = (frame[f.offset] & 0x80) != 0;
    const bool runWasActive = (before & 0x80) != 0;
    // The switch byte lies at a higher offset: this is the previous frame's.
    const bool timingEnabled = (state_.shadowByte(fieldInfo(FieldId::MoistureControlType).offset) & 0x10) != 0;
    // Goes on only when bit 7 has changed and timing is enabled; changes in the other motor bits
    // are just stored.
    if (runActive == runWasActive || !timingEnabled) return;

    PanelValues& p = state_.panel;
    const std::int64_t preset = readField(state_.shadow, FieldId::OutOfGrainPreset);
    if (runActive) {
        // One above the preset, so a timer reading equal to the preset already lowers it. With a
        // preset of 600 the run starts at 601; if the timer then falls to 250, the load took 600 -
        // 250 = 350 seconds.
        p.loadRunLowest.store(static_cast<std::uint32_t>(preset + 1), std::memory_order_relaxed);
        return;
    }
    // Signed 64-bit on purpose: if no timer change arrived during the run, 600 - 601 gives -1,
    // which the clamp turns into 0. Unsigned arithmetic would wrap to a huge time.
    const std::int64_t length = preset - static_cast<std::int64_t>(p.loadRunLowest.load(std::memory_order_relaxed));
    p.previousLoadSeconds.store(static_cast<std::uint32_t>(std::clamp<std::int64_t>(length, 0, kMaxLoadSeconds)),
                                std::memory_order_relaxed);
    handover_.invalidate(W::OutOfGrainChild, std::nullopt, kErase);
}

// The node changes a speed setpoint only when it takes it, so the command
// ends only in a frame that brings the change.
void StatusRefresh::meterSpeedSetpoint(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!takeOver(frame, f)) return;
    const std::size_t command = planOf(f).ownCommand;
    const std::uint8_t token = state_.flagToken(command);
    // A change to some value other than the requested one is taken into the shadow but leaves the
    // command pending.
    if (token != 0 && state_.shadowByte(f.offset) == state_.requestByte(f.offset)) state_.clearFlagIf(command, token);
}

// Handles byte 159 and the working speeds after it in one go, because the order of the checks
// matters: echoes are judged against the request bytes before knob mode may replace them.
void StatusRefresh::meterControl(const std::uint8_t* frame)
{
    // Before the knob steps overwrite byte 161 of the RequestTable: compared
    // with what the screen queued, the copy goes out at least once.
    endIfReceived(frame, commandIndex(CommandId::CopyMcSettingsFlags));
    // Must precede followKnob(), which writes the received selection into the same request byte;
    // compared after that, the selection would look echoed every time.
    endIfSelectionEchoed(frame);
    if (state_.panel.meterSpeedViaScreen.load(std::memory_order_relaxed) != 0)
        endIfReceived(frame, commandIndex(CommandId::CopyMeterSpeeds));
    else
        followKnob(frame);
    // Still valid after followKnob(), which leaves the speed bytes of the request alone while this
    // command is pending.
    endIfReceived(frame, commandIndex(CommandId::SetMeterSpeedValues));

    const std::size_t copy3 = commandIndex(CommandId::CopyMeterSpeeds3);
    const std::uint8_t token = state_.flagToken(copy3);
    if (token == 0) return;
    const CommandInfo& c = commandInfo(CommandId::CopyMeterSpeeds3);
    for (std::size_t i = 0; i < c.size; ++i) {
        // This command copies the stored speeds, so its proof is that the working values match the
        // shadow from byte 156, not the request bytes. Those bytes come before 159 and have
        // already been handled in this pass.
        if (frame[c.offset + i] != state_.shadowByte(kStoredSpeedsOffset + i)) return;
    }
    state_.clearFlagIf(copy3, token);
}

// The selection the screen sent is back: the dryer keeps its own bits 6 and 7.
void StatusRefresh::endIfSelectionEchoed(const std::uint8_t* frame)
{
    const std::size_t command = commandIndex(CommandId::SetMeterControl);
    const std::uint8_t token = state_.flagToken(command);
    if (token == 0) return;
    // For example, 0xC5 received against a request of 0x05 differs by 0xC0, which the mask reduces
    // to 0, so the command ends.
    if (((frame[kMeterControlOffset] ^ state_.requestByte(kMeterControlOffset)) & kSelectionBits) == 0)
        state_.clearFlagIf(command, token);
}

// Knob mode: the node reports the knob's working values and selection, and
// the panel keeps its RequestTable copies in step so the gauges follow.
// StatusShadow bytes 160 to 162 are never written; byte 159 only here.
void StatusRefresh::followKnob(const std::uint8_t* frame)
{
    const std::size_t at = kMeterControlOffset;
    const std::uint8_t received = frame[at];
    bool repaint = false;
    if (((received ^ state_.shadowByte(at)) & kKnobToggleBit) != 0) {
        // An open screen needs just the repaint below; a closed one is asked for through the panel
        // value, since this class opens no windows.
        if (!handover_.isWindowOpen(W::MeterRollSpeed))
            state_.panel.meterScreenRequest.store(1, std::memory_order_release);
        // Stores the received bit so that the same position is not taken for another change in the
        // next frame.
        state_.setShadowByte(at, received);
        repaint = true;
    }
    const auto selection = static_cast<std::uint8_t>(received & kSelectionBits);
    if (selection != state_.requestByte(at)) {
        state_.setRequestByte(at, selection);
        repaint = true;
    }
    // While the command is pending these bytes are what the panel wants to send; copying the
    // node's values over them would lose the operator's setting.
    if (!isPending(state_, CommandId::SetMeterSpeedValues)) {
        for (std::size_t i = at + 1; i <= at + 3; ++i) {
            if (frame[i] == state_.requestByte(i)) continue;
            state_.setRequestByte(i, frame[i]);
            repaint = true;
        }
    }
    // One repaint covers the knob bit, the selection and the speeds together.
    if (repaint) handover_.invalidate(W::MeterRollSpeed, std::nullopt, kErase);
}

// Any change of this byte is announced to the panel and the button lock is worked out afresh. Its
// bit 4 is also the timing switch that motorFlags() reads.
void StatusRefresh::moistureControlType(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!takeOver(frame, f)) return;
    PanelValues& p = state_.panel;
    p.meterSwitchChanged.store(1, std::memory_order_release);
    const std::uint8_t mode = state_.shadowByte(fieldInfo(FieldId::DryingMode).offset);
    const std::uint8_t criteria = state_.shadowByte(fieldInfo(FieldId::DryingCriteriaFlags).offset);
    // In mode 1 either bit 1 of this byte or the time criterion alone is enough to lock. Unlike
    // dryingMode(), this writes the lock in both directions.
    const bool lock = mode == 1 && ((frame[f.offset] & 0x02) != 0 || timeCriterionOnly(criteria));
    p.miscButtonLock.store(lock ? 1 : 0, std::memory_order_relaxed);
}

void StatusRefresh::shutdownWarning(const std::uint8_t* frame)
{
    const FieldInfo& warningField = fieldInfo(FieldId::ShutdownWarningId);
    const FieldInfo& nodeField = fieldInfo(FieldId::ShutdownNodeId);
    // Node and warning form one event, so a change in either takes both over; handling them
    // separately could pair a new warning with the old node.
    if (!differs(frame, warningField) && !differs(frame, nodeField)) return;
    copy(frame, warningField);
    copy(frame, nodeField);
    const std::uint8_t warning = frame[warningField.offset];
    const std::uint8_t node = frame[nodeField.offset];
    // A cleared warning is not recorded, and the last recorded pair is kept so that a quick return
    // of the same warning is recognised as a repeat.
    if (warning == 0) return;

    PanelValues& p = state_.panel;
    const bool sameAsLast = p.lastRecordedNode.load(std::memory_order_relaxed) == node &&
                            p.lastRecordedWarning.load(std::memory_order_relaxed) == warning;
    // If node 3 with warning 7 clears and returns while the holdoff is still 60, nothing is
    // recorded; at 0 it is recorded again. A different pair is recorded at once and restarts the
    // holdoff.
    if (!sameAsLast || p.repeatHoldoff.load(std::memory_order_relaxed) == 0) {
        p.repeatHoldoff.store(kRepeatHoldoffSeconds, std::memory_order_relaxed);
        handover_.recordShutdown(node, warning);
    }
    p.lastRecordedNode.store(node, std::memory_order_relaxed);
    p.lastRecordedWarning.store(warning, std::memory_order_relaxed);
}

// Leaving automatic VARIABLE control puts the stored speeds back into the node's working values.
void StatusRefresh::unloadMode(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!differs(frame, f)) return;
    const std::uint8_t before = state_.shadowByte(f.offset);
    // Mode 3 in bits 0 to 2 with the automatic bit 7 set, as in 0x83. A change to 0x03 raises the
    // copy command; a change to 0x81 keeps bit 7 and does not.
    const bool wasAutoVariable = (before & 0x07) == 3 && (before & 0x80) != 0;
    if (wasAutoVariable && (frame[f.offset] & 0x80) == 0) raise(state_, CommandId::CopyMeterSpeeds3);
    copy(frame, f);
    redraw(f);
}

void StatusRefresh::dryerModeFlags(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!takeOver(frame, f)) return;
    PanelValues& p = state_.panel;
    const bool dipswitchOn = (frame[f.offset] & 0x20) != 0;
    const bool ask = dipswitchOn && p.defaultsWarningDismissed.load(std::memory_order_relaxed) == 0;
    // Also withdraws an earlier request when the switch goes off or the warning has been
    // dismissed, because it stores 0 as well as 1.
    p.defaultsSwitchRequest.store(ask ? 1 : 0, std::memory_order_release);
}

// While a counter reset is requested, ask for it at every frame; once the
// shown counter is zero, drop the bit so the command goes once more without it.
void StatusRefresh::repeatBushelReset()
{
    constexpr std::uint8_t kResetBit = 0x08;
    const std::size_t at = fieldInfo(FieldId::MeterCommandBits).offset;
    // The bit in the request byte is the only mark that a reset is under way; once it is gone this
    // returns early.
    if ((state_.requestByte(at) & kResetBit) == 0) return;
    const FieldInfo& total = fieldInfo(FieldId::TotalBushels);
    bool zero = true;
    for (std::size_t i = total.offset; i < total.offset + total.size; ++i) zero = zero && state_.shadowByte(i) == 0;
    // Clears bit 3 atomically and leaves the rest of the byte: 0x09 becomes 0x01. It comes before
    // raise() so that the last command is raised with the bit already gone.
    if (zero) state_.request[at].fetch_and(static_cast<std::uint8_t>(~kResetBit), std::memory_order_relaxed);
    raise(state_, CommandId::SetMeterCommandBits);
}

void StatusRefresh::dryingCriteriaFlags(const std::uint8_t* frame, const FieldInfo& f)
{
    if (!takeOver(frame, f)) return;
    const bool batch = state_.shadowByte(fieldInfo(FieldId::DryingMode).offset) == 1;
    // Sets or clears the lock: in mode 1, criteria 0x10 lock it, while 0x50 shifts and masks to 5
    // and releases it.
    state_.panel.miscButtonLock.store(batch && timeCriterionOnly(frame[f.offset]) ? 1 : 0, std::memory_order_relaxed);
}

void StatusRefresh::viewAndSelectFlags(const std::uint8_t* frame, const FieldInfo& f)
{
    PanelValues& p = state_.panel;
    if (differs(frame, f)) {
        copy(frame, f);
        const std::uint8_t flags = frame[f.offset];
        p.metricUnits.store((flags & 0x80) != 0 ? 1 : 0, std::memory_order_release);
        // Bit 6 is compared with the panel's remembered flags, not the old shadow byte. From 0x40
        // to 0xC0 only bit 7 differs, so the units change but the view is not applied again.
        if (((flags ^ p.lastViewBits.load(std::memory_order_relaxed)) & 0x40) != 0) handover_.applyView();
        p.lastViewBits.store(flags, std::memory_order_relaxed);
    }
    const std::size_t command = commandIndex(CommandId::SetViewAndSelectFlags);
    const std::uint8_t token = state_.flagToken(command);
    // From here on the code runs even if the field did not change, so a pending command can end on
    // a repeated value, and both setup screens are repainted at each frame until it does.
    if (token == 0) return;
    handover_.invalidate(W::ContinuousFlowSetup, std::nullopt, kErase);
    handover_.invalidate(W::StagedBatchSetup, std::nullopt, kErase);
    if (state_.shadowByte(f.offset) == state_.requestByte(f.offset)) state_.clearFlagIf(command, token);
}

}  // namespace pelarin::link
