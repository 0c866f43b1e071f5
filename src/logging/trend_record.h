#pragma once
// The two sample records of the logs, built from the StatusShadow and the
// local clock. Every 16-bit value is stored high byte first, whatever its byte
// order in the StatusFrame.

#include "link/dryer_state.h"
#include "platform/local_time.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelarin::logging {

template <std::size_t N>
struct LogRecord {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes {};

    std::uint16_t word(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
    }
    bool operator==(const LogRecord&) const = default;
};

// Graph log and short-term log record: grain temperature, the four moisture
// sensor values, metering-roll speed in percent, hour, minute, second, month, day.
using TrendRecord = LogRecord<18>;
// Long-term log record: grain temperature, the four moisture sensor values,
// metering-roll RPM, printer bin number, hour, minute, second.
using DayLogRecord = LogRecord<16>;

// Rebuild `record` in place. Bytes 0-1 keep their previous value when
// GrainTempSelect is outside 0-2; the bytes without a source stay as they are
// (0 in a fresh record).
// The sampler builds from one snapshot, so a record never mixes two frames.
void buildTrendRecord(TrendRecord& record, const link::ShadowSnapshot& shadow, const platform::LocalTime& now);
void buildDayLogRecord(DayLogRecord& record, const link::ShadowSnapshot& shadow, const platform::LocalTime& now);
void buildTrendRecord(TrendRecord& record, const link::ByteTable& shadow, const platform::LocalTime& now);
void buildDayLogRecord(DayLogRecord& record, const link::ByteTable& shadow, const platform::LocalTime& now);

}  // namespace pelarin::logging
