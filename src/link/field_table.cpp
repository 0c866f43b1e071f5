/*
 * Turns raw field values into frame bytes and back, driven by the offset, size and encoding that
 * fieldInfo gives for a FieldId. Reads go through readFrom to decodeBytes whether the bytes are
 * atomic or plain; writes go through encodeField, whose range check comes before the first byte is
 * stored. decodeBytes and encodeField mirror each other, so a change to the byte order of an
 * encoding belongs in both, and in rangeOf if its limits move.
 */
#include "link/field_table.h"

namespace pelarin::link {

namespace {

constexpr std::int64_t kMaxMinSec = 255 * 60 + 59;

FieldRange rangeOf(Encoding encoding, std::size_t size)
{
    switch (encoding) {
    case Encoding::MinSec: return {0, kMaxMinSec};
    case Encoding::S16Le:
    case Encoding::S16Be: return {-32768, 32767};
    case Encoding::U16Le:
    case Encoding::U16Be: return {0, 0xFFFF};
    case Encoding::U32Le: return {0, 0xFFFFFFFFLL};
    // Covers U8, Bits and Bytes: one byte gives 255, three give 16777215. The shift needs a size
    // below 8; the longest field in the table has 6 bytes.
    default: return {0, (std::int64_t {1} << (8 * size)) - 1};
    }
}

template <typename ByteSource>
std::int64_t readFrom(const ByteSource& byteAt, FieldId id)
{
    const FieldInfo& f = fieldInfo(id);
    std::uint8_t bytes[8] {};
    for (std::size_t i = 0; i < f.size; ++i) bytes[i] = byteAt(f.offset + i);
    return decodeBytes(f.encoding, bytes, f.size);
}

}  // namespace

FieldRange fieldRange(FieldId id)
{
    const FieldInfo& f = fieldInfo(id);
    return rangeOf(f.encoding, f.size);
}

std::int64_t decodeBytes(Encoding encoding, const std::uint8_t* b, std::size_t size)
{
    switch (encoding) {
    case Encoding::MinSec: return b[0] * 60 + b[1];
    // The cast restores the sign: bytes FE FF join to 0xFFFE, which becomes -2.
    case Encoding::S16Le: return static_cast<std::int16_t>(b[0] | b[1] << 8);
    case Encoding::U16Le: return b[0] | b[1] << 8;
    case Encoding::U16Be: return b[0] << 8 | b[1];
    case Encoding::S16Be: return static_cast<std::int16_t>(b[0] << 8 | b[1]);
    default: {
        // u8, bits, u8 × n and u32 LE: lowest offset in the lowest bits.
        std::int64_t v = 0;
        // Starts at the highest offset: 10 0E 00 00 gives 0x0E10, or 3600.
        for (std::size_t i = size; i-- > 0;) v = v << 8 | b[i];
        return v;
    }
    }
}

bool encodeField(FieldId id, std::int64_t value, std::uint8_t* out)
{
    const FieldInfo& f = fieldInfo(id);
    const FieldRange range = rangeOf(f.encoding, f.size);
    if (value < range.min || value > range.max) return false;
    // Negative values wrap to two's complement here, so -2 leaves FE and FF as its low bytes.
    const auto v = static_cast<std::uint64_t>(value);
    switch (f.encoding) {
    case Encoding::MinSec:
        out[0] = static_cast<std::uint8_t>(v / 60);
        out[1] = static_cast<std::uint8_t>(v % 60);
        return true;
    case Encoding::U16Be:
    case Encoding::S16Be:
        out[0] = static_cast<std::uint8_t>(v >> 8);
        out[1] = static_cast<std::uint8_t>(v);
        return true;
    default:
        for (std::size_t i = 0; i < f.size; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
        return true;
    }
}

std::int64_t readField(const ByteTable& table, FieldId id)
{
    return readFrom([&](std::size_t i) { return table[i].load(std::memory_order_relaxed); }, id);
}

std::int64_t readField(const std::uint8_t* frame, FieldId id)
{
    return readFrom([&](std::size_t i) { return frame[i]; }, id);
}

double readValue(const ByteTable& table, FieldId id)
{
    return static_cast<double>(readField(table, id)) / unitDivisor(fieldInfo(id).unit);
}

double readValue(const std::uint8_t* frame, FieldId id)
{
    return static_cast<double>(readField(frame, id)) / unitDivisor(fieldInfo(id).unit);
}

bool writeField(ByteTable& table, FieldId id, std::int64_t value)
{
    std::uint8_t bytes[8];
    // Encoding into a local buffer first leaves the table untouched when the value is refused.
    if (!encodeField(id, value, bytes)) return false;
    const FieldInfo& f = fieldInfo(id);
    for (std::size_t i = 0; i < f.size; ++i) table[f.offset + i].store(bytes[i], std::memory_order_relaxed);
    return true;
}

bool writeField(std::uint8_t* frame, FieldId id, std::int64_t value)
{
    const FieldInfo& f = fieldInfo(id);
    return encodeField(id, value, frame + f.offset);
}

std::optional<FieldId> findField(std::string_view name)
{
    for (const FieldInfo& f : kFields) {
        if (f.name == name) return f.id;
    }
    return std::nullopt;
}

}  // namespace pelarin::link
