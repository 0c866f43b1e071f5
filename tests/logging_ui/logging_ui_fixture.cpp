/*
 * Runs a panel app against the test's own planted disk, with modal dialogs and message boxes
 * answered by code instead of a user. SetUp fills the options and installs the responder, but
 * start() builds the app, so log files and settings that must be present at startup are written
 * before it. Results are then read back from grabbed images or from the settings store.
 */
#include "logging_ui_fixture.h"

#include "platform/registry_store.h"
#include "qt_app_fixture.h"

#include <QTimer>
#include <fstream>

namespace pelarin::test {

void LoggingScreens::SetUp()
{
    qtApp();
    options.disk = disk.disk;
    options.usb = disk.usb;
    options.config = disk.root / "config";
    // The hook for a caption runs before the answer is looked up, so it can still change that
    // answer.
    ui::setMessageBoxResponder([this](const ui::MessageBoxRequest& r) {
        const std::string caption = r.caption.toStdString();
        if (auto it = before_.find(caption); it != before_.end() && it->second) it->second();
        if (auto it = answers_.find(caption); it != answers_.end()) return it->second;
        switch (r.buttons) {
        case ui::MbButtons::Ok: return ui::Answer::Ok;
        case ui::MbButtons::YesNo: return ui::Answer::No;
        default: return ui::Answer::Cancel;
        }
    });
}

void LoggingScreens::TearDown()
{
    // The app goes first, while the responder can still answer a box raised during shutdown. The
    // responder captures this fixture, so it must not stay installed.
    app.reset();
    ui::setMessageBoxResponder({});
}

shell::PanelApp& LoggingScreens::start()
{
    app = std::make_unique<shell::PanelApp>(options);
    app->start(false, false);
    pump(10);
    return *app;
}

std::vector<std::string> LoggingScreens::askedCaptions() const
{
    std::vector<std::string> captions;
    for (const auto& r : ui::askedMessageBoxes()) captions.push_back(r.caption.toStdString());
    return captions;
}

void LoggingScreens::whileOpen(const std::function<void()>& open, const std::function<void(ui::PanelDialog&)>& inside)
{
    bool ran = false;
    // Queued before open(), because open() blocks in the dialog's event loop and the timer fires
    // from inside that loop.
    QTimer::singleShot(0, [&] {
        const auto running = ui::PanelDialog::running();
        if (!running.isEmpty()) {
            inside(*running.back());
            ran = true;
        }
        // Whatever `inside` left open closes next (a dialog it ended is gone by then).
        QTimer::singleShot(0, [] {
            for (auto* d : ui::PanelDialog::running()) d->done(0);
        });
    });
    open();
    EXPECT_TRUE(ran) << "no dialog opened";
}

QImage LoggingScreens::drawn(QWidget* client) { return client->grab().toImage().convertToFormat(QImage::Format_RGB32); }

std::optional<std::uint8_t> LoggingScreens::stored(std::string_view name) const
{
    // A store opened anew for each call reads what was persisted, not the app's settings in
    // memory.
    const platform::RegistryStore registry(options.config);
    const auto value = registry.read(platform::RegistryRoot::CurrentUser, "Software\\Korvane\\PelarinDryer", name);
    if (!value || value->empty()) return std::nullopt;
    return value->front();
}

logging::TrendRecord trendRecord(int hour, int minute, std::array<int, 6> words)
{
    logging::TrendRecord r;
    // High byte first: 905 is 0x0389 and is stored as 0x03, 0x89.
    for (std::size_t i = 0; i < words.size(); ++i) {
        r.bytes[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        r.bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i]);
    }
    r.bytes[13] = static_cast<std::uint8_t>(hour);
    r.bytes[14] = static_cast<std::uint8_t>(minute);
    r.bytes[16] = 3;
    r.bytes[17] = 15;
    return r;
}

void writeRecords(const std::filesystem::path& file, const std::vector<logging::TrendRecord>& records)
{
    std::filesystem::create_directories(file.parent_path());
    // Append mode lets a second call extend the same log.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (const auto& r : records)
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
}

}  // namespace pelarin::test
