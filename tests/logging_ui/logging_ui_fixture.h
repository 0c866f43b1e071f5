#pragma once
// The panel started offscreen without link and timers on a planted disk, for
// the graph, chart and data logger screens; message boxes answered by a
// table, modal dialogs driven from inside their run.

#include "link/field_table.h"
#include "log_test_files.h"
#include "logging/trend_record.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace pelarin::test {

class LoggingScreens : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::PanelApp& start();
    shell::MainWindow& main() { return *app->mainWindow(); }
    void set(link::FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }

    // Answers message boxes by caption (when not listed: the last button);
    // `beforeAnswer` runs first for the caption given.
    void answer(const std::string& caption, ui::Answer a) { answers_[caption] = a; }
    void beforeAnswering(const std::string& caption, std::function<void()> work) { before_[caption] = std::move(work); }
    std::vector<std::string> askedCaptions() const;

    // Runs `open` (which runs a modal dialog); `inside` runs once the dialog
    // is up, then every open dialog is closed.
    void whileOpen(const std::function<void()>& open, const std::function<void(ui::PanelDialog&)>& inside);

    // The client area as drawn now, in its own coordinates.
    static QImage drawn(QWidget* client);

    std::optional<std::uint8_t> stored(std::string_view name) const;

    logging::test::LogDisk disk;
    shell::ProgramOptions options;
    std::unique_ptr<shell::PanelApp> app;

private:
    std::map<std::string, ui::Answer> answers_;
    std::map<std::string, std::function<void()>> before_;
};

// A record with the given 16-bit values at the trace offsets (bytes 0, 2, 4,
// 6, 8, 10) and the time hh:mm on 3/15.
logging::TrendRecord trendRecord(int hour, int minute, std::array<int, 6> words);
void writeRecords(const std::filesystem::path& file, const std::vector<logging::TrendRecord>& records);

}  // namespace pelarin::test
