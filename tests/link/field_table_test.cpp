/*
 * Checks the field table from both sides: bytes as they stand on the wire against the number and
 * value read from them, and the number written back against the same bytes. The same bytes go
 * through a plain frame and through the shadow and request tables of DryerState, since readField()
 * has to give one result for all three. The remaining tests cover values outside an encoding's
 * range and the lookups by name, by offset and by plenum.
 */
#include "link/dryer_state.h"
#include "link/field_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

using namespace pelarin::link;

namespace {

struct FieldCase {
    FieldId field;
    std::vector<std::uint8_t> bytes;  // at the field's offset, as on the wire
    // The number before scaling: a moisture of 15.5 has the raw value 155.
    std::int64_t raw;
    double value;  // in the field's unit
};

class FieldExamples : public ::testing::TestWithParam<FieldCase> {};

}  // namespace

TEST_P(FieldExamples, ReadInItsOwnByteOrderFromEveryTable)
{
    const FieldCase& c = GetParam();
    const FieldInfo& f = fieldInfo(c.field);
    // A case with too few bytes would be read past its end in the loop below, so the sizes must
    // agree first.
    ASSERT_EQ(c.bytes.size(), f.size);

    std::array<std::uint8_t, kFrameDataSize> frame {};
    DryerState state;
    for (std::size_t i = 0; i < f.size; ++i) {
        frame[f.offset + i] = c.bytes[i];
        state.setShadowByte(f.offset + i, c.bytes[i]);
        state.setRequestByte(f.offset + i, c.bytes[i]);
    }
    EXPECT_EQ(readField(frame.data(), c.field), c.raw);
    EXPECT_EQ(readField(state.shadow, c.field), c.raw);
    EXPECT_EQ(readField(state.request, c.field), c.raw);
    EXPECT_DOUBLE_EQ(readValue(state.shadow, c.field), c.value);

    // And written back, the same bytes come out.
    std::array<std::uint8_t, kFrameDataSize> written {};
    ASSERT_TRUE(writeField(written.data(), c.field, c.raw));
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + f.offset, written.begin() + f.offset + f.size), c.bytes);
}

// The cases differ in byte order, sign and scale. B4 00 is 180 with the low byte first, while 00
// 9B is 155 with the high byte first. FF F6 is 65526 in the unsigned MoistureIn, but F6 FF is -10
// in the signed PlenumTemp3. DryTimer holds minutes and seconds: 12 * 60 + 34 = 754. TotalBushels
// counts 1/3600 bushel, so 36000 is 10.
INSTANTIATE_TEST_SUITE_P(
    Examples, FieldExamples,
    ::testing::Values(FieldCase {FieldId::PlenumSetpoint1, {0xB4, 0x00}, 180, 180.0},
                      FieldCase {FieldId::PlenumSetpoint1, {0x04, 0x01}, 260, 260.0},
                      FieldCase {FieldId::MoistureOut, {0x00, 0x9B}, 155, 15.5},
                      FieldCase {FieldId::MoistureSetpoint, {0x00, 0x9B}, 155, 15.5},
                      FieldCase {FieldId::PlenumTemp3, {0xF6, 0xFF}, -10, -10.0},
                      FieldCase {FieldId::MoistureIn, {0xFF, 0xF6}, 65526, 6552.6},
                      FieldCase {FieldId::TotalBushels, {0xA0, 0x8C, 0x00, 0x00}, 36000, 10.0},
                      FieldCase {FieldId::DryTimer, {12, 34}, 754, 754.0},
                      FieldCase {FieldId::DryMoistureOffset, {0xFF, 0x9C}, -100, -10.0},
                      FieldCase {FieldId::GrainTempA, {0x2C, 0x01}, 300, 300.0},
                      FieldCase {FieldId::BatchCount, {0x01, 0x02}, 258, 258.0},
                      FieldCase {FieldId::PrinterFlags, {0x00, 0x40}, 0x4000, 0x4000},
                      FieldCase {FieldId::Unused33, {1, 2, 3, 4, 5, 6}, 0x060504030201, 0x060504030201}));

TEST(FieldTable, ValuesThatDoNotFitTheEncodingWriteNothing)
{
    struct Case {
        FieldId field;
        std::int64_t value;
    };
    // The values lie just outside their range. For DryTimer the largest is 255 * 60 + 59 = 15359,
    // and 15360 would need a minute byte of 256.
    for (const Case& c : {Case {FieldId::NumFanHeaters, 256}, Case {FieldId::NumFanHeaters, -1},
                          Case {FieldId::DryTimer, 255 * 60 + 60}, Case {FieldId::DryTimer, -1},
                          Case {FieldId::PlenumSetpoint1, 32768}, Case {FieldId::PlenumSetpoint1, -32769},
                          Case {FieldId::MoistureOut, 65536}, Case {FieldId::TotalBushels, 0x100000000LL}}) {
        std::array<std::uint8_t, kFrameDataSize> frame;
        // A non-zero fill shows up a partial write, even one that stores zeros.
        frame.fill(0x5A);
        EXPECT_FALSE(writeField(frame.data(), c.field, c.value)) << fieldInfo(c.field).name << " " << c.value;
        for (std::uint8_t b : frame) ASSERT_EQ(b, 0x5A);
    }
}

TEST(FieldTable, NamesAreUniqueAndFoundAgain)
{
    std::set<std::string_view> names;
    for (const FieldInfo& f : kFields) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_EQ(findField(f.name), f.id);
        // Looks up the last byte of the field, so a wrong size or an overlap with the next field
        // would show.
        EXPECT_EQ(fieldAt(f.offset + f.size - 1u).id, f.id);
    }
    EXPECT_FALSE(findField("NoSuchField"));
}

TEST(FieldTable, PlenumFieldsCountDownwardsFromPlenumOne)
{
    EXPECT_EQ(fieldInfo(plenumField(FieldId::PlenumTemp1, 1)).offset, 81);
    // Two bytes per plenum: 81 - 5 * 2 = 71.
    EXPECT_EQ(fieldInfo(plenumField(FieldId::PlenumTemp1, 6)).offset, 71);
    EXPECT_EQ(fieldInfo(plenumField(FieldId::BurnerState1, 3)).offset, 128);
}
