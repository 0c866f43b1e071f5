/*
 * Turns second counts and status bytes into the lines and flags shown by the timer screens. The
 * functions keep no state, so each result follows from its arguments alone.
 */
#include "setup/logic/timer_texts.h"

#include "link/field_table.h"

#include <cstdio>

namespace pelarin::setup {

using link::FieldId;

// Shows whole minutes only and leaves the remainder to secondsLine: 125 gives "002 Minutes" here
// and "05 Seconds" there.
std::string minutesLine(int totalSeconds)
{
    char text[24];
    std::snprintf(text, sizeof text, "%03d Minutes", totalSeconds / 60);
    return text;
}

std::string secondsLine(int totalSeconds)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02d Seconds", totalSeconds % 60);
    return text;
}

PreviousLoadLines previousLoadLines(std::uint8_t moistureControlType, std::uint32_t previousLoadSeconds)
{
    if (moistureControlType & 0x08) return {"Previous Load Timer is only", "functional when load is in Auto"};
    char text[64];
    std::snprintf(text, sizeof text, "was %03u Minutes and %02u Seconds.", previousLoadSeconds / 60,
                  previousLoadSeconds % 60);
    return {"Value for previous load operation", text};
}

BatchTimersView batchTimersView(const link::ByteTable& shadow)
{
    auto byte = [&](FieldId f) { return static_cast<std::uint8_t>(link::readField(shadow, f)); };
    BatchTimersView v;
    const std::uint8_t criteria = byte(FieldId::DryingCriteriaFlags);
    v.dual = criteria & 0x02;
    // The mask makes only the low three bits of UnloadMode count, so 0x46 matches and 0x47 does
    // not. Any one of the three negated bits turns averaging off.
    v.averaging = (criteria & 0x40) && (byte(FieldId::UnloadMode) & 0x07) == 6 && !(byte(FieldId::LoadUnloadFlags) & 0x80) &&
                  !(byte(FieldId::BatchStateFlags) & 0x01) && !(byte(FieldId::BatchStateFlags2) & 0x01);
    return v;
}

std::string presetLine(int totalSeconds)
{
    char text[24];
    // Minutes do not roll over into hours: 3725 seconds reads "62 Min 05 Sec".
    std::snprintf(text, sizeof text, "%02d Min %02d Sec", totalSeconds / 60, totalSeconds % 60);
    return text;
}

}  // namespace pelarin::setup
