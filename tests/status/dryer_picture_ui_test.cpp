/*
 * Sets link fields, lets the dryer picture window paint, and compares the grabbed pixels, the
 * repainted areas and the recorded message boxes with what those fields call for. The animation
 * tests first paint in full through shown(), because a step reports its changes against what was
 * last painted. A step is driven by app->fastTick() or by repaintChanged(), and lastChangedAreas()
 * then tells what it touched. The batch question is posted to the event loop, so it is recorded
 * after test::pump() has run.
 */
#include "status/dryer_picture_window.h"
#include "status/logic/picture_ids.h"
#include "status_panels_fixture.h"
#include "ui/pictures.h"

#include <QRegion>

using namespace pelarin;
using link::FieldId;
using link::WindowId;
using link::plenumField;
namespace pics = status::pictures;

namespace {

class PictureScreen : public test::StatusPanels {
protected:
    void SetUp() override
    {
        StatusPanels::SetUp();
        set(FieldId::DryerTypeFlags, 0x80);
    }
    status::DryerPictureWindow& picture() { return *main().dryerPicture(); }
    QImage shown() { return grab(WindowId::DryerPic); }
    // The picture as the screen has it now, without asking for a repaint.
    QImage current()
    {
        test::pump(0);
        return picture().client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Takes the fan positions from the scene instead of from fixed coordinates: an image item
    // counts when its picture id lies from kFanBase up to, but not including, kAuger.
    std::vector<QRect> fanRects()
    {
        std::vector<QRect> out;
        for (const auto& item : picture().currentScene().items)
            if (const auto* i = std::get_if<status::ImageItem>(&item); i && i->picture >= pics::kFanBase && i->picture < pics::kAuger)
                out.emplace_back(i->x, i->y, i->width, i->height);
        return out;
    }
    void fans(std::uint8_t code, std::uint8_t state, std::uint8_t sensor)
    {
        set(FieldId::NumFanHeaters, code);
        // Writes the same state to six plenums whatever the code says, so a fan cannot pick up a
        // value left by an earlier call.
        for (int n = 1; n <= 6; ++n) {
            set(plenumField(FieldId::BurnerState1, n), state);
            set(plenumField(FieldId::BurnerSensor1, n), sensor);
        }
    }
};

}  // namespace

TEST_F(PictureScreen, EveryPictureHasItsArtworkAtItsSize)
{
    for (int id : pics::allPictures()) {
        const QPixmap p = ui::picture(id);
        ASSERT_FALSE(p.isNull()) << id << " " << ui::picturePath(id).toStdString();
        const auto size = pics::pictureSize(id);
        EXPECT_EQ(p.size(), QSize(size->width, size->height)) << ui::picturePath(id).toStdString();
    }
    // The terms add up to 67. The loop above would pass on an empty or shortened list, so this
    // lower bound makes a lost group of ids fail.
    EXPECT_GE(pics::allPictures().size(), 4u + 36u + 6u + 3u + 15u + 3u);
}

TEST_F(PictureScreen, EachVariantDrawsItsDryerWhereItBelongs)
{
    struct Case {
        std::uint8_t modules;
        std::uint8_t typeFlags;
        int base;
        QPoint at;
        QPoint sample;  // inside the base picture, clear of fans and texts
    } cases[] {
        {0, 0x80, pics::kTowerOneModule, {0, 25}, {30, 200}},
        {1, 0x80, pics::kTowerTwoModules, {0, 0}, {10, 150}},
        {2, 0x80, pics::kTowerThreeModules, {0, 0}, {8, 150}},
        {0, 0x20, pics::kBinDryer, {0, 0}, {14, 250}},
    };
    for (const Case& c : cases) {
        set(FieldId::NumModules, c.modules);
        set(FieldId::DryerTypeFlags, c.typeFlags);
        const QImage image = shown();
        const QImage art = ui::picture(c.base).toImage().convertToFormat(QImage::Format_RGB32);
        // Compares five points down one column, at offsets 0 to 32. The points are in artwork
        // coordinates and c.at moves them to the screen: for the one-module tower, artwork (30,
        // 200) is matched with screen (30, 225).
        for (int dy = 0; dy < 40; dy += 8) {
            const QPoint p = c.sample + QPoint(0, dy);
            EXPECT_EQ(image.pixel(c.at + p), art.pixel(p)) << c.base << " at " << p.y();
        }
        EXPECT_EQ(qGray(image.pixel(239, 419)), 0) << "the rest of the picture is black";
    }
}

TEST_F(PictureScreen, FansShowTheirStateAndTurnOnlyWhileRunning)
{
    fans(1, 0x07, 0x03);  // two fan/heaters, high fire
    shown();
    // The rectangles are taken once and reused below, which relies on the fans keeping their
    // places when the burner state changes. rects[0] is read as the fan of plenum 1.
    const auto rects = fanRects();
    ASSERT_EQ(rects.size(), 2u);
    // Counts reddish pixels. The limits on green and blue keep white out, and QRect's right() and
    // bottom() are the last pixels inside, hence <= in both loops.
    auto redness = [](const QImage& image, QRect r) {
        int red = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(image.pixel(x, y));
                red += c.red() > 180 && c.green() < 140 && c.blue() < 100;
            }
        return red;
    };
    EXPECT_GT(redness(shown(), rects[0]), 600) << "high fire glows";
    set(plenumField(FieldId::BurnerState1, 1), 0x03);
    EXPECT_LT(redness(shown(), rects[0]), 250) << "low fire: a small red centre";
    EXPECT_GT(redness(shown(), rects[0]), 20);
    set(plenumField(FieldId::BurnerSensor1, 1), 0x00);
    EXPECT_EQ(redness(shown(), rects[0]), 0) << "off: a white disc";

    // Running: each animation step repaints the fans and nothing else.
    fans(1, 0x01, 0x01);
    shown();
    QImage before = current();
    for (int step = 0; step < 3; ++step) {
        app->fastTick();
        const QImage after = current();
        EXPECT_NE(after.copy(rects[0]), before.copy(rects[0])) << "step " << step;
        QRegion allowed;
        for (const QRect& r : rects) allowed += r;
        // An area's right and bottom lie one past its last pixel, while this QRect constructor
        // takes inclusive corners, hence the - 1.
        for (const auto& area : picture().lastChangedAreas())
            EXPECT_TRUE(allowed.contains(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1))));
        EXPECT_EQ(after.copy(0, 350, 240, 70), before.copy(0, 350, 240, 70)) << "the texts stay";
        before = after;
    }

    // Stopped: nothing moves and nothing is repainted.
    fans(1, 0x00, 0x00);
    shown();
    before = current();
    for (int step = 0; step < 3; ++step) {
        app->fastTick();
        EXPECT_TRUE(picture().lastChangedAreas().empty());
        EXPECT_EQ(current(), before);
    }
}

TEST_F(PictureScreen, AChangedNumberIsRepaintedByTheAnimationStep)
{
    set(FieldId::MoistureIn, 221);
    // Paints 221 first, so the step below finds one number that differs from the painted one.
    shown();
    set(FieldId::MoistureIn, 187);
    app->fastTick();
    ASSERT_EQ(picture().lastChangedAreas().size(), 1u);
    const auto area = picture().lastChangedAreas()[0];
    EXPECT_GE(area.left, 180);
    EXPECT_LE(area.bottom, 60);
    current();
    EXPECT_NE(picture().accessibleDescription().indexOf("18.7%"), -1) << "read out as painted";
}

TEST_F(PictureScreen, LampsAndFlameOfTheBinDryer)
{
    set(FieldId::DryerTypeFlags, 0x20);
    set(FieldId::DryerPicBytes168, 0x0008);
    // Reads one pixel of a lamp, six to the right of x in row 14. Comparing its green and red
    // parts tells the lamp's colour without fixing the exact shade.
    auto lamp = [&](const QImage& image, int x) { return QColor(image.pixel(x + 6, 14)); };
    QImage image = shown();
    EXPECT_GT(lamp(image, 122).green(), lamp(image, 122).red()) << "byte 168 bit 3: green";
    EXPECT_GT(lamp(image, 136).red(), lamp(image, 136).green()) << "byte 169 bit 2 clear: red";
    set(FieldId::DryerPicBytes168, 0x0400);
    // The field spans two bytes, low byte first: 0x0008 is bit 3 of byte 168 and 0x0400 is bit 2
    // of byte 169, so both lamps swap colours here.
    image = shown();
    EXPECT_GT(lamp(image, 122).red(), lamp(image, 122).green());
    EXPECT_GT(lamp(image, 136).green(), lamp(image, 136).red());

    const QRect flame(55, 190, 40, 36);
    const QImage dark = shown().copy(flame);
    set(plenumField(FieldId::BurnerSensor1, 1), 0x02);
    EXPECT_NE(shown().copy(flame), dark) << "the flame while the burner is lit";
}

TEST_F(PictureScreen, TheBatchQuestionIsLatchedAndPostedNeverAskedInsideThePaint)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::MoistureControlType, 0x02);
    ui::clearAskedMessageBoxes();
    picture().client()->repaint();  // paints now, inside this call
    EXPECT_TRUE(picture().batchNoticeLatched());
    EXPECT_TRUE(ui::askedMessageBoxes().empty()) << "not from inside the paint";
    test::pump(10);
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, "CONTINUE?");
    EXPECT_EQ(ui::askedMessageBoxes()[0].text,
              "BATCH OPERATION REQUIRES THE UNLOAD TO BE IN AUTO! UNLOAD WILL NOT STOP IN MANUAL!");

    for (int i = 0; i < 3; ++i) shown();
    EXPECT_EQ(ui::askedMessageBoxes().size(), 1u) << "once while the condition holds";
    set(FieldId::MoistureControlType, 0);
    // This paint lets the window see the condition false, which releases the latch. It has to come
    // before the field is set again.
    shown();
    set(FieldId::MoistureControlType, 0x02);
    shown();
    test::pump(10);
    EXPECT_EQ(ui::askedMessageBoxes().size(), 2u) << "again after the condition was once false";

    set(FieldId::NumModules, 1);
    set(FieldId::MoistureControlType, 0);
    // The same off and on sequence as above, but with NumModules 1, which is the two-module tower,
    // so the count must stay at 2.
    shown();
    set(FieldId::MoistureControlType, 0x02);
    shown();
    test::pump(10);
    EXPECT_EQ(ui::askedMessageBoxes().size(), 2u) << "one-module tower only";
}

// The bits the question hangs on change nothing on the picture: a still dryer
// (nothing turning, nothing to repaint) still asks at the next animation step.
TEST_F(PictureScreen, AStillPictureAsksTheBatchQuestionAtTheNextStep)
{
    set(FieldId::DryingMode, 1);
    // Paints while the condition is still false, so the step below starts with an unlatched notice
    // and an up-to-date picture.
    shown();
    ui::clearAskedMessageBoxes();
    set(FieldId::MoistureControlType, 0x02);
    picture().repaintChanged();
    EXPECT_TRUE(picture().lastChangedAreas().empty()) << "nothing to repaint";
    EXPECT_TRUE(picture().batchNoticeLatched());
    test::pump(10);
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, "CONTINUE?");
    picture().repaintChanged();
    test::pump(10);
    EXPECT_EQ(ui::askedMessageBoxes().size(), 1u) << "once while the condition holds";
}
