/*
 * Holds the decisions behind the burner mode and diagnostics screens and the tables their check
 * screens are drawn from. Several settings share a byte with others, so a change starts from the
 * byte as it stands, including a value still on its way to the dryer, alters its own bits and
 * queues the whole byte. Burner modes are edited as boxes and reach the dryer on accept, while the
 * air switch, sensor and metering drive functions queue their commands at once. The metering
 * output screen puts the rolls at a fixed output, so leave() must be called on every way out. The
 * tables at the end tie each label to a field, byte and mask.
 */
#include "setup/logic/diagnostics_rules.h"

#include "link/command_table.h"

#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// The masks below do not share one polarity: a set kAirSwitchOff or kSensorShutdownOff means that
// the protection is switched off, so "enable" clears the bit.
constexpr std::uint8_t kFiringMask = 0x03;
constexpr std::uint8_t kAirSwitchOff = 0x04;     // BurnerMode1 to 6
constexpr std::uint8_t kRefusesDisable = 0x08;   // BurnerFlags1
constexpr std::uint8_t kAirSwitchDisabled = 0x20;  // AirSwitchStatus
constexpr std::uint8_t kSensorShutdownOff = 0x20;  // MeteringOptions
constexpr std::uint8_t kDriveMask = 0x03;          // MeterCommandBits

std::uint8_t shadowByte(const link::DryerState& state, FieldId f)
{
    return state.shadowByte(link::fieldInfo(f).offset);
}

// The mode as it stands: the value on its way while its command is pending, else the dryer's.
std::uint8_t currentMode(const link::DryerState& state, int fanHeater)
{
    return startingByte(state, burnerModeCommand(fanHeater), link::fieldInfo(burnerModeField(fanHeater)).offset);
}

// One burner mode with the bit is enough, and all six are looked at whatever the dryer's
// fan/heater count, to match what enableAirSwitchTesting() clears.
bool anyAirSwitchOff(const link::DryerState& state)
{
    for (int n = 1; n <= BurnerModeRules::kFanHeaters; ++n)
        if (currentMode(state, n) & kAirSwitchOff) return true;
    return false;
}

void setAirSwitchBit(link::DryerState& state, int fanHeaters, bool off)
{
    for (int n = 1; n <= fanHeaters; ++n) {
        const std::uint8_t mode = currentMode(state, n);
        // A mode that already has the wanted state queues nothing. Otherwise only bit 2 changes:
        // disabling turns 0x03 into 0x07, and the firing mode in bits 0 and 1 survives.
        if (((mode & kAirSwitchOff) != 0) == off) continue;
        const auto changed = static_cast<std::uint8_t>(off ? mode | kAirSwitchOff : mode & ~kAirSwitchOff);
        link::queueWrite(state, burnerModeCommand(n), changed);
    }
}

}  // namespace

FieldId burnerModeField(int fanHeater) { return link::plenumField(FieldId::BurnerMode1, fanHeater); }

CommandId burnerModeCommand(int fanHeater)
{
    // The command ids run downwards: fan/heater 1 is SetBurnerMode1 itself and fan/heater 6 lies
    // five below it. Renumbering those commands breaks this arithmetic.
    return static_cast<CommandId>(static_cast<int>(CommandId::SetBurnerMode1) + 1 - fanHeater);
}

// Burner modes.

BurnerBoxes boxesOf(std::uint8_t mode)
{
    // Mode 2 ticks no box. Since firingModeOf() turns no box into 0, a fan/heater opened with mode
    // 2 and accepted untouched is stored as HI / LO.
    switch (mode & kFiringMask) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 3: return {false, false, true};
    default: return {};
    }
}

// Boxes are toggled independently, so several may be ticked; the order of these tests settles
// which one wins. HI / LO with ON / OFF gives 1, HI / LO with AUTO gives 0.
std::uint8_t firingModeOf(const BurnerBoxes& boxes)
{
    if (boxes.onOff) return 1;
    if (boxes.hiLo) return 0;
    if (boxes.automatic) return 3;
    return 0;
}

BurnerBoxes nextBoxes(const BurnerBoxes& boxes)
{
    if (!boxes.hiLo && !boxes.onOff && !boxes.automatic) return boxes;
    // Several ticked boxes are first reduced to the one that would be stored, then moved on: HI /
    // LO with AUTO counts as 0 and becomes ON / OFF alone.
    switch (firingModeOf(boxes)) {
    case 0: return {false, true, false};
    case 1: return {false, false, true};
    default: return {true, false, false};
    }
}

void BurnerModeRules::open()
{
    // The command is taken into the working copy before its field is read, and the boxes are
    // derived afresh, so ticks from an earlier visit do not survive.
    for (int n = 1; n <= kFanHeaters; ++n) {
        copy_.take(burnerModeCommand(n));
        boxes_[index(n)] = boxesOf(copy_.bits(burnerModeField(n)));
    }
}

void BurnerModeRules::toggle(int fanHeater, Box box)
{
    BurnerBoxes& b = boxes_[index(fanHeater)];
    // The other two boxes are left alone, unlike in select() and all(), which leave one ticked.
    bool& flag = box == Box::HiLo ? b.hiLo : box == Box::OnOff ? b.onOff : b.automatic;
    flag = !flag;
}

void BurnerModeRules::select(int fanHeater) { boxes_[index(fanHeater)] = nextBoxes(boxes_[index(fanHeater)]); }

void BurnerModeRules::all(Box box)
{
    for (BurnerBoxes& b : boxes_) b = {box == Box::HiLo, box == Box::OnOff, box == Box::Auto};
}

void BurnerModeRules::accept()
{
    for (int n = 1; n <= kFanHeaters; ++n) {
        const FieldId f = burnerModeField(n);
        // The boxes replace bits 0 and 1 only. A mode of 0x07, AUTO with the air switch off,
        // becomes 0x05 when ON / OFF is ticked.
        const auto mode = static_cast<std::uint8_t>((copy_.bits(f) & ~kFiringMask) | firingModeOf(boxes_[index(n)]));
        copy_.setByte(link::fieldInfo(f).offset, mode);
        copy_.commit(burnerModeCommand(n));
    }
}

// The air switch test.

int touchedFanHeaters(int code)
{
    // Code 4 stands for six fan/heaters, not five. An unknown code gives 0, so that
    // disableAirSwitchTesting() then queues nothing.
    static constexpr std::array<int, 5> kCounts {1, 2, 3, 4, 6};
    return code >= 0 && code < static_cast<int>(kCounts.size()) ? kCounts[static_cast<std::size_t>(code)] : 0;
}

AirSwitchShown airSwitchShown(const link::DryerState& state)
{
    // Withdraw means that a disable is set in some burner mode, the dryer flags a refusal and its
    // status does not report the switch as disabled. This function only reports it; clearing the
    // bits is left to the caller.
    if (!anyAirSwitchOff(state)) return AirSwitchShown::Testing;
    if ((shadowByte(state, FieldId::BurnerFlags1) & kRefusesDisable) &&
        !(shadowByte(state, FieldId::AirSwitchStatus) & kAirSwitchDisabled))
        return AirSwitchShown::Withdraw;
    return AirSwitchShown::Disabled;
}

void enableAirSwitchTesting(link::DryerState& state) { setAirSwitchBit(state, BurnerModeRules::kFanHeaters, false); }

void disableAirSwitchTesting(link::DryerState& state)
{
    setAirSwitchBit(state, touchedFanHeaters(shadowByte(state, FieldId::NumFanHeaters)), true);
}

AirSwitchQuestion airSwitchQuestion(const link::DryerState& state)
{
    // An existing disable is tested first, so the way back to testing is offered even while the
    // dryer refuses new disables.
    if (anyAirSwitchOff(state)) return AirSwitchQuestion::Enable;
    if (shadowByte(state, FieldId::BurnerFlags1) & kRefusesDisable) return AirSwitchQuestion::RecyclePower;
    return AirSwitchQuestion::Disable;
}

// Metering rolls.

DiagnosticsQuestion meterSpeedSourceQuestion(bool viaScreen)
{
    const std::string tabs(10, '\t');
    if (!viaScreen)
        return {"Do you wish to set metering speed using touch screen?  Selecting " + tabs +
                    "yes will disable meterin roll speed adjust knob on panel.",
                " SET METERING SPEED VIA DISPLAY?"};
    return {"Do you wish to set metering speed using knob on " + tabs + "located on front panel?",
            " SET METERING SPEED VIA KNOB (ENCODER)?"};
}

DiagnosticsQuestion meterSensorQuestion(const link::DryerState& state)
{
    const std::size_t at = link::fieldInfo(FieldId::MeteringOptions).offset;
    // Reads the byte on its way as well as the dryer's, so the question already turns round while
    // a toggle is pending. A set bit means the shutdown is off, hence ENABLE.
    if (startingByte(state, CommandId::SetMeteringOptions, at) & kSensorShutdownOff)
        return {"Do you wish to ENABLE the unload metering sensor?", " ENABLE METERING ROLLS SENSOR?"};
    return {"Do you wish to DISABLE the unload metering sensor failure shutdown?" + std::string(8, '\t') +
                "RPM / BPH measurements will always read as zero.",
            " DISABLE THE METERING ROLLS SENSOR?"};
}

void toggleMeterSensorShutdown(link::DryerState& state)
{
    WorkingCopy copy(state);
    copy.take(CommandId::SetMeteringOptions);
    // The bit is inverted from the copy just taken, so take() has to come first.
    copy.setBits(FieldId::MeteringOptions, kSensorShutdownOff, !copy.bit(FieldId::MeteringOptions, kSensorShutdownOff));
    copy.queue(CommandId::SetMeteringOptions);
}

void setMeterDrive(link::DryerState& state, MeterDrive drive)
{
    const std::size_t at = link::fieldInfo(FieldId::MeterCommandBits).offset;
    const std::uint8_t current = startingByte(state, CommandId::SetMeterCommandBits, at);
    // Swaps bits 0 and 1 and keeps the rest. With a counter reset waiting in bit 3, Maximum turns
    // 0x08 into 0x09 and Minimum then gives 0x0A; writing the bare mode would drop the reset.
    const auto value = static_cast<std::uint8_t>((current & ~kDriveMask) | static_cast<std::uint8_t>(drive));
    link::queueWrite(state, CommandId::SetMeterCommandBits, value);
}

std::string outputPercentText(int v)
{
    char text[32];
    // The factor is 100 / 255, so a full byte reads 100.00 %. The default minimum of 32 shows as
    // 12.55 % and the default maximum of 190 as 74.51 %.
    std::snprintf(text, sizeof text, "%3.2f %%", v * 0.3921568627450981);
    return text;
}

std::string outputVoltageText(int v)
{
    char text[32];
    // The factor is 10 / 255: 255 shows as ~10.0 V, 190 as ~7.5 V and 32 as ~1.3 V.
    std::snprintf(text, sizeof text, "~%3.1f V", v * 0.0392156862745098);
    return text;
}

void MeterOutputRules::open()
{
    // Starts from the dryer's own values and queues nothing, so the rolls keep running as they
    // were until the first press.
    minimum_ = static_cast<int>(link::readField(state_.shadow, FieldId::MeterMinSpeedOutput));
    maximum_ = static_cast<int>(link::readField(state_.shadow, FieldId::MeterMaxSpeedOutput));
    driving_ = false;
}

void MeterOutputRules::drive(MeterDrive mode, CommandId command, int value)
{
    // The mode is queued ahead of the value, and driving_ records that the rolls stay at a fixed
    // output until leave().
    setMeterDrive(state_, mode);
    driving_ = true;
    link::queueWrite(state_, command, value);
}

void MeterOutputRules::minimumUp()
{
    // The stepper's range of 0 to 64 lies wholly below the maximum's 165 to 255, so steps within
    // the limits cannot make the two cross.
    minimum_ = kMeterMinOutputStepper.up(minimum_);
    drive(MeterDrive::Minimum, CommandId::SetMeterMinSpeedOutput, minimum_);
}

void MeterOutputRules::minimumDown()
{
    minimum_ = kMeterMinOutputStepper.down(minimum_);
    drive(MeterDrive::Minimum, CommandId::SetMeterMinSpeedOutput, minimum_);
}

void MeterOutputRules::maximumUp()
{
    maximum_ = kMeterMaxOutputStepper.up(maximum_);
    drive(MeterDrive::Maximum, CommandId::SetMeterMaxSpeedOutput, maximum_);
}

void MeterOutputRules::maximumDown()
{
    maximum_ = kMeterMaxOutputStepper.down(maximum_);
    drive(MeterDrive::Maximum, CommandId::SetMeterMaxSpeedOutput, maximum_);
}

void MeterOutputRules::defaults()
{
    minimum_ = kDefaultMinimum;
    maximum_ = kDefaultMaximum;
    // Queued directly instead of through drive(), which would start the rolls at a fixed output.
    // If they already run at one, driving_ stays true and leave() is still due.
    link::queueWrite(state_, CommandId::SetMeterMinSpeedOutput, minimum_);
    link::queueWrite(state_, CommandId::SetMeterMaxSpeedOutput, maximum_);
}

void MeterOutputRules::leave()
{
    // Queued even if nothing was driven. Only the mode returns to normal; the minimum and maximum
    // sent before stay in force.
    setMeterDrive(state_, MeterDrive::Normal);
    driving_ = false;
}

// The light output check.

namespace {

// Each row holds the label, the activated id, the shorted id, the byte and the mask. The masks
// rise along J1 and fall along J2, from 0x80 at J2-01 to 0x01 at J2-08, so a mask cannot be worked
// out from the pin number.
constexpr std::array<LightOutputRow, 16> kLightRows {{
    {"J1-01 / SPARE", 1047, 1045, 0, 0x01},
    {"J1-02 / BURNER 6", 1062, 1046, 0, 0x02},
    {"J1-03 / FAN 6", 1063, 1048, 0, 0x04},
    {"J1-04 / BURNER 5", 1064, 1049, 0, 0x08},
    {"J1-05 / FAN 5", 1065, 1050, 0, 0x10},
    {"J1-06 / BURNER 4", 1066, 1051, 0, 0x20},
    {"J1-07 / FAN 4", 1067, 1052, 0, 0x40},
    {"J1-08 / BURNER 3", 1068, 1053, 0, 0x80},
    {"J2-01 / FAN 3", 1069, 1054, 1, 0x80},
    {"J2-02 / BURNER 2", 1070, 1055, 1, 0x40},
    {"J2-03 / FAN 2", 1071, 1056, 1, 0x20},
    {"J2-04 / BURNER 1", 1072, 1057, 1, 0x10},
    {"J2-05 / FAN 1", 1073, 1058, 1, 0x08},
    {"J2-06 / LOAD", 1074, 1059, 1, 0x04},
    {"J2-07 / UNLOAD", 1075, 1060, 1, 0x02},
    {"J2-08 / START", 1076, 1061, 1, 0x01},
}};

using G = SwitchGroup;
// Despite its name, this field is where J6-01 to J6-08 are read from; J6-09, START, comes from
// PanelSwitches2.
constexpr FieldId kMct = FieldId::MoistureControlType;
constexpr FieldId kInputs = FieldId::SwitchInputs180;
constexpr FieldId kPanel = FieldId::PanelSwitches2;
constexpr FieldId kType = FieldId::DryerTypeFlags;

// On the connectors the row is the pin number less one, so J3-04 sits in row 3. The rows left free
// there are filled by kSupplyPins, and a new entry must not reuse a row of its group.
constexpr std::array<SwitchInput, 47> kSwitches {{
    {1077, "SPARE #1", G::J6, 0, "J6-01", kMct, 0, 0x80},
    {1076, "FAN 1 ON", G::J6, 1, "J6-02", kMct, 0, 0x40},
    {1075, "FAN 1 AUTO", G::J6, 2, "J6-03", kMct, 0, 0x20},
    {1063, "LOAD AUTO", G::J6, 3, "J6-04", kMct, 0, 0x10},
    {1064, "LOAD ON", G::J6, 4, "J6-05", kMct, 0, 0x08},
    {1065, "UNLOAD 2 SPEED", G::J6, 5, "J6-06", kMct, 0, 0x04},
    {1066, "UNLOAD 1 SPEED", G::J6, 6, "J6-07", kMct, 0, 0x02},
    {1067, "STOP", G::J6, 7, "J6-08", kMct, 0, 0x01},
    {1068, "START", G::J6, 8, "J6-09", kPanel, 0, 0x01},
    {1074, "SPARE #2", G::J5, 0, "J5-01", kInputs, 1, 0x01},
    {1073, "FAN 3 ON", G::J5, 1, "J5-02", kInputs, 0, 0x80},
    {1072, "FAN 3 AUTO", G::J5, 2, "J5-03", kInputs, 0, 0x40},
    {1057, "BURNER 2 ON", G::J5, 3, "J5-04", kInputs, 0, 0x20},
    {1058, "BURNER 2 AUTO", G::J5, 4, "J5-05", kInputs, 0, 0x10},
    {1059, "FAN 2 ON", G::J5, 5, "J5-06", kInputs, 0, 0x08},
    {1060, "FAN 2 AUTO", G::J5, 6, "J5-07", kInputs, 0, 0x04},
    {1061, "BURNER 1 ON", G::J5, 7, "J5-08", kInputs, 0, 0x02},
    {1062, "BURNER 1 AUTO", G::J5, 8, "J5-09", kInputs, 0, 0x01},
    {1071, "SPARE #3", G::J4, 0, "J4-01", kInputs, 2, 0x04},
    {1070, "FAN 5 ON", G::J4, 1, "J4-02", kInputs, 2, 0x02},
    {1069, "FAN 5 AUTO", G::J4, 2, "J4-03", kInputs, 1, 0x80},
    {1051, "BURNER 4 ON", G::J4, 3, "J4-04", kInputs, 1, 0x40},
    {1052, "BURNER 4 AUTO", G::J4, 4, "J4-05", kInputs, 1, 0x20},
    {1053, "FAN 4 ON", G::J4, 5, "J4-06", kInputs, 1, 0x10},
    {1054, "FAN 4 AUTO", G::J4, 6, "J4-07", kInputs, 1, 0x08},
    {1055, "BURNER 3 ON", G::J4, 7, "J4-08", kInputs, 1, 0x04},
    {1056, "BURNER 3 AUTO", G::J4, 8, "J4-09", kInputs, 1, 0x02},
    {1045, "BURNER 6 ON", G::J3, 3, "J3-04", kInputs, 2, 0x01},
    {1046, "BURNER 6 AUTO", G::J3, 4, "J3-05", kInputs, 2, 0x80},
    {1047, "FAN 6 ON", G::J3, 5, "J3-06", kInputs, 2, 0x40},
    {1048, "FAN 6 AUTO", G::J3, 6, "J3-07", kInputs, 2, 0x20},
    {1049, "BURNER 5 ON", G::J3, 7, "J3-08", kInputs, 2, 0x10},
    {1050, "BURNER 5 AUTO", G::J3, 8, "J3-09", kInputs, 2, 0x08},
    {1130, "MANUAL", G::Dipswitch, 0, "", kPanel, 0, 0x02},
    {1131, "AUX", G::Dipswitch, 1, "", kPanel, 0, 0x04},
    {1132, "DEFAULTS", G::Dipswitch, 2, "", kPanel, 0, 0x08},
    {1127, "MR PUSH BUTON", G::Encoder, 0, "", kPanel, 0, 0x10},
    {1128, "MR LEFT", G::Encoder, 1, "", kPanel, 0, 0x20},
    {1129, "MR RIGHT", G::Encoder, 2, "", kPanel, 0, 0x40},
    {1133, "FAMILY 1", G::DryerType, 0, "", kType, 0, 0x80},
    {1134, "FAMILY 2", G::DryerType, 1, "", kType, 0, 0x40},
    {1135, "FAMILY 3", G::DryerType, 2, "", kType, 0, 0x20},
    {1136, "FAMILY 4", G::DryerType, 3, "", kType, 0, 0x10},
    {1137, "M/C", G::DryerType, 4, "", kType, 0, 0x08},
    {1138, "COMP", G::DryerType, 5, "", kType, 0, 0x04},
    {1139, "AUX 1", G::DryerType, 6, "", kType, 0, 0x02},
    {1140, "AUX 2", G::DryerType, 7, "", kType, 0, 0x01},
}};

constexpr std::array<SupplyPin, 7> kSupplyPins {{
    {G::J6, 9, "J6-10       +12VDC"},
    {G::J5, 9, "J5-10       +12VDC"},
    {G::J4, 9, "J4-10       +12VDC"},
    {G::J3, 0, "J3-01       DC GROUND"},
    {G::J3, 1, "J3-02       5VDC IN"},
    {G::J3, 2, "J3-03       12VDC IN"},
    {G::J3, 9, "J3-10       +12VDC"},
}};

}  // namespace

// These spans point at constant tables that live as long as the program, so callers may keep them.
std::span<const LightOutputRow> lightOutputRows() { return kLightRows; }
std::span<const SwitchInput> switchInputs() { return kSwitches; }
std::span<const SupplyPin> supplyPins() { return kSupplyPins; }

std::string_view switchGroupTitle(SwitchGroup group)
{
    switch (group) {
    case G::J6: return "J6";
    case G::J5: return "J5";
    case G::J4: return "J4";
    case G::J3: return "J3";
    case G::Dipswitch: return "3 POS DIPSWITCH";
    case G::Encoder: return "MR ENCODER";
    case G::DryerType: return "DRYER TYPE SW";
    }
    // Each group returns above; this empty title only serves a value outside the enum.
    return {};
}

bool inputOn(const link::ByteTable& table, FieldId field, int byte, std::uint8_t mask)
{
    // The byte counts from the start of the field and must lie within it. For J5-01, byte 1 with
    // mask 0x01 tests the lowest bit of the field's second byte.
    const std::size_t at = link::fieldInfo(field).offset + static_cast<std::size_t>(byte);
    // A relaxed load reads this one byte whole but sets no order with others, so two inputs read
    // in turn may come from different updates.
    return (table[at].load(std::memory_order_relaxed) & mask) != 0;
}

}  // namespace pelarin::setup
