/*
 * Checks the UI helpers against real Qt objects: colours, dialog units, font fitting, pictures,
 * buttons, windows, message boxes and the handover from another thread. The fixture gets the
 * application before a test makes its first widget, and clears the message box responder before
 * and after, so a canned answer from one test cannot reach the next. Tests of a modal run queue
 * their clicks with a single-shot timer first, since the call that opens the dialog blocks until
 * it is closed; the queued code then runs inside the dialog's own event loop.
 */
#include "qt_app_fixture.h"
#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/panel_surface.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"
#include "ui/qt_handover.h"
#include "ui/window_registry.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace pelarin;
using namespace pelarin::ui;

class UiKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: fonts, pixmaps and widgets need a living QApplication.
        test::qtApp();
        setMessageBoxResponder({});
    }
    void TearDown() override { setMessageBoxResponder({}); }
};

TEST_F(UiKit, ColorrefIsBlueGreenRed)
{
    // The lowest byte is red: 0x00FF8000 splits into blue FF, green 80 and red 00. The next check
    // goes the other way, through rgb(), and must come back to the same three values.
    EXPECT_EQ(colorref(0x00FF8000), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(colorref(rgb(100, 150, 200)), QColor(100, 150, 200));
}

TEST_F(UiKit, DialogUnitsFollowTheFontsBaseUnits)
{
    // A horizontal unit is a quarter of the font's base width and a vertical one an eighth of its
    // base height. With a base of 6 by 13, 100 * 6 / 4 = 150 and 80 * 13 / 8 = 130; System10 works
    // with 7 by 16, giving 175 and 160.
    EXPECT_EQ(dluX(100), 150);
    EXPECT_EQ(dluY(80), 130);
    EXPECT_EQ(dluX(100, DialogFont::System10), 175);
    EXPECT_EQ(dluY(80, DialogFont::System10), 160);
    // Position and size are converted alike: 4 and 40 across become 6 and 60, 8 and 16 down become
    // 13 and 26.
    EXPECT_EQ(dluRect(4, 8, 40, 16), QRect(6, 13, 60, 26));
}

TEST_F(UiKit, FontsAreChosenByTheirFullLineHeight)
{
    for (int height : {14, 16, 20, 24, 30, 40, 50}) {
        const QFont f = fontByHeight(height, 700);
        const int got = QFontMetrics(f).height();
        EXPECT_LE(got, height) << height;
        // Line heights move in whole pixel steps of the font, so the asked height may not be met
        // exactly: for 20, a line height of 17 to 20 passes.
        EXPECT_GE(got, height - 3) << height;
        EXPECT_EQ(f.weight(), QFont::Bold);
    }
}

TEST_F(UiKit, FontByHeightIsTheLargestSizeWhoseLinesFit)
{
    for (int weight : {400, 500, 700, 900}) {
        for (int height = 8; height <= 80; height += 3) {
            const QFont f = fontByHeight(height, weight);
            QFont larger = f;
            // One pixel more must overflow the height. Together with the check that the chosen
            // size fits, this pins the result to the largest size, not just to a size that fits.
            larger.setPixelSize(f.pixelSize() + 1);
            EXPECT_LE(QFontMetrics(f).height(), height) << height << " " << weight;
            EXPECT_GT(QFontMetrics(larger).height(), height) << height << " " << weight;
        }
    }
}

TEST_F(UiKit, LargestFittingSizeSearchesFromTheGuessEitherWay)
{
    // Makes a test that holds for sizes up to a limit and fails above it. The search depends on
    // this shape: once a size is too large, the larger ones are too.
    const auto upTo = [](int limit) { return [limit](int size) { return size <= limit; }; };
    struct Case {
        int smallest, largest, guess, fitsUpTo, expected;
    } cases[] = {
        {1, 20, 10, 14, 14},  // upwards from the guess
        {1, 20, 10, 7, 7},    // downwards
        {1, 20, 30, 25, 20},  // guess beyond the range, everything fits
        {6, 20, 3, 2, 6},     // nothing fits: the smallest
        {6, 20, 12, 12, 12},  // the guess itself
        {5, 5, 9, 0, 5},      // an empty range
    };
    for (const Case& c : cases) {
        // Counts how often the search asks, since measuring a font is the costly part that a good
        // guess should save.
        int measured = 0;
        const auto fits = upTo(c.fitsUpTo);
        EXPECT_EQ(largestFittingSize(c.smallest, c.largest, c.guess, [&](int s) { ++measured; return fits(s); }), c.expected)
            << c.smallest << ".." << c.largest << " from " << c.guess;
        // Allows one question for each step away from the guess, after it is brought into the
        // range, and two more. From 10 up to 14 that is 4 + 2 = 6: sizes 10 to 14 fit and 15 does
        // not. A scan of the whole range would go over this.
        EXPECT_LE(measured, std::abs(c.expected - std::clamp(c.guess, c.smallest, c.largest)) + 2);
    }
}

TEST_F(UiKit, TextTooWideForItsBoxGetsASmallerFont)
{
    const QFont font = fontByHeight(16, 900);
    const QString longText = "WARNING: BEFORE ENTERING EMERGENCY COOLING INPSPECT";
    const QFont fitted = fitToWidth(font, longText, 380);
    EXPECT_LT(fitted.pixelSize(), font.pixelSize());
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(longText), 380);
    // A text that already fits keeps its size: fitting shrinks a font but does not enlarge it to
    // fill the box.
    EXPECT_EQ(fitToWidth(font, "AND TEMPERATURES!", 380).pixelSize(), font.pixelSize());
    // The largest size that fits, as measured.
    QFont larger = fitted;
    larger.setPixelSize(fitted.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).horizontalAdvance(longText), 380);
}

TEST_F(UiKit, EveryPictureInTheTableRendersAtItsSize)
{
    struct Case {
        int id;
        QSize size;
    } cases[] = {
        {101, {64, 64}},  {104, {105, 40}}, {105, {105, 40}}, {110, {105, 40}}, {113, {105, 40}}, {320, {105, 40}},
        {136, {158, 41}}, {137, {158, 41}}, {254, {240, 90}}, {261, {200, 50}}, {279, {200, 50}}, {282, {200, 50}},
        {285, {200, 50}}, {438, {200, 50}}, {526, {200, 50}}, {id(Named::ExitUp), {159, 41}},
        {id(Named::WarningHelpDown), {200, 50}}, {id(Named::PanelScreen), {75, 56}}, {id(Named::Dryer), {75, 93}},
        {id(Named::WarningTriangle), {50, 46}},
    };
    // The expected sizes are the pictures' own; a layout that places a picture by its size relies
    // on them.
    for (const auto& c : cases) EXPECT_EQ(picture(c.id).size(), c.size) << c.id;
    // An id without a picture gives a null pixmap, which callers can test for.
    EXPECT_TRUE(picture(9999).isNull());
}

TEST_F(UiKit, PicturesDrawnAheadAreTheSameAsThoseDrawnOnTheSpot)
{
    // Buttons with text, the dryer's parts, the icon, a photograph-like help picture.
    const std::vector<int> ids {105, 107, 109, 111, 113, 11001, 11100, 11400, 11410, 11420, 101, 254, 279,
                                id(Named::Dryer), id(Named::WarningTriangle)};
    PicturePreparer preparer;
    preparer.prepare(ids);
    // Without this wait the take() calls below could come before the drawing is done.
    preparer.waitUntilDrawn();
    for (int pictureId : ids) {
        // The reference is drawn here, at the SVG's default size and on a transparent ground, so
        // that alpha is compared as well as colour.
        QSvgRenderer renderer(picturePath(pictureId));
        QPixmap here(renderer.defaultSize());
        here.fill(Qt::transparent);
        QPainter painter(&here);
        renderer.render(&painter);
        // Painting has to end before the pixmap is turned into an image below.
        painter.end();
        const QImage ahead = preparer.take(pictureId);
        ASSERT_FALSE(ahead.isNull()) << pictureId;
        // The prepared image goes through a QPixmap too, so both sides get the pixmap's pixel
        // format; QImage counts images of different formats as unequal.
        EXPECT_EQ(QPixmap::fromImage(ahead).toImage(), here.toImage()) << pictureId;
        EXPECT_TRUE(preparer.take(pictureId).isNull()) << "taken once";
    }
    // Asked for and not begun: withdrawn, and picture() draws it itself.
    EXPECT_TRUE(preparer.take(9999).isNull());
    EXPECT_EQ(picture(104).size(), QSize(105, 40));
}

TEST_F(UiKit, PictureButtonShowsThePressedPictureWhileDownAndAnOverride)
{
    PanelSurface surface;
    // Of the last two arguments, 105 is the picture at rest and 104 the one while pressed.
    PictureButton button(&surface, 0x8805, "MISC", QRect(516, 427, 105, 40), 105, 104);
    EXPECT_EQ(button.shownPicture(), 105);
    button.setDown(true);
    EXPECT_EQ(button.shownPicture(), 104);
    // The override wins over both states: 320 stays whether the button is down or up.
    button.setOverridePicture(320);
    EXPECT_EQ(button.shownPicture(), 320);
    button.setDown(false);
    EXPECT_EQ(button.shownPicture(), 320);
    EXPECT_EQ(findControl(&surface, 0x8805), &button);
    EXPECT_EQ(findControl(&surface, 1), nullptr);
}

TEST_F(UiKit, WindowsHaveACaptionBarAndAClientAreaInsideTheOuterSize)
{
    PanelSurface surface;
    PanelWindow captioned(&surface, " PLENUM(S)", QRect(240, 245, 400, 175), {});
    PanelWindow bare(&surface, "bar", QRect(240, 0, 400, 40), {false, true, Qt::black});
    EXPECT_EQ(captioned.geometry(), QRect(240, 245, 400, 175));
    // The border takes 2 on each side, so 400 leaves 396 across. The caption comes off the top
    // alone: it moves the client area down and shortens it by the same amount.
    EXPECT_EQ(captioned.client()->geometry(),
              QRect(2, 2 + PanelWindow::kCaptionHeight, 396, 175 - 4 - PanelWindow::kCaptionHeight));
    // With no caption just the border counts: 40 - 4 = 36 high, starting at 2.
    EXPECT_EQ(bare.client()->geometry(), QRect(2, 2, 396, 36));
}

TEST_F(UiKit, MessageBoxResponderAnswersAndRecordsWhatWasAsked)
{
    // With a responder set, the call returns its answer without waiting for a button, so no timer
    // is needed here.
    setMessageBoxResponder([](const MessageBoxRequest& r) {
        return r.buttons == MbButtons::YesNo ? Answer::Yes : Answer::Cancel;
    });
    EXPECT_EQ(messageBox(nullptr, "Reload?", "RELOAD TIMER REQUEST", MbButtons::YesNo, MbIcon::Question), Answer::Yes);
    EXPECT_EQ(messageBox(nullptr, "Really?", "T", MbButtons::RetryCancel), Answer::Cancel);
    // Has to be an ASSERT, as the lines below index the list. It also wants exactly this test's
    // two requests, with none left from earlier ones.
    ASSERT_EQ(askedMessageBoxes().size(), 2u);
    EXPECT_EQ(askedMessageBoxes()[0].text, "Reload?");
    EXPECT_EQ(askedMessageBoxes()[0].caption, "RELOAD TIMER REQUEST");
    EXPECT_EQ(askedMessageBoxes()[0].icon, MbIcon::Question);
}

TEST_F(UiKit, MessageBoxRunsModallyOnTheSurfaceAndReturnsThePressedButton)
{
    PanelSurface surface;
    surface.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // Set before messageBox(), which does not return until a button is pressed; the lambda runs in
    // the event loop of the open box.
    QTimer::singleShot(150, [&] {
        ASSERT_EQ(PanelDialog::running().size(), 1);
        PanelDialog* box = PanelDialog::running().front();
        EXPECT_EQ(box->title(), " Could not execute Explorer Program!");
        EXPECT_TRUE(surface.geometry().contains(box->geometry()));
        // The box's buttons carry their Answer value as control id, so they can be found without
        // knowing the label.
        findControlAs<QPushButton>(box, static_cast<int>(Answer::No))->click();
    });
    const Answer a = messageBox(&surface, "Question?", " Could not execute Explorer Program!", MbButtons::YesNoCancel,
                                MbIcon::Exclamation);
    EXPECT_EQ(a, Answer::No);
    // A 10 ms timer can fire about 15 times in the 150 ms before the click; asking for more than 5
    // leaves room for a slow machine.
    EXPECT_GT(ticks, 5) << "timers keep running during a modal run";
    EXPECT_TRUE(PanelDialog::running().isEmpty());
}

TEST_F(UiKit, ModalOverlayKeepsTouchesFromTheWindowsBehind)
{
    PanelSurface surface;
    surface.show();
    auto* behind = makePushButton(&surface, 7, "behind", QRect(10, 10, 100, 40));
    int behindClicks = 0;
    QObject::connect(behind, &QPushButton::clicked, [&] { ++behindClicks; });
    PanelDialog dialog("DIALOG", QRect(200, 200, 200, 100));
    QTimer::singleShot(100, [&] {
        // The point (50, 30) lies within the button's rectangle, which runs from 10 to 109 across
        // and from 10 to 49 down.
        QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(50, 30));
        // Closes a little later, so a click still on its way would be counted before the dialog
        // ends.
        QTimer::singleShot(50, [&] { dialog.done(5); });
    });
    EXPECT_EQ(dialog.exec(), 5);
    EXPECT_EQ(behindClicks, 0);
    // The same button answers once the dialog is closed, which shows that it was connected and
    // working all along.
    QTest::mouseClick(behind, Qt::LeftButton);
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(UiKit, HandoverPostsFromAnyThreadAndTracksOpenWindows)
{
    PanelSurface surface;
    surface.show();
    WindowRegistry registry;
    auto* chart = new PanelWindow(&surface, " DRYER STATUS CHART", QRect(240, 40, 400, 205), {});
    registry.add(link::WindowId::AverageValues, chart);
    // Being registered is not enough: a window counts as open while it is shown.
    EXPECT_FALSE(registry.isOpen(link::WindowId::AverageValues));
    chart->show();
    int views = 0;
    QtHandover handover(registry, {[&] { ++views; }, {}, {}});

    test::pump(20);
    EXPECT_TRUE(handover.isWindowOpen(link::WindowId::AverageValues));
    chart->hide();
    // Asked straight after hide(), with no turn of the event loop between, so the answer must
    // follow at once.
    EXPECT_FALSE(handover.isWindowOpen(link::WindowId::AverageValues));
    chart->show();

    std::thread linkThread([&] {
        handover.applyView();
        handover.invalidate(link::WindowId::AverageValues, link::Rect {5, 0, 390, 45}, true);
        handover.invalidate(link::WindowId::Graph, std::nullopt, false);  // not registered: ignored
    });
    // After the join the calls have all been made, yet this thread has not run its event loop
    // since, so the view callback must still be waiting. It then runs on this thread, which is why
    // the plain counter needs no lock.
    linkThread.join();
    EXPECT_EQ(views, 0) << "nothing runs on the link thread";
    test::pump(50);
    EXPECT_EQ(views, 1);
}

TEST_F(UiKit, SurfaceGrabIsThePanelSize)
{
    PanelSurface surface;
    surface.show();
    test::pump(10);
    EXPECT_EQ(surface.grab().size(), QSize(640, 480));
}

TEST_F(UiKit, IndicatorsShowWhatTheProgramSetsAndReportTouchesAsClicks)
{
    PanelSurface surface;
    auto* box = makeCheckBox(&surface, 1148, "Single Plenum", QRect(10, 10, 200, 24));
    auto* radio = makeRadio(&surface, 1149, "FULL HEAT", QRect(10, 40, 200, 24));
    int clicks = 0;
    QObject::connect(box, &QCheckBox::clicked, [&] { ++clicks; });
    QObject::connect(radio, &QRadioButton::clicked, [&] { ++clicks; });
    // A click is reported but does not change the mark, unlike in a plain QCheckBox. The state
    // belongs to the program, which sets it with setChecked() as below.
    box->click();
    radio->click();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(radio->isChecked());
    box->setChecked(true);
    radio->setChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(findControlAs<QCheckBox>(&surface, 1148), box);
}
