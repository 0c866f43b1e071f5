// "DAY DATA LOGGER SETUP - 19": opened by the size warning, its used space,
// the logger switch, deleting the log and sending it to the USB drive.

#include "link/command_table.h"
#include "logging/day_log.h"
#include "logging/ui/day_logger_dialog.h"
#include "logging_ui_fixture.h"
#include "qt_app_fixture.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <fstream>

namespace pelarin::test {
namespace {

namespace fs = std::filesystem;
using link::FieldId;
using logging::DayLoggerDialog;

class DayLogger : public LoggingScreens {
protected:
    void plantLog(std::uint64_t records)
    {
        fs::create_directories(disk.dayLog().parent_path());
        std::ofstream out(disk.dayLog(), std::ios::binary);
        for (std::uint64_t i = 0; i < records * 16; ++i) out.put(static_cast<char>(i * 7 % 251));
    }
    void openLogger(const std::function<void(ui::PanelDialog&)>& inside)
    {
        whileOpen([&] { main().openDayLoggerSetup(main().window(link::WindowId::ExtendedSetupSelection)); }, inside);
    }
    static QString usedSpace(ui::PanelDialog& d)
    {
        return ui::findControlAs<QLabel>(&d, DayLoggerDialog::kUsedSpaceText)->text();
    }
    static QAbstractButton* control(ui::PanelDialog& d, int id) { return ui::findControlAs<QAbstractButton>(&d, id); }
    std::vector<fs::path> usbFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(disk.usb)) files.push_back(e.path());
        return files;
    }
};

TEST_F(DayLogger, TheSizeWarningAbove70PercentOpensTheLoggerOnce)
{
    struct Case {
        std::uint64_t size;
        bool warned;
        const char* used;
    } cases[] = {{3722444, false, ""}, {3722445, true, "71 %"}, {5242880, true, "100 %"}};
    for (const auto& c : cases) {
        app.reset();
        fs::create_directories(disk.dayLog().parent_path());
        std::ofstream(disk.dayLog()).close();
        fs::resize_file(disk.dayLog(), c.size);
        start();
        set(FieldId::DataLogEnable, 1);
        set(FieldId::LoadUnloadFlags2, 1);
        answer("DATA LOG FILE SIZE WARNING", ui::Answer::Yes);
        ui::clearAskedMessageBoxes();

        QString used;
        QRect where;
        QTimer::singleShot(50, [&] {
            if (auto* d = DayLoggerDialog::open()) {
                used = usedSpace(*d);
                where = d->geometry();
                d->done(0);
            }
        });
        app->secondTick();  // the first tick samples the long-term log
        pump(150);
        EXPECT_EQ(app->logSampler().state().dayLogUsedPercent, c.size >= 5242880 ? 100 : c.warned ? 71 : 70);
        EXPECT_EQ(askedCaptions().size(), c.warned ? 1u : 0u) << c.size;
        EXPECT_EQ(used.toStdString(), c.used);
        if (!c.warned) continue;
        const auto& asked = ui::askedMessageBoxes().front();
        EXPECT_EQ(asked.text, "Data Logger close to full.  Do you wish to open Data Logger \n Setup Window?");
        EXPECT_EQ(asked.buttons, ui::MbButtons::YesNo);
        EXPECT_EQ(asked.icon, ui::MbIcon::Exclamation);
        // Over the hardware setup menu, centred and 20 pixels above its centre.
        const QRect menu = main().window(link::WindowId::SetupSelection)->geometry();
        EXPECT_NEAR(where.center().x(), menu.center().x(), 1);
        EXPECT_NEAR(where.center().y(), menu.center().y() - 20, 1);

        for (int i = 0; i < 12; ++i) app->secondTick();
        pump(50);
        EXPECT_EQ(askedCaptions().size(), 1u) << "asked once a run";
    }
}

TEST_F(DayLogger, TheUsedSpaceFollowsTheTwelveSecondSample)
{
    fs::create_directories(disk.dayLog().parent_path());
    std::ofstream(disk.dayLog()).close();
    fs::resize_file(disk.dayLog(), 3722444);
    start();
    set(FieldId::DataLogEnable, 1);
    app->secondTick();
    openLogger([&](ui::PanelDialog& d) {
        EXPECT_EQ(d.title(), "DAY DATA LOGGER SETUP - 19");
        EXPECT_EQ(usedSpace(d), "70 %");
        fs::resize_file(disk.dayLog(), 5242880);
        for (int i = 0; i < 12; ++i) app->secondTick();
        EXPECT_EQ(usedSpace(d), "100 %");
    });
}

TEST_F(DayLogger, OnAndOffGoToTheDryerAndTheRadioButtonsFollowIt)
{
    start();
    set(FieldId::DataLogEnable, 0x02);
    const auto pending = [&] { return link::isPending(app->state(), link::CommandId::SetDataLogEnable); };
    openLogger([&](ui::PanelDialog& d) {
        auto* on = control(d, DayLoggerDialog::kOnRadio);
        auto* off = control(d, DayLoggerDialog::kOffRadio);
        EXPECT_FALSE(on->isChecked());
        EXPECT_TRUE(off->isChecked());
        on->click();
        EXPECT_TRUE(pending());
        EXPECT_EQ(link::readField(app->state().request, FieldId::DataLogEnable), 0x03) << "only bit 0 changes";
        EXPECT_TRUE(on->isChecked());
        static_cast<DayLoggerDialog&>(d).refresh();
        EXPECT_TRUE(on->isChecked()) << "shown as asked until the dryer echoes it";

        // The dryer refuses: once the write is over the buttons follow the dryer again.
        const auto command = link::commandIndex(link::CommandId::SetDataLogEnable);
        app->state().clearFlagIf(command, app->state().flagToken(command));
        static_cast<DayLoggerDialog&>(d).refresh();
        EXPECT_TRUE(off->isChecked());

        set(FieldId::DataLogEnable, 0x03);
        off->click();
        EXPECT_EQ(link::readField(app->state().request, FieldId::DataLogEnable), 0x02);
        EXPECT_TRUE(off->isChecked());
    });
}

TEST_F(DayLogger, DeleteAsksFirstAndShowsTheSpaceFreed)
{
    plantLog(1000);
    start();
    app->logSampler().state().dayLogUsedPercent = 12;
    openLogger([&](ui::PanelDialog& d) {
        control(d, DayLoggerDialog::kDeleteButton)->click();
        EXPECT_TRUE(fs::exists(disk.dayLog())) << "No keeps it";
        answer("DELETE?", ui::Answer::Yes);
        control(d, DayLoggerDialog::kDeleteButton)->click();
        EXPECT_FALSE(fs::exists(disk.dayLog()));
        EXPECT_EQ(usedSpace(d), "0 %");
    });
    EXPECT_EQ(askedCaptions(), (std::vector<std::string> {"DELETE?", "DELETE?"}));
    EXPECT_EQ(ui::askedMessageBoxes().front().text, "Delete data log file?");
}

TEST_F(DayLogger, TheCopyOnTheDriveIsTheLogByteForByteAndTheLogGoesOnlyThen)
{
    plantLog(1000);
    const auto original = logging::test::readAll(disk.dayLog());
    fs::create_directories(disk.usb);
    start();
    answer("DATA LOG FILE TO USB FLASH CARD", ui::Answer::Yes);
    answer("DELETE?", ui::Answer::Yes);
    openLogger([&](ui::PanelDialog& d) { control(d, DayLoggerDialog::kSendButton)->click(); });

    const auto files = usbFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.substr(0, 15), "LongTermDataLog");
    EXPECT_EQ(logging::test::readAll(files[0]), original);
    EXPECT_FALSE(fs::exists(disk.dayLog()));
    EXPECT_EQ(askedCaptions(), (std::vector<std::string> {"DATA LOG FILE TO USB FLASH CARD",
                                                         "Successfully copied following file to USB Flash Drive.",
                                                         "DELETE?"}));
    const auto& asked = ui::askedMessageBoxes();
    EXPECT_EQ(asked[0].text.toStdString(), "Copy dryer data log file to usb flash drive as " + name + ".");
    EXPECT_EQ(asked[1].text.toStdString(), name);
}

TEST_F(DayLogger, ALogThatGrewWhileAskingIsKept)
{
    plantLog(1000);
    const auto original = logging::test::readAll(disk.dayLog());
    fs::create_directories(disk.usb);
    start();
    set(FieldId::DataLogEnable, 1);
    set(FieldId::LoadUnloadFlags2, 1);
    app->secondTick();  // the dryer was not unloading before: nothing written yet
    answer("DATA LOG FILE TO USB FLASH CARD", ui::Answer::Yes);
    answer("DELETE?", ui::Answer::Yes);
    // The 12-second sample comes while "Delete old data log file?" is open.
    beforeAnswering("DELETE?", [&] {
        for (int i = 0; i < 12; ++i) app->secondTick();
    });
    openLogger([&](ui::PanelDialog& d) { control(d, DayLoggerDialog::kSendButton)->click(); });

    EXPECT_EQ(logging::test::sizeOf(disk.dayLog()), original.size() + 16) << "the new record is kept";
    ASSERT_EQ(usbFiles().size(), 1u);
    EXPECT_EQ(logging::test::readAll(usbFiles()[0]), original);
    EXPECT_EQ(askedCaptions().back(), "DATA LOG NOT DELETED");
}

TEST_F(DayLogger, WithoutADriveItAsksForOneAndRetries)
{
    plantLog(10);
    start();
    answer("USB FLASH CARD NOT PRESENT", ui::Answer::Retry);
    beforeAnswering("USB FLASH CARD NOT PRESENT", [&] {
        // The second time, the drive is in.
        if (askedCaptions().size() == 2) fs::create_directories(disk.usb);
    });
    openLogger([&](ui::PanelDialog& d) { control(d, DayLoggerDialog::kSendButton)->click(); });
    EXPECT_EQ(askedCaptions(), (std::vector<std::string> {"USB FLASH CARD NOT PRESENT", "USB FLASH CARD NOT PRESENT",
                                                         "DATA LOG FILE TO USB FLASH CARD"}));
    EXPECT_EQ(ui::askedMessageBoxes().front().text, "Please instert flash card into USB port.");
    EXPECT_TRUE(usbFiles().empty()) << "Cancel copies nothing";
    EXPECT_TRUE(fs::exists(disk.dayLog()));
}

}  // namespace
}  // namespace pelarin::test
