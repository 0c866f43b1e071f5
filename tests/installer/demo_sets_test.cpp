/*
 * Builds the demo drive in a temporary folder, then checks that the installer lists exactly the
 * expected sets and that four HEX files of each load into a non-empty image.
 */
#include "bootloader/hex_file.h"
#include "demo_sets.h"
#include "installer/set_names.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(DemoSets, AreWellFormedSetsWhoseFirmwareTheLoaderConverts)
{
    pelarin::test::TempDir usb;
    ASSERT_EQ(demousb::makeDemoSets(usb.path(), "/nonexistent"), "");

    EXPECT_EQ(pelarin::installer::listProgramSets(usb.path()), demousb::kDemoSets);
    for (const auto& set : demousb::kDemoSets) {
        for (const char* hex : {"DI.HEX", "FH.HEX", "MI.HEX", "MC.HEX"}) {
            pelarin::bootloader::HexImage image;
            const auto result = pelarin::bootloader::LoadHexFile(usb / set / hex, image);
            EXPECT_TRUE(result.converted()) << set << "/" << hex;
            EXPECT_GT(image.length, 0u);
        }
        // A BMP file begins with the letters BM, so two bytes tell its type without decoding it.
        EXPECT_EQ(pelarin::test::readFile(usb / set / "WarningBitmaps" / "NID_02_WARNING_ID_05.bmp").substr(0, 2), "BM");
        EXPECT_TRUE(fs::exists(usb / set / "SystemFiles" / "nk.bin"));
    }
}
