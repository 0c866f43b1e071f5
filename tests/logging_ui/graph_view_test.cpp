// The graph view on planted graph logs: where the traces lie, the scales of
// 1 to 8 hours, scrolling back to the end of the log, the trace buttons and
// the setup dialog with what they keep in the settings store.

#include "logging/graph_log.h"
#include "logging/ui/graph_setup_dialog.h"
#include "logging/ui/graph_window.h"
#include "logging_ui_fixture.h"
#include "qt_app_fixture.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QScrollBar>

namespace pelarin::test {
namespace {

namespace fs = std::filesystem;
using link::FieldId;
using logging::GraphSetupDialog;
using logging::kGraphTraces;

constexpr QRgb kMoistInTrace = qRgb(0, 255, 0);
constexpr QRgb kGrainTrace = qRgb(255, 255, 0);
const char* kOlder = "GRAPH_DATA_LOG_24HR07_03_14_10_00_00.DAT";
const char* kNewer = "GRAPH_DATA_LOG_24HR07_03_15_10_00_00.DAT";

// Text is antialiased: its core pixels are within a few steps of its colour.
bool nearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 && std::abs(qBlue(a) - qBlue(b)) < 12;
}

class GraphView : public LoggingScreens {
protected:
    logging::GraphWindow& graph() { return *main().graph(); }
    const logging::GraphData& data() { return graph().drawing()->graph(); }
    void showGraph()
    {
        set(FieldId::ViewAndSelectFlags, 0x40);
        main().applyView();
        pump(10);
    }
    // Paints the plot now and gives what it shows.
    QImage plot() { return drawn(graph().drawing()->client()); }
    // The texts under the plot: "first [scroll] | middle | last".
    std::string timeLabels()
    {
        plot();
        return graph().drawing()->accessibleDescription().toStdString();
    }
    void press(int id)
    {
        auto* b = ui::findControlAs<QAbstractButton>(&graph(), id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    void chooseScale(int scale)
    {
        whileOpen([&] { press(logging::kGraphSetupButton); },
                  [&](ui::PanelDialog& d) {
                      EXPECT_EQ(d.title(), "GRAPH SETUP - 25");
                      ui::findControlAs<QAbstractButton>(&d, GraphSetupDialog::kScaleKeys[static_cast<std::size_t>(scale)])->click();
                      ui::findControlAs<QAbstractButton>(&d, GraphSetupDialog::kAcceptButton)->click();
                  });
    }
    void scrollBack(int times)
    {
        for (int i = 0; i < times; ++i) graph().scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
};

TEST_F(GraphView, TracesLieAtTheRowsOfTheirScaleAndStayInsideThePlot)
{
    // Incoming moisture 15.3 % then 17.1 %: step 10, grid 15.0 % to 19.0 %.
    // Grain temperature 49 F then 146 F: the step grows to 30 from base 25, so
    // 146 F lies one pixel above the top grid line.
    std::vector<logging::TrendRecord> records;
    for (int i = 0; i < 360; ++i) {
        const bool later = i >= 180;
        records.push_back(trendRecord(10, i / 6, {later ? 146 : 49, 0, later ? 171 : 153, 0, 0, 0}));
    }
    writeRecords(disk.graphDir() / kOlder, records);
    start();
    showGraph();
    press(kGraphTraces[0].controlId);
    press(kGraphTraces[4].controlId);
    EXPECT_EQ(stored("GRAPH_TRACES_ON_OFF"), 0x11);
    EXPECT_TRUE(graph().traceButton(0)->isChecked());
    EXPECT_EQ(graph().traceButton(0)->shownPicture(), 229);
    EXPECT_EQ(graph().traceButton(1)->shownPicture(), 232);

    QImage image = plot();
    // 153 scales to 13 (y 171), 171 to 94 (y 90).
    EXPECT_EQ(image.pixel(5 + 90, 184 - 13), kMoistInTrace);
    EXPECT_EQ(image.pixel(5 + 270, 184 - 94), kMoistInTrace);
    EXPECT_EQ(data().trace(0).labels, (std::array<std::string, 5> {"15.0%", "16.0%", "17.0%", "18.0%", "19.0%"}));
    // 49 F scales to 36 (y 148); 146 F would be y 3, above the plot.
    EXPECT_EQ(data().trace(4).scale.base, 25);
    EXPECT_EQ(data().trace(4).scale.step, 30);
    EXPECT_EQ(image.pixel(5 + 90, 184 - 36), kGrainTrace);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_NE(image.pixel(x, y), kGrainTrace) << x << "," << y;
    bool reachesTop = false;
    for (int x = 180; x < 190; ++x) reachesTop |= image.pixel(x, 4) == kGrainTrace;
    EXPECT_TRUE(reachesTop) << "the rise is drawn up to the top grid line";

    // The value labels are drawn in the label colour (antialiased), in their cells.
    auto colourIn = [&](QRect cell, QRgb colour) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (nearColour(image.pixel(x, y), colour)) return true;
        return false;
    };
    EXPECT_TRUE(colourIn(QRect(6, 170, 33, 15), qRgb(0, 200, 0)));
    EXPECT_TRUE(colourIn(QRect(310, 5, 27, 15), qRgb(200, 200, 0)));
    EXPECT_FALSE(colourIn(QRect(60, 5, 30, 15), qRgb(0, 200, 200))) << "outgoing moisture is off";

    press(kGraphTraces[0].controlId);
    EXPECT_EQ(stored("GRAPH_TRACES_ON_OFF"), 0x10);
    image = plot();
    EXPECT_NE(image.pixel(5 + 270, 184 - 94), kMoistInTrace);
}

TEST_F(GraphView, OneToEightHoursAreChosenInTheSetupDialogAndKept)
{
    // A full day: record i carries i and the time i minutes after midnight.
    logging::test::writeSequence(disk.graphDir() / kOlder, 8640, 0, 8640, 0);
    start();
    showGraph();
    EXPECT_EQ(timeLabels(), "6:00PM [-0 HR] | 9:00PM 3/15 | 11:59PM");

    struct Case {
        int scale;
        const char* labels;
        int firstValue;
        int lastValue;
    } cases[] = {
        {1, "12:00PM [-0 HR] | 6:00PM 3/15 | 11:59PM", 7920, 8638},  // (8638 + 8639) / 2
        {2, "12:00AM [-0 HR] | 12:00PM 3/15 | 11:59PM", 7201, 8637},
        {3, "12:00AM [-0 HR] | 12:00AM 3/15 | 11:59PM", 5763, 8635},
        {0, "6:00PM [-0 HR] | 9:00PM 3/15 | 11:59PM", 8280, 8639},
    };
    for (const auto& c : cases) {
        chooseScale(c.scale);
        EXPECT_EQ(app->settings().graphScale, c.scale);
        EXPECT_EQ(stored("GRAPH_HORIZONTAL_SCALE"), c.scale);
        EXPECT_EQ(timeLabels(), c.labels) << c.scale;
        EXPECT_EQ(data().trace(0).values[0], c.firstValue) << c.scale;
        EXPECT_EQ(data().trace(0).values[359], c.lastValue) << c.scale;
    }
}

TEST_F(GraphView, TheSetupDialogOpensOnTheCurrentScaleAndOnlyAcceptKeepsAChoice)
{
    start();
    app->settings().graphScale = 2;
    whileOpen([&] { press(logging::kGraphSetupButton); },
              [&](ui::PanelDialog& d) {
                  auto radio = [&](int i) {
                      return ui::findControlAs<QAbstractButton>(&d, GraphSetupDialog::kScaleRadios[static_cast<std::size_t>(i)]);
                  };
                  EXPECT_TRUE(radio(2)->isChecked());
                  ui::findControlAs<QAbstractButton>(&d, GraphSetupDialog::kScaleKeys[3])->click();
                  EXPECT_TRUE(radio(3)->isChecked());
                  EXPECT_FALSE(radio(2)->isChecked());
                  d.update();
                  pump(20);  // a repaint does not put the radio buttons back
                  EXPECT_TRUE(radio(3)->isChecked());
              });
    EXPECT_EQ(app->settings().graphScale, 2) << "closed without ACCEPT/EXIT";
    EXPECT_FALSE(stored("GRAPH_HORIZONTAL_SCALE"));
}

TEST_F(GraphView, LessThanAnHourShowsTheEndAndCannotScroll)
{
    logging::test::writeSequence(disk.graphDir() / kOlder, 100, 1000, 1100, 0);
    start();
    showGraph();
    EXPECT_EQ(timeLabels(), "12:00AM [END] | 12:00AM 0/00 | 6:19PM") << "zero records to the left";
    EXPECT_EQ(graph().scrollBar()->maximum(), 0);
    scrollBack(1);
    EXPECT_EQ(data().scrollHours(), 0);
    EXPECT_EQ(data().trace(0).values[259], 0);
    EXPECT_EQ(data().trace(0).values[260], 1000);
}

TEST_F(GraphView, ScrollingBackReachesTheEndAtTwentyFourHoursAndComesForward)
{
    logging::test::makeSparse(disk.graphDir() / kOlder, logging::kGraphFileFull);
    logging::test::nextCreationTime();
    logging::test::makeSparse(disk.graphDir() / kNewer, 2 * logging::kGraphHourBytes);
    start();
    showGraph();
    EXPECT_EQ(graph().scrollBar()->maximum(), 24);
    EXPECT_EQ(graph().scrollBar()->value(), 24) << "the thumb at the right end";

    auto label = [&] {
        const auto labels = timeLabels();
        return labels.substr(labels.find('['), labels.find(']') - labels.find('[') + 1);
    };
    scrollBack(1);
    EXPECT_EQ(label(), "[-1 HR]");
    EXPECT_EQ(graph().scrollBar()->value(), 23);
    scrollBack(23);
    EXPECT_EQ(label(), "[END]");
    scrollBack(1);
    EXPECT_EQ(label(), "[-25 HR]");
    scrollBack(1);
    EXPECT_EQ(label(), "[-25 HR]") << "no further than the oldest full window";
    graph().scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(label(), "[END]");
    graph().scrollBar()->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(data().scrollHours(), 24) << "dragging the thumb does nothing";
}

TEST_F(GraphView, ATornLastRecordShiftsNothingAndAnAppendRepaintsTheOpenGraph)
{
    logging::test::writeSequence(disk.graphDir() / kOlder, 360, 1000, 1360, 0);
    fs::resize_file(disk.graphDir() / kOlder, 360 * 18 + 7);  // cut off in the middle of a write
    start();
    showGraph();
    plot();
    EXPECT_EQ(data().trace(0).values[0], 1000);
    EXPECT_EQ(data().trace(0).values[359], 1359);
    EXPECT_EQ(timeLabels(), "4:40PM [-0 HR] | 7:40PM 3/15 | 10:39PM");

    // The logger appends while unloading and repaints the open graph.
    set(FieldId::LoadUnloadFlags2, 0x01);
    set(FieldId::MoistureIn, 1360);
    for (int i = 0; i < 11; ++i) app->secondTick();
    pump(20);
    EXPECT_EQ(data().trace(0).values[359], 1360);
    EXPECT_EQ(data().trace(0).values[0], 1001);
}

}  // namespace
}  // namespace pelarin::test
