/*
 * Describes the frame as a compile-time table and offers typed access to it. A FieldId is the
 * index of its row in kFields; the row's offset, size and encoding steer the reads and writes,
 * while its unit matters only to readValue. The static_assert checks that ids, offsets and sizes
 * agree, and both fieldInfo's direct indexing and fieldAt's search rest on that check. Raw values
 * travel as std::int64_t counts, which readValue divides by unitDivisor. Adding or splitting a
 * field means changing the enum and the table together, at the same position.
 */
#pragma once
// The StatusFrame layout: every byte of the 300 data bytes belongs to exactly
// one field, in offset order. Each multi-byte field keeps its own byte order.
// The same layout serves the receive buffer, the StatusShadow and the
// RequestTable, and the accessors below read and write any of them.

#include "link/dryer_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelarin::link {

// Chooses the limits, the decoding and the byte order of a field. U8, Bits, U32Le and Bytes share
// one decoding loop that follows the field's size; MinSec and the 16-bit kinds decode exactly two
// bytes whatever size is passed.
enum class Encoding : std::uint8_t {
    U8,      // unsigned byte
    Bits,    // independent flags, bit 0 least significant; several bytes read lowest offset lowest
    MinSec,  // minutes (0 to 255) then seconds (0 to 59); read as seconds in all
    // Two's complement: bytes 9C FF read as -100, and writing -100 gives the same bytes.
    S16Le,
    U16Le,
    // High byte at the lower offset: 155 counts are stored as 00 9B, where U16Le would store 9B
    // 00.
    U16Be,
    S16Be,
    // Reaches 4294967295, so raw values need a type wider than 32 signed bits.
    U32Le,
    Bytes,   // u8 × n the panel gives no single value; read lowest offset lowest
};

// What one count of the raw value stands for.
enum class Unit : std::uint8_t {
    // Also used where no fixed divisor fits: the scale of MeterRollRpm depends on a flag, so
    // readValue returns its raw count and the caller has to apply the scale.
    None,
    DegreesF,
    TenthsDegreeF,
    TenthsPercent,
    Percent,
    Seconds,
    Minutes,
    BushelTicks,  // 1/3600 bushel
    BushelsPerHour,
};

// Counts per unit shown: a tenth-percent moisture of 155 is 15.5 %.
constexpr double unitDivisor(Unit unit)
{
    // Units that count in fractions need a case here. A new one without it would fall to the
    // default, and readValue would give a value too large by its factor.
    switch (unit) {
    case Unit::TenthsDegreeF:
    case Unit::TenthsPercent: return 10.0;
    case Unit::BushelTicks: return 3600.0;
    // Whole units and None pass unchanged. No branch gives 0, so readValue divides without a test.
    default: return 1.0;
    }
}

// In offset order; the bytes "not used by the panel" are fields too, so that
// every byte is kept and compared like all others.
enum class FieldId : std::uint8_t {
    // Numbered from 0 without gaps, since each value is an index into kFields. Groups passed to
    // plenumField must stay together in the order 6 to 1, because it counts back from the plenum 1
    // field: plenumField(PlenumTemp1, 3) is two places before PlenumTemp1, which is PlenumTemp3.
    // The underlying type is one byte, so Count can be at most 255.
    FrameHeader, NumFanHeaters, NumModules, FuelType, LoadSystem, DryerLengthCode, DryingMode,
    DryTimer, DryTimerPreset, BatchStateFlags, CoolTimer, CoolTimerPreset, BatchByte18,
    UnloadTimer, UnloadTimerPreset, BatchByte23, LoadTimer, OutOfGrainPreset, LoadStatusFlags,
    LoadDelay, LoadDelayPreset, Unused33, UnloadDelay, UnloadDelayPreset, UnloadStatusFlags,
    FanDelay, FanDelayPreset, Unused48, MeteringOptions, PlenumTempManager, McStatus51,
    McAutoMinutes, ClockSetTime, MotorFlags,
    PlenumSetpoint6, PlenumSetpoint5, PlenumSetpoint4, PlenumSetpoint3, PlenumSetpoint2, PlenumSetpoint1,
    PlenumTemp6, PlenumTemp5, PlenumTemp4, PlenumTemp3, PlenumTemp2, PlenumTemp1,
    UnloadStatusBytes83, GrainTempC, GrainTempB, GrainTempA,
    BurnerDifferential6, BurnerDifferential5, BurnerDifferential4,
    BurnerDifferential3, BurnerDifferential2, BurnerDifferential1,
    BurnerMode6, BurnerMode5, BurnerMode4, BurnerMode3, BurnerMode2, BurnerMode1,
    Unused107, StatusBarBytes113, AirSwitchStatus, Unused119,
    BurnerState6, BurnerState5, BurnerState4, BurnerState3, BurnerState2, BurnerState1,
    BurnerSensor6, BurnerSensor5, BurnerSensor4, BurnerSensor3, BurnerSensor2, BurnerSensor1,
    BurnerBytes137,
    BurnerFlags6, BurnerFlags5, BurnerFlags4, BurnerFlags3, BurnerFlags2, BurnerFlags1,
    GrainTempSetpoint, UpperSetpoint, LowerSetpoint,
    MeterSpeedMode, MeterSpeedHigh, MeterSpeedMed, MeterSpeedLow, MeterControlFlags, MeterSpeedValues,
    BushelCalibration, TotalBushels, DryerPicBytes168, Unused170, LoadUnloadFlags, LoadUnloadFlags2,
    BushelsPerHour, DiagWord175, SwitchLightOutputs, MoistureControlType, SwitchInputs180,
    PanelSwitches2, GrainTempSelect, ShutdownWarningId, ShutdownNodeId, UnloadMode, DryerModeFlags,
    MoistureOut, MoistureIn, MoistureOutTemp, MoistureInTemp, MeterRollRpm, MoistureSetpoint,
    UnloadAutoManual, PrinterBinNumber, GrainType, Unused204, MaxUnloadRate, MinUnloadRate,
    Unused210, PrinterFlags, PrinterCommand, UnloadSpeedStep, BatchCount, MeterRollSpeedTenths,
    CenterAdjustMode, DryerTypeFlags, McBracketSettings, McSettingsFlags, Unused231,
    DryMoistureOffset, WetMoistureOffset, MeterMaxSpeedOutput, MeterMinSpeedOutput, MeterCommandBits,
    SwitchLightOutputs2, DryTempOffset, WetTempOffset, MeterRollSpeedPercent, WatchdogSetup,
    MoistureTrend247, MoistureTrend249, DryerPicFlags251, LoHeatTimer, LoHeatTimerPreset,
    BatchStateFlags2, DryingCriteriaFlags, PlenumSetpointB, PlenumSetpointC, BatchWord262,
    BatchWord264, ViewAndSelectFlags, CoolDown, CoolDownPreset, DryerRunState, StagedBatchWord272,
    StagedBatchTime, Unused276, DryingCriteriaTemp, AutoStartFlags, AutoStartByte280,
    AutoStartWord281, AutoStartWord283, AutoStartWord285, StatusBarWord287, DataLogEnable,
    CenterAdjustSeconds, SamplerState, SamplerSettings, FrameTail,
    Count
};

// One row of the layout. It stays an aggregate so that kFields can list rows in braces at compile
// time, with the members in this order.
struct FieldInfo {
    FieldId id;
    // The key for findField; of two equal names only the first row would be found.
    std::string_view name;  // min/sec pairs are named without their Min/Sec suffix
    // Counted from the first data byte. Offsets go up to 294, so one byte would be too small here.
    std::uint16_t offset;
    // Must suit the encoding: 2 for MinSec and the 16-bit kinds, 4 for U32Le. Other fields take up
    // to 6; the local buffers in the accessors hold 8, and the range formula needs a size below 8.
    std::uint8_t size;
    Encoding encoding;
    // Scales only readValue; readField, writeField and fieldRange work in raw counts.
    Unit unit = Unit::None;
};

// Fixes the length of kFields through the enum. A row left out of the table leaves a zero-filled
// one at the end, whose size of 0 fieldsTileTheFrame refuses; a row too many does not compile.
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(FieldId::Count);

namespace detail {
using E = Encoding;
using U = Unit;
using F = FieldId;

// Each row restates its id so that its position can be checked against the enum. An offset follows
// from the row before: DryTimer at 9 with 2 bytes puts DryTimerPreset at 11, so resizing one field
// moves all later ones. Byte order is set row by row: PlenumSetpoint1 is little-endian,
// MoistureOut big-endian.
inline constexpr std::array<FieldInfo, kFieldCount> kFields {{
    {F::FrameHeader, "FrameHeader", 0, 3, E::Bytes},
    {F::NumFanHeaters, "NumFanHeaters", 3, 1, E::U8},
    {F::NumModules, "NumModules", 4, 1, E::U8},
    {F::FuelType, "FuelType", 5, 1, E::U8},
    {F::LoadSystem, "LoadSystem", 6, 1, E::U8},
    {F::DryerLengthCode, "DryerLengthCode", 7, 1, E::U8},
    {F::DryingMode, "DryingMode", 8, 1, E::U8},
    {F::DryTimer, "DryTimer", 9, 2, E::MinSec, U::Seconds},
    {F::DryTimerPreset, "DryTimerPreset", 11, 2, E::MinSec, U::Seconds},
    {F::BatchStateFlags, "BatchStateFlags", 13, 1, E::Bits},
    {F::CoolTimer, "CoolTimer", 14, 2, E::MinSec, U::Seconds},
    {F::CoolTimerPreset, "CoolTimerPreset", 16, 2, E::MinSec, U::Seconds},
    {F::BatchByte18, "BatchByte18", 18, 1, E::U8},
    {F::UnloadTimer, "UnloadTimer", 19, 2, E::MinSec, U::Seconds},
    {F::UnloadTimerPreset, "UnloadTimerPreset", 21, 2, E::MinSec, U::Seconds},
    {F::BatchByte23, "BatchByte23", 23, 1, E::U8},
    {F::LoadTimer, "LoadTimer", 24, 2, E::MinSec, U::Seconds},
    {F::OutOfGrainPreset, "OutOfGrainPreset", 26, 2, E::MinSec, U::Seconds},
    {F::LoadStatusFlags, "LoadStatusFlags", 28, 1, E::Bits},
    {F::LoadDelay, "LoadDelay", 29, 2, E::MinSec, U::Seconds},
    {F::LoadDelayPreset, "LoadDelayPreset", 31, 2, E::MinSec, U::Seconds},
    {F::Unused33, "Unused33", 33, 6, E::Bytes},
    {F::UnloadDelay, "UnloadDelay", 39, 2, E::MinSec, U::Seconds},
    {F::UnloadDelayPreset, "UnloadDelayPreset", 41, 2, E::MinSec, U::Seconds},
    {F::UnloadStatusFlags, "UnloadStatusFlags", 43, 1, E::Bits},
    {F::FanDelay, "FanDelay", 44, 2, E::MinSec, U::Seconds},
    {F::FanDelayPreset, "FanDelayPreset", 46, 2, E::MinSec, U::Seconds},
    {F::Unused48, "Unused48", 48, 1, E::Bytes},
    {F::MeteringOptions, "MeteringOptions", 49, 1, E::Bits},
    {F::PlenumTempManager, "PlenumTempManager", 50, 1, E::U8},
    {F::McStatus51, "McStatus51", 51, 1, E::U8},
    {F::McAutoMinutes, "McAutoMinutes", 52, 1, E::U8, U::Minutes},
    {F::ClockSetTime, "ClockSetTime", 53, 5, E::Bytes},
    {F::MotorFlags, "MotorFlags", 58, 1, E::Bits},
    {F::PlenumSetpoint6, "PlenumSetpoint6", 59, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpoint5, "PlenumSetpoint5", 61, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpoint4, "PlenumSetpoint4", 63, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpoint3, "PlenumSetpoint3", 65, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpoint2, "PlenumSetpoint2", 67, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpoint1, "PlenumSetpoint1", 69, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp6, "PlenumTemp6", 71, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp5, "PlenumTemp5", 73, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp4, "PlenumTemp4", 75, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp3, "PlenumTemp3", 77, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp2, "PlenumTemp2", 79, 2, E::S16Le, U::DegreesF},
    {F::PlenumTemp1, "PlenumTemp1", 81, 2, E::S16Le, U::DegreesF},
    {F::UnloadStatusBytes83, "UnloadStatusBytes83", 83, 6, E::Bytes},
    {F::GrainTempC, "GrainTempC", 89, 2, E::U16Le, U::DegreesF},
    {F::GrainTempB, "GrainTempB", 91, 2, E::U16Le, U::DegreesF},
    {F::GrainTempA, "GrainTempA", 93, 2, E::U16Le, U::DegreesF},
    {F::BurnerDifferential6, "BurnerDifferential6", 95, 1, E::U8, U::DegreesF},
    {F::BurnerDifferential5, "BurnerDifferential5", 96, 1, E::U8, U::DegreesF},
    {F::BurnerDifferential4, "BurnerDifferential4", 97, 1, E::U8, U::DegreesF},
    {F::BurnerDifferential3, "BurnerDifferential3", 98, 1, E::U8, U::DegreesF},
    {F::BurnerDifferential2, "BurnerDifferential2", 99, 1, E::U8, U::DegreesF},
    {F::BurnerDifferential1, "BurnerDifferential1", 100, 1, E::U8, U::DegreesF},
    {F::BurnerMode6, "BurnerMode6", 101, 1, E::Bits},
    {F::BurnerMode5, "BurnerMode5", 102, 1, E::Bits},
    {F::BurnerMode4, "BurnerMode4", 103, 1, E::Bits},
    {F::BurnerMode3, "BurnerMode3", 104, 1, E::Bits},
    {F::BurnerMode2, "BurnerMode2", 105, 1, E::Bits},
    {F::BurnerMode1, "BurnerMode1", 106, 1, E::Bits},
    {F::Unused107, "Unused107", 107, 6, E::Bytes},
    {F::StatusBarBytes113, "StatusBarBytes113", 113, 5, E::Bytes},
    {F::AirSwitchStatus, "AirSwitchStatus", 118, 1, E::Bits},
    {F::Unused119, "Unused119", 119, 6, E::Bytes},
    {F::BurnerState6, "BurnerState6", 125, 1, E::Bits},
    {F::BurnerState5, "BurnerState5", 126, 1, E::Bits},
    {F::BurnerState4, "BurnerState4", 127, 1, E::Bits},
    {F::BurnerState3, "BurnerState3", 128, 1, E::Bits},
    {F::BurnerState2, "BurnerState2", 129, 1, E::Bits},
    {F::BurnerState1, "BurnerState1", 130, 1, E::Bits},
    {F::BurnerSensor6, "BurnerSensor6", 131, 1, E::Bits},
    {F::BurnerSensor5, "BurnerSensor5", 132, 1, E::Bits},
    {F::BurnerSensor4, "BurnerSensor4", 133, 1, E::Bits},
    {F::BurnerSensor3, "BurnerSensor3", 134, 1, E::Bits},
    {F::BurnerSensor2, "BurnerSensor2", 135, 1, E::Bits},
    {F::BurnerSensor1, "BurnerSensor1", 136, 1, E::Bits},
    {F::BurnerBytes137, "BurnerBytes137", 137, 6, E::Bytes},
    {F::BurnerFlags6, "BurnerFlags6", 143, 1, E::Bits},
    {F::BurnerFlags5, "BurnerFlags5", 144, 1, E::Bits},
    {F::BurnerFlags4, "BurnerFlags4", 145, 1, E::Bits},
    {F::BurnerFlags3, "BurnerFlags3", 146, 1, E::Bits},
    {F::BurnerFlags2, "BurnerFlags2", 147, 1, E::Bits},
    {F::BurnerFlags1, "BurnerFlags1", 148, 1, E::Bits},
    {F::GrainTempSetpoint, "GrainTempSetpoint", 149, 2, E::S16Le, U::DegreesF},
    {F::UpperSetpoint, "UpperSetpoint", 151, 2, E::S16Le, U::DegreesF},
    {F::LowerSetpoint, "LowerSetpoint", 153, 2, E::S16Le, U::DegreesF},
    {F::MeterSpeedMode, "MeterSpeedMode", 155, 1, E::U8},
    {F::MeterSpeedHigh, "MeterSpeedHigh", 156, 1, E::U8, U::Percent},
    {F::MeterSpeedMed, "MeterSpeedMed", 157, 1, E::U8, U::Percent},
    {F::MeterSpeedLow, "MeterSpeedLow", 158, 1, E::U8, U::Percent},
    {F::MeterControlFlags, "MeterControlFlags", 159, 1, E::Bits},
    {F::MeterSpeedValues, "MeterSpeedValues", 160, 3, E::Bytes, U::Percent},
    {F::BushelCalibration, "BushelCalibration", 163, 1, E::U8, U::Percent},
    {F::TotalBushels, "TotalBushels", 164, 4, E::U32Le, U::BushelTicks},
    {F::DryerPicBytes168, "DryerPicBytes168", 168, 2, E::Bits},
    {F::Unused170, "Unused170", 170, 1, E::Bytes},
    {F::LoadUnloadFlags, "LoadUnloadFlags", 171, 1, E::Bits},
    {F::LoadUnloadFlags2, "LoadUnloadFlags2", 172, 1, E::Bits},
    {F::BushelsPerHour, "BushelsPerHour", 173, 2, E::U16Be, U::BushelsPerHour},
    {F::DiagWord175, "DiagWord175", 175, 2, E::Bytes},
    {F::SwitchLightOutputs, "SwitchLightOutputs", 177, 2, E::Bits},
    {F::MoistureControlType, "MoistureControlType", 179, 1, E::Bits},
    {F::SwitchInputs180, "SwitchInputs180", 180, 3, E::Bits},
    {F::PanelSwitches2, "PanelSwitches2", 183, 1, E::Bits},
    {F::GrainTempSelect, "GrainTempSelect", 184, 1, E::U8},
    {F::ShutdownWarningId, "ShutdownWarningId", 185, 1, E::U8},
    {F::ShutdownNodeId, "ShutdownNodeId", 186, 1, E::U8},
    {F::UnloadMode, "UnloadMode", 187, 1, E::Bits},
    {F::DryerModeFlags, "DryerModeFlags", 188, 1, E::Bits},
    {F::MoistureOut, "MoistureOut", 189, 2, E::U16Be, U::TenthsPercent},
    {F::MoistureIn, "MoistureIn", 191, 2, E::U16Be, U::TenthsPercent},
    {F::MoistureOutTemp, "MoistureOutTemp", 193, 2, E::U16Be, U::TenthsDegreeF},
    {F::MoistureInTemp, "MoistureInTemp", 195, 2, E::U16Be, U::TenthsDegreeF},
    // Tenths or hundredths of a revolution per minute, by DryerTypeFlags bit 5.
    {F::MeterRollRpm, "MeterRollRpm", 197, 2, E::U16Be},
    {F::MoistureSetpoint, "MoistureSetpoint", 199, 2, E::U16Be, U::TenthsPercent},
    {F::UnloadAutoManual, "UnloadAutoManual", 201, 1, E::U8},
    {F::PrinterBinNumber, "PrinterBinNumber", 202, 1, E::U8},
    {F::GrainType, "GrainType", 203, 1, E::U8},
    {F::Unused204, "Unused204", 204, 2, E::Bytes},
    {F::MaxUnloadRate, "MaxUnloadRate", 206, 2, E::U16Be},
    {F::MinUnloadRate, "MinUnloadRate", 208, 2, E::U16Be},
    {F::Unused210, "Unused210", 210, 6, E::Bytes},
    {F::PrinterFlags, "PrinterFlags", 216, 2, E::Bits},
    {F::PrinterCommand, "PrinterCommand", 218, 2, E::Bits},
    {F::UnloadSpeedStep, "UnloadSpeedStep", 220, 1, E::U8},
    {F::BatchCount, "BatchCount", 221, 2, E::U16Be},
    {F::MeterRollSpeedTenths, "MeterRollSpeedTenths", 223, 1, E::U8},
    {F::CenterAdjustMode, "CenterAdjustMode", 224, 1, E::Bits},
    {F::DryerTypeFlags, "DryerTypeFlags", 225, 1, E::Bits},
    {F::McBracketSettings, "McBracketSettings", 226, 4, E::Bytes},
    {F::McSettingsFlags, "McSettingsFlags", 230, 1, E::U8},
    {F::Unused231, "Unused231", 231, 1, E::Bytes},
    {F::DryMoistureOffset, "DryMoistureOffset", 232, 2, E::S16Be, U::TenthsPercent},
    {F::WetMoistureOffset, "WetMoistureOffset", 234, 2, E::S16Be, U::TenthsPercent},
    {F::MeterMaxSpeedOutput, "MeterMaxSpeedOutput", 236, 1, E::U8},
    {F::MeterMinSpeedOutput, "MeterMinSpeedOutput", 237, 1, E::U8},
    {F::MeterCommandBits, "MeterCommandBits", 238, 1, E::Bits},
    {F::SwitchLightOutputs2, "SwitchLightOutputs2", 239, 2, E::Bits},
    {F::DryTempOffset, "DryTempOffset", 241, 2, E::S16Be, U::TenthsDegreeF},
    {F::WetTempOffset, "WetTempOffset", 243, 2, E::S16Be, U::TenthsDegreeF},
    {F::MeterRollSpeedPercent, "MeterRollSpeedPercent", 245, 1, E::U8, U::Percent},
    {F::WatchdogSetup, "WatchdogSetup", 246, 1, E::U8},
    {F::MoistureTrend247, "MoistureTrend247", 247, 2, E::U16Be, U::TenthsPercent},
    {F::MoistureTrend249, "MoistureTrend249", 249, 2, E::U16Be, U::TenthsPercent},
    {F::DryerPicFlags251, "DryerPicFlags251", 251, 1, E::Bits},
    {F::LoHeatTimer, "LoHeatTimer", 252, 2, E::MinSec, U::Seconds},
    {F::LoHeatTimerPreset, "LoHeatTimerPreset", 254, 2, E::MinSec, U::Seconds},
    {F::BatchStateFlags2, "BatchStateFlags2", 256, 1, E::Bits},
    {F::DryingCriteriaFlags, "DryingCriteriaFlags", 257, 1, E::Bits},
    {F::PlenumSetpointB, "PlenumSetpointB", 258, 2, E::S16Le, U::DegreesF},
    {F::PlenumSetpointC, "PlenumSetpointC", 260, 2, E::S16Le, U::DegreesF},
    {F::BatchWord262, "BatchWord262", 262, 2, E::Bytes},
    {F::BatchWord264, "BatchWord264", 264, 2, E::Bytes},
    {F::ViewAndSelectFlags, "ViewAndSelectFlags", 266, 1, E::Bits},
    {F::CoolDown, "CoolDown", 267, 2, E::MinSec, U::Seconds},
    {F::CoolDownPreset, "CoolDownPreset", 269, 2, E::MinSec, U::Seconds},
    {F::DryerRunState, "DryerRunState", 271, 1, E::U8},
    {F::StagedBatchWord272, "StagedBatchWord272", 272, 2, E::Bytes},
    {F::StagedBatchTime, "StagedBatchTime", 274, 2, E::MinSec, U::Seconds},
    {F::Unused276, "Unused276", 276, 1, E::Bytes},
    {F::DryingCriteriaTemp, "DryingCriteriaTemp", 277, 2, E::S16Le, U::DegreesF},
    {F::AutoStartFlags, "AutoStartFlags", 279, 1, E::Bits},
    {F::AutoStartByte280, "AutoStartByte280", 280, 1, E::U8},
    {F::AutoStartWord281, "AutoStartWord281", 281, 2, E::U16Le},
    {F::AutoStartWord283, "AutoStartWord283", 283, 2, E::U16Le},
    {F::AutoStartWord285, "AutoStartWord285", 285, 2, E::U16Le},
    {F::StatusBarWord287, "StatusBarWord287", 287, 2, E::Bytes},
    {F::DataLogEnable, "DataLogEnable", 289, 1, E::Bits},
    {F::CenterAdjustSeconds, "CenterAdjustSeconds", 290, 2, E::U16Le, U::Seconds},
    {F::SamplerState, "SamplerState", 292, 1, E::Bits},
    {F::SamplerSettings, "SamplerSettings", 293, 1, E::Bits},
    {F::FrameTail, "FrameTail", 294, 6, E::Bytes},
}};

// Walks the rows once, keeping in `next` the offset where the coming field must start. FrameHeader
// at 0 with 3 bytes makes it 3, where NumFanHeaters starts; FrameTail at 294 with 6 bytes brings
// it to 300.
constexpr bool fieldsTileTheFrame()
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // The id test lets fieldInfo index without a search. Comparing offset with `next` shuts
        // out gaps and overlaps at once: a row at 12 when next is 11 leaves byte 11 without a
        // field, and one at 10 claims a byte twice. A size of 0 would put two fields at one
        // offset, and fieldAt could never return the first of them.
        if (static_cast<std::size_t>(kFields[i].id) != i || kFields[i].offset != next || kFields[i].size == 0) return false;
        next += kFields[i].size;
    }
    // Rows that stop short of the last data byte, or run past it, pass the loop and are caught
    // only here.
    return next == kFrameDataSize;
}
}  // namespace detail

using detail::kFields;
// A misplaced row stops the build instead of shifting fields at run time. fieldInfo and fieldAt
// make no checks of their own and lean on this one.
static_assert(detail::fieldsTileTheFrame(), "fields must cover bytes 0 to 299 in order, once each");

// Takes constant time, since the id is the row index. The id must be below Count, which has no
// row. The reference points into the constant table, so it stays valid for the whole run.
constexpr const FieldInfo& fieldInfo(FieldId id) { return kFields[static_cast<std::size_t>(id)]; }

// The field that holds byte `offset` (0 to 299).
constexpr const FieldInfo& fieldAt(std::size_t offset)
{
    // Binary search for the last row that starts at or before `offset`. Throughout, row lo starts
    // at or before it, and hi is either the end or a row that starts after it. Row 0 starts at 0,
    // so this holds from the outset.
    std::size_t lo = 0;
    std::size_t hi = kFields.size();
    // Ends when lo and hi are neighbours. While they are further apart, mid lies strictly between
    // them, so each pass shrinks the span and the end position is never read.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        // Equality moves lo, so the first byte of a field finds that field and not the one before
        // it.
        if (kFields[mid].offset <= offset) lo = mid;
        else hi = mid;
    }
    // For offset 10 this is DryTimer, which starts at 9, as DryTimerPreset starts only at 11. With
    // no gaps between fields, the row found does hold the byte, provided the caller keeps offset
    // below 300.
    return kFields[lo];
}

// Compares whole names, case included, row by row, and gives std::nullopt when none is equal:
// DryTimer is found, dryTimer and DryTimerMin are not.
std::optional<FieldId> findField(std::string_view name);

// Plenum n (1 to 6) fields, which the frame keeps with plenum 1 at the highest offset.
constexpr FieldId plenumField(FieldId plenum1, int n) { return static_cast<FieldId>(static_cast<int>(plenum1) + 1 - n); }

// Reads a field in its own byte order: signed encodings sign-extended,
// min/sec as minutes × 60 + seconds. From the StatusShadow or RequestTable,
// or from a buffer of 300 bytes in the frame layout.
std::int64_t readField(const ByteTable& table, FieldId id);
// Takes no length, so the caller must supply a buffer that reaches past the field, with `frame` at
// data byte 0. The bytes are read plainly, so nothing else may write to them meanwhile.
std::int64_t readField(const std::uint8_t* frame, FieldId id);
// Suits values that must agree with each other. The ByteTable overload loads each byte on its own,
// so a store in between can split a value: 00 FF changing to 01 00 could read as 01 FF.
inline std::int64_t readField(const ShadowSnapshot& snap, FieldId id) { return readField(snap.bytes.data(), id); }
// One field of the StatusShadow with all its bytes from one frame, for a
// value that is taken further (a keypad's starting value, a working copy).
inline std::int64_t readShadowField(const DryerState& state, FieldId id) { return readField(state.snapshot(), id); }
// The same in the field's unit: MoistureOut 155 reads 15.5, TotalBushels 36000 reads 10.
double readValue(const ByteTable& table, FieldId id);
// The raw value converts to double exactly: the longest field has 48 bits and a double holds 53.
// The sign survives the division, so a DryMoistureOffset of -5 counts gives -0.5.
double readValue(const std::uint8_t* frame, FieldId id);
inline double readValue(const ShadowSnapshot& snap, FieldId id) { return readValue(snap.bytes.data(), id); }

// The values a field's encoding can hold (min/sec: 0 to 255:59 in seconds).
struct FieldRange {
    // Below 0 only for S16Le and S16Be, where it is -32768.
    std::int64_t min;
    // Inclusive. MinSec gives 15359, a single U8 255, and the three Bits bytes of SwitchInputs180
    // give 16777215.
    std::int64_t max;
};
// In raw counts, not in the field's unit: MoistureSetpoint gives 0 to 65535, which readValue would
// turn into at most 6553.5. encodeField tests against the same limits, so a value within them is
// accepted. They say only what the bytes can hold, not what suits the dryer.
FieldRange fieldRange(FieldId id);

// Encodes `value` into the field's bytes; false (nothing written) when the
// value does not fit the encoding.
bool encodeField(FieldId id, std::int64_t value, std::uint8_t* out);
// Stores the bytes and nothing else: RecordBuilder packs a value from the RequestTable only when
// its command's flag token is not 0, and no flag is set here. On false no byte has changed. The
// bytes are stored one at a time, so a concurrent reader can meet a half-written field.
bool writeField(ByteTable& table, FieldId id, std::int64_t value);
// `frame` is the start of the data bytes, not of the field, as the offset is added inside;
// encodeField writes at `out` itself.
bool writeField(std::uint8_t* frame, FieldId id, std::int64_t value);

// Decodes `size` bytes in `encoding` (the shared rule behind readField).
std::int64_t decodeBytes(Encoding encoding, const std::uint8_t* bytes, std::size_t size);

}  // namespace pelarin::link
