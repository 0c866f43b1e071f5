/*
 * Fills the fixed-size log records from tables that pair a byte offset with a status field or a
 * clock part. All the public builders pass their tables to one template, which writes the selected
 * grain temperature first, then the fields, then the time. The records are updated in place, so a
 * byte that no step writes keeps what it held. The offsets are the file format: chartRow reads
 * trend records by the same numbers, and records already on disk keep the old layout if a table
 * changes.
 */
#include "logging/trend_record.h"

#include "link/field_table.h"

#include <span>

namespace pelarin::logging {

namespace {

using link::FieldId;

struct FieldSlot {
    std::size_t recordOffset;
    FieldId field;
};

// A pointer to member lets one loop copy different clock parts.
struct TimeSlot {
    std::size_t recordOffset;
    int platform::LocalTime::*part;
};

using platform::LocalTime;

// Indexed by the value of GrainTempSelect, so the order matters: 1 picks GrainTempB.
constexpr std::array<FieldId, 3> kGrainTempBySelector {FieldId::GrainTempA, FieldId::GrainTempB, FieldId::GrainTempC};

// Bytes 0-1 are missing here because their source is chosen at run time. Byte 12 has no slot
// either.
constexpr std::array<FieldSlot, 5> kTrendFields {{
    {2, FieldId::MoistureInTemp},
    {4, FieldId::MoistureIn},
    {6, FieldId::MoistureOutTemp},
    {8, FieldId::MoistureOut},
    {11, FieldId::MeterRollSpeedPercent},  // byte 10 stays 0: bytes 10-11 read as one word
}};

constexpr std::array<TimeSlot, 5> kTrendTime {{
    {13, &LocalTime::hour},
    {14, &LocalTime::minute},
    {15, &LocalTime::second},
    {16, &LocalTime::month},
    {17, &LocalTime::day},
}};

constexpr std::array<FieldSlot, 6> kDayLogFields {{
    {2, FieldId::MoistureInTemp},
    {4, FieldId::MoistureIn},
    {6, FieldId::MoistureOutTemp},
    {8, FieldId::MoistureOut},
    {10, FieldId::MeterRollRpm},
    {12, FieldId::PrinterBinNumber},
}};

// Ends at byte 15, the last of the record, so no month or day is stored, unlike in a trend record.
constexpr std::array<TimeSlot, 3> kDayLogTime {{
    {13, &LocalTime::hour},
    {14, &LocalTime::minute},
    {15, &LocalTime::second},
}};

// Two-byte values are stored high byte first, whatever their order in the frame.
void putField(std::span<std::uint8_t> record, std::size_t at, FieldId field, std::uint16_t value)
{
    // The width comes from the field table, not from the value. A two-byte 700 (0x02BC) is stored
    // as 0x02, 0xBC, which word() reads back as 700; a one-byte field leaves the next byte alone.
    if (link::fieldInfo(field).size == 2) {
        record[at] = static_cast<std::uint8_t>(value >> 8);
        record[at + 1] = static_cast<std::uint8_t>(value);
        return;
    }
    record[at] = static_cast<std::uint8_t>(value);
}

template <std::size_t N, std::size_t F, std::size_t T, typename Shadow>
void build(LogRecord<N>& record, const Shadow& shadow, const LocalTime& now,
           const std::array<FieldSlot, F>& fieldSlots, const std::array<TimeSlot, T>& timeSlots)
{
    const auto selector = static_cast<std::size_t>(link::readField(shadow, FieldId::GrainTempSelect));
    // Any other selector skips the write, which also keeps the index inside the table.
    if (selector < kGrainTempBySelector.size()) {
        const auto& source = kGrainTempBySelector[selector];
        putField(record.bytes, 0, source, static_cast<std::uint16_t>(link::readField(shadow, source)));
    }
    for (const auto& slot : fieldSlots)
        putField(record.bytes, slot.recordOffset, slot.field, static_cast<std::uint16_t>(link::readField(shadow, slot.field)));
    // The time goes in last, so it would win over a field that reached into its bytes.
    for (const auto& slot : timeSlots) record.bytes[slot.recordOffset] = static_cast<std::uint8_t>(now.*slot.part);
}

}  // namespace

void buildTrendRecord(TrendRecord& record, const link::ShadowSnapshot& shadow, const LocalTime& now)
{
    build(record, shadow, now, kTrendFields, kTrendTime);
}

void buildDayLogRecord(DayLogRecord& record, const link::ShadowSnapshot& shadow, const LocalTime& now)
{
    build(record, shadow, now, kDayLogFields, kDayLogTime);
}

// Same layout as the snapshot overload, but the fields are read one by one from the table itself;
// the sampler uses the snapshot.
void buildTrendRecord(TrendRecord& record, const link::ByteTable& shadow, const LocalTime& now)
{
    build(record, shadow, now, kTrendFields, kTrendTime);
}

void buildDayLogRecord(DayLogRecord& record, const link::ByteTable& shadow, const LocalTime& now)
{
    build(record, shadow, now, kDayLogFields, kDayLogTime);
}

}  // namespace pelarin::logging
