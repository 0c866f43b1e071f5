/*
 * Checks which picture a help session names while its animation is stepped, and that a picture
 * that fails to load raises one question until retry() is called.
 */
#include "warnings/help_session.h"

#include <gtest/gtest.h>

using namespace pelarin::warnings;

TEST(HelpSession, TheDoorAnimationFollowsTheWarningItWasOpenedFor)
{
    HelpSession door({14, 5});
    std::string shown;
    // Eight steps go once past the end of the round: the seventh is back at picture 1, and the
    // eighth shows 2 like the first.
    for (int tick = 0; tick < 8; ++tick) {
        EXPECT_TRUE(door.stepAnimation());
        shown += door.pictureName().substr(7, 1);  // the frame digit of IMG_014n.bmp
    }
    EXPECT_EQ(shown, "23444412") << "frames 1 to 6, then round again; the last picture held";

    HelpSession other({2, 5});
    // A warning without an animation refuses the step and stays on frame 0 with its one picture.
    EXPECT_FALSE(other.stepAnimation());
    EXPECT_EQ(other.frame(), 0);
    EXPECT_EQ(other.pictureName(), "NID_02_WARNING_ID_05.bmp");
}

TEST(HelpSession, AMissingPictureIsAskedAboutOnceUntilRetry)
{
    HelpSession door({14, 5});
    EXPECT_TRUE(door.wantsPicture());
    // True means that the caller should now put the question; the failure also stops
    // wantsPicture() until retry().
    EXPECT_TRUE(door.pictureFailed());
    EXPECT_FALSE(door.wantsPicture());
    EXPECT_FALSE(door.pictureFailed()) << "not asked again while the question is open";
    EXPECT_FALSE(door.stepAnimation()) << "nothing is loaded while missing";
    door.retry();
    EXPECT_TRUE(door.wantsPicture());
    EXPECT_TRUE(door.pictureFailed()) << "a Retry that fails asks again";
}
