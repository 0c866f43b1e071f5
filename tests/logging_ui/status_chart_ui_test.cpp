// The status chart on planted short-term logs: its rows, the scroll bar and
// the hold that returns to the newest rows, the data-logger corner, and the
// sample-time dialog with CLEAR TABLE.

#include "logging/log_sampler.h"
#include "logging/short_log.h"
#include "logging/ui/sample_time_dialog.h"
#include "logging/ui/status_chart_window.h"
#include "logging_ui_fixture.h"
#include "qt_app_fixture.h"
#include "platform/registry_store.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollBar>

namespace pelarin::test {
namespace {

namespace fs = std::filesystem;
using link::FieldId;
using logging::SampleTimeDialog;

const char* kOlder = "DATA_LOG_24HR07_03_14_10_00_00.DAT";
const char* kNewer = "DATA_LOG_24HR07_03_15_10_00_00.DAT";

// Sample i has the incoming moisture 10.0 % + i tenths, at 10:00 + i minutes.
logging::TrendRecord sample(int i) { return trendRecord(10 + i / 60, i % 60, {110, 0, 100 + i, 905, 155, 57}); }

// Half-open like range(): samples(14, 20) gives the six records 14 to 19.
std::vector<logging::TrendRecord> samples(int from, int to)
{
    std::vector<logging::TrendRecord> r;
    for (int i = from; i < to; ++i) r.push_back(sample(i));
    return r;
}

// Reads the chart through what it last painted, so rows() and corner() both grab the client area
// before looking at the rows or the description.
class StatusChart : public LoggingScreens {
protected:
    logging::StatusChartWindow& chart() { return *main().statusChart(); }
    // The samples of the rows shown, read back from their incoming moisture.
    std::vector<int> rows()
    {
        drawn(chart().client());
        std::vector<int> shown;
        for (const auto& row : chart().shownRows()) {
            const auto& m = row[2];
            // Undoes the encoding of sample(): "11.2%" becomes 11 * 10 + 2 - 100 = 12. It relies
            // on exactly one decimal digit being shown.
            shown.push_back(std::stoi(m.substr(0, m.find('.'))) * 10 + (m[m.find('.') + 1] - '0') - 100);
        }
        return shown;
    }
    std::vector<int> range(int from, int to)
    {
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    }
    std::string corner()
    {
        drawn(chart().client());
        return chart().accessibleDescription().toStdString();
    }
    void openSampleTime(const std::function<void(ui::PanelDialog&)>& inside)
    {
        whileOpen([&] { chart().sampleTimeButton()->click(); }, inside);
    }
    static void click(ui::PanelDialog& d, int id) { ui::findControlAs<QAbstractButton>(&d, id)->click(); }
    static bool checked(ui::PanelDialog& d, int id) { return ui::findControlAs<QAbstractButton>(&d, id)->isChecked(); }
};

TEST_F(StatusChart, FewerThanNineSamplesAreListedOldestFirstWithoutScrollBar)
{
    writeRecords(disk.shortDir() / kOlder, samples(0, 5));
    start();
    EXPECT_EQ(rows(), range(0, 5));
    EXPECT_FALSE(chart().scrollBar()->isVisible());
    const auto& first = chart().shownRows().front();
    // The columns follow the record's words 0, 2, 4, 3 and 5; word 1 is not shown. Words 0 and 5
    // are whole units, the others tenths, and the 905 in word 3 appears as 90 without its half
    // degree.
    EXPECT_EQ(first, (logging::ChartRow {"10:00AM 3/15", "110\u00B0F", "10.0%", "15.5%", "90\u00B0F", "57 %"}));
}

TEST_F(StatusChart, ScrollingUpHoldsFifteenSecondsThenTheNewestRowsReturn)
{
    // Two files, the newer with a record cut off in the middle of a write.
    writeRecords(disk.shortDir() / kOlder, samples(0, 14));
    logging::test::nextCreationTime();
    writeRecords(disk.shortDir() / kNewer, samples(14, 20));
    // Six whole records take 108 bytes, and the five extra bytes form a partial seventh. It must
    // not count as a row, which leaves 20 samples with 12 to 19 as the newest eight.
    fs::resize_file(disk.shortDir() / kNewer, 6 * 18 + 5);
    start();
    EXPECT_EQ(rows(), range(12, 20));
    QScrollBar* bar = chart().scrollBar();
    EXPECT_TRUE(bar->isVisible());
    // With the first row at sample 12 the bar stands at 13, one more than that index; a single
    // step up gives 12 and first row 11.
    EXPECT_EQ(bar->maximum(), 13);
    EXPECT_EQ(bar->value(), 13);
    EXPECT_EQ(bar->pageStep(), 8);

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(rows(), range(11, 19));
    EXPECT_EQ(bar->value(), 12);
    // The hold is counted in calls of secondTick(), so the test needs no real waiting: 14 calls
    // keep the rows and the 15th releases them.
    for (int i = 0; i < 14; ++i) app->secondTick();
    EXPECT_EQ(rows(), range(11, 19)) << "still held after 14 seconds";
    app->secondTick();
    EXPECT_EQ(rows(), range(12, 20));
    EXPECT_EQ(bar->value(), 13);

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(rows(), range(4, 12));
    // The thumb dragged to the top counts where it is released.
    bar->setSliderDown(true);
    // While the slider is down, moving it must leave the rows alone; they jump to the top only on
    // release, which also starts a full 15 second hold.
    bar->setSliderPosition(0);
    EXPECT_EQ(rows(), range(4, 12));
    bar->setSliderDown(false);
    EXPECT_EQ(rows(), range(0, 8));
    EXPECT_EQ(chart().scroll().holdSeconds(), 15);
    // Two pages of eight are more than the 12 rows left below, so the second one stops at the
    // newest rows and ends the hold.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(rows(), range(12, 20));
    EXPECT_EQ(chart().scroll().holdSeconds(), 0) << "back at the newest rows: no hold";
}

TEST_F(StatusChart, TheCornerSaysOnOnlyWhileLoggingAndUnloading)
{
    start();
    struct Case {
        int dataLogEnable;
        int loadUnloadFlags2;
        int percent;
        const char* said;
    } cases[] = {
        {1, 1, 42, "DATA LOGGER ON 42%"}, {1, 1, 100, "DATA LOGGER ON FULL"}, {0, 1, 42, "DATA LOGGER OFF"},
        {1, 0, 42, "DATA LOGGER OFF"},    {0, 0, 0, "DATA LOGGER OFF"},
    };
    // The percentage matters only when both flags are set, and 100 is worded as FULL instead of a
    // number.
    for (const auto& c : cases) {
        set(FieldId::DataLogEnable, c.dataLogEnable);
        set(FieldId::LoadUnloadFlags2, c.loadUnloadFlags2);
        // Planted straight into the sampler state, so no day log has to be filled to reach a given
        // percentage.
        app->logSampler().state().dayLogUsedPercent = c.percent;
        EXPECT_EQ(corner(), c.said);
    }
    // "ON" in blue, "OFF" in dark red (antialiased).
    auto has = [](const QImage& image, QRgb colour) {
        // Only the strip holding the ON or OFF word is searched. The tolerance of 40 per channel
        // cannot confuse the two colours, whose red channels are 150 apart and blue ones 255.
        for (int y = 0; y < 33; ++y)
            for (int x = 362; x < 392; ++x)
                if (std::abs(qRed(image.pixel(x, y)) - qRed(colour)) < 40 &&
                    std::abs(qGreen(image.pixel(x, y)) - qGreen(colour)) < 40 &&
                    std::abs(qBlue(image.pixel(x, y)) - qBlue(colour)) < 40)
                    return true;
        return false;
    };
    // The last case above left both flags at 0, so the corner reads OFF here without further
    // setup.
    EXPECT_TRUE(has(drawn(chart().client()), qRgb(150, 0, 0)));
    set(FieldId::DataLogEnable, 1);
    set(FieldId::LoadUnloadFlags2, 1);
    EXPECT_TRUE(has(drawn(chart().client()), qRgb(0, 0, 255)));
}

TEST_F(StatusChart, MetricUnitsShowDegreesCelsius)
{
    writeRecords(disk.shortDir() / kOlder, {trendRecord(13, 5, {212, 0, 185, 2120, 152, 60})});
    start();
    app->state().panel.metricUnits.store(1);
    // Called only for its repaint, since the units were switched after start(); the returned
    // samples are not needed.
    rows();
    // Both temperatures are 212 F, stored once as 212 and once in tenths as 2120, so both convert
    // to 100 C. The one-digit hour is padded with a space.
    EXPECT_EQ(chart().shownRows().front(),
              (logging::ChartRow {" 1:05PM 3/15", "100\u00B0C", "18.5%", "15.2%", "100\u00B0C", "60 %"}));
}

TEST_F(StatusChart, TheSampleTimeDialogSetsStoresAndRestartsTheSampling)
{
    start();
    auto* button = chart().sampleTimeButton();
    EXPECT_EQ(button->accessibleName(), "SAMPLE TIME 10 Min");
    auto& sampler = app->logSampler().state();
    // A countdown well above zero makes the restart visible: it must be 0 once the dialog has been
    // accepted.
    sampler.shortSampleCountdown = 300;
    openSampleTime([&](ui::PanelDialog& d) {
        EXPECT_EQ(d.title(), "Select Data Log Sample Time - 35");
        EXPECT_TRUE(checked(d, SampleTimeDialog::kTimeRadios[2]));
        click(d, SampleTimeDialog::kTimeKeys[0]);
        // The key changes the running sampler before ACCEPT is clicked; the stored value and the
        // countdown are checked after the dialog closes.
        EXPECT_EQ(sampler.shortLogSampleMinutes, 1) << "at once";
        EXPECT_TRUE(checked(d, SampleTimeDialog::kTimeRadios[0]));
        EXPECT_FALSE(checked(d, SampleTimeDialog::kTimeRadios[2]));
        click(d, SampleTimeDialog::kAcceptButton);
    });
    EXPECT_EQ(stored("TEMP_DATA_LOG_SAMPLE_TIME"), 1);
    EXPECT_EQ(sampler.shortSampleCountdown, 0);
    EXPECT_EQ(button->accessibleName(), "SAMPLE TIME 1 Min");
    EXPECT_EQ(button->text(), "SAMPLE TIME\n1 Min");

    // The next unloading tick writes a record.
    set(FieldId::LoadUnloadFlags2, 1);
    // With the countdown at 0 one tick is enough, and as no log was planted the count must be
    // exactly 1.
    app->secondTick();
    EXPECT_EQ(logging::ShortLogRecordCount(app->logSampler().paths()), 1u);
}

TEST_F(StatusChart, AnUnofferedSampleTimeBecomesFiveMinutes)
{
    // Written before start(), because the app takes the sample time from the store while starting.
    platform::RegistryStore(options.config).write(platform::RegistryRoot::CurrentUser, "Software\\Korvane\\PelarinDryer",
                                                  "TEMP_DATA_LOG_SAMPLE_TIME", {7});
    start();
    // The odd value is used as loaded; it is replaced only when the dialog opens, which selects
    // and stores 5 before any key is pressed.
    EXPECT_EQ(app->logSampler().state().shortLogSampleMinutes, 7);
    openSampleTime([&](ui::PanelDialog& d) {
        EXPECT_TRUE(checked(d, SampleTimeDialog::kTimeRadios[1]));
        EXPECT_EQ(stored("TEMP_DATA_LOG_SAMPLE_TIME"), 5);
    });
    EXPECT_EQ(app->logSampler().state().shortLogSampleMinutes, 5);
}

TEST_F(StatusChart, ClearTableAsksFirst)
{
    writeRecords(disk.shortDir() / kOlder, samples(0, 12));
    start();
    EXPECT_EQ(rows().size(), 8u);

    openSampleTime([&](ui::PanelDialog& d) { click(d, SampleTimeDialog::kClearTableButton); });
    // No answer is registered yet, so the fixture's default for a Yes/No box applies, which is No.
    EXPECT_EQ(askedCaptions(), std::vector<std::string> {"DELETE SHORT TERM DATA-LOG FILES!"});
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty()) << "the dialog closes";
    EXPECT_EQ(rows().size(), 8u) << "No keeps the table";

    answer("DELETE SHORT TERM DATA-LOG FILES!", ui::Answer::Yes);
    openSampleTime([&](ui::PanelDialog& d) { click(d, SampleTimeDialog::kClearTableButton); });
    // With Yes the 12 planted samples are gone, and the scroll bar goes with them.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(chart().scrollBar()->isVisible());
}

}  // namespace
}  // namespace pelarin::test
