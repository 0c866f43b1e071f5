/*
 * Checks how a list of drawn items is measured, compared with another list and rescaled. The tests
 * fill a Scene by hand and pick items by index, so the order of the calls that add them matters.
 * The areas changedAreas reports are item bounds, margins included.
 */
#include "status/logic/scene.h"

#include <gtest/gtest.h>

using namespace pelarin::status;

TEST(Scene, BoundsCoverWhatAnItemMayTouch)
{
    Scene s;
    s.text({10, 10, 60, 20}, "RPM 78.4", rgb(255, 255, 255), {12, 500});
    // An 80-pixel font centred in a 70-pixel box overhangs by 5 pixels at both ends, hence -5 and
    // 75.
    s.text({0, 0, 100, 70}, "201\u00B0F", rgb(255, 0, 0), {80, 900}, kRight | kVCenter);
    s.line(150, 0, 150, 150, rgb(150, 150, 150), 2);
    s.image(11001, 0, 25, 180, 315);
    EXPECT_EQ(bounds(s.items[0]), (Rect {9, 9, 61, 23})) << "a 12-pixel font overhangs its 10-pixel line";
    const Rect tall = bounds(s.items[1]);
    EXPECT_LE(tall.top, -5);
    EXPECT_GE(tall.bottom, 75);
    // The width counts on both sides, plus one at the far edge: 150 - 2 = 148 and 150 + 2 + 1 =
    // 153.
    EXPECT_EQ(bounds(s.items[2]), (Rect {148, -2, 153, 153}));
    EXPECT_EQ(bounds(s.items[3]), (Rect {0, 25, 180, 340}));
}

TEST(Scene, ChangedAreasAreTheItemsThatDiffer)
{
    Scene a;
    a.image(11100, 49, 100, 83, 84);
    a.text({182, 280, 238, 290}, "VARIABLE", rgb(0, 255, 0), {12, 500});
    a.text({182, 290, 238, 300}, "AUTO", rgb(0, 255, 0), {12, 500});
    Scene b = a;
    EXPECT_TRUE(changedAreas(a, b).empty());

    std::get<ImageItem>(b.items[0]).picture = 11101;
    std::get<TextItem>(b.items[2]).text = "MANUAL";
    std::get<TextItem>(b.items[2]).colour = rgb(255, 0, 0);
    EXPECT_EQ(changedAreas(a, b), (std::vector<Rect> {{49, 100, 132, 184}, {181, 289, 239, 303}}));

    Scene shorter = a;
    shorter.items.pop_back();
    EXPECT_EQ(changedAreas(a, shorter), (std::vector<Rect> {{181, 289, 239, 303}})) << "a vanished item is repainted";
    EXPECT_EQ(changedAreas(shorter, a), (std::vector<Rect> {{181, 289, 239, 303}}));

    Scene moved = a;
    std::get<ImageItem>(moved.items[0]).y = 120;
    // A moved item needs both places, the old one to erase it and the new one to draw it.
    EXPECT_EQ(changedAreas(a, moved), (std::vector<Rect> {{49, 100, 132, 184}, {49, 120, 132, 204}}));
}

TEST(Scene, ScaledMapsCoordinatesAndFonts)
{
    Scene s;
    s.text({200, 70, 400, 140}, "x", 0, {40, 900});
    s.line(0, 70, 400, 70, 0, 2);
    s.image(1, 100, 10, 80, 40);
    const Scene half = scaled(s, 400, 150, 200, 150);
    EXPECT_EQ(std::get<TextItem>(half.items[0]).box, (Rect {100, 70, 200, 140}));
    // Only x is halved here, yet font height and line width halve too.
    EXPECT_EQ(std::get<TextItem>(half.items[0]).font.height, 20);
    EXPECT_EQ(std::get<LineItem>(half.items[1]).x2, 200);
    EXPECT_EQ(std::get<LineItem>(half.items[1]).width, 1);
    EXPECT_EQ(std::get<ImageItem>(half.items[2]).width, 40);
    EXPECT_EQ(std::get<ImageItem>(half.items[2]).height, 40);
    // A source size of zero gives the scene back unchanged.
    EXPECT_EQ(scaled(s, 0, 0, 10, 10), s);
}
