#pragma once
// The screenshot tool's scenes. Each program part adds its own in its own
// file; a scene renders one PNG-sized picture of the panel from canned state.

#include "link/field_table.h"
#include "platform/options.h"

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pelarin::shell {
class PanelApp;
}

namespace pelarin::screenshots {

// Renders the picture; `data` is an empty folder the scene may use as disk,
// USB drive and settings store.
using Scene = std::function<QImage(const std::filesystem::path& data)>;
using SceneTable = std::map<std::string, Scene>;

// A program's disk, USB drive and settings store in folders under `data`
// (the disk made).
platform::ProgramOptions foldersIn(const std::filesystem::path& data);

// A PelarinDryer scene: the panel started without link and timers on folders
// under `data`, `prepare` sets its state; `openModal`, when given, opens a
// modal screen, and the picture is grabbed while it runs (then every dialog
// is closed).
using PanelStep = std::function<void(shell::PanelApp&)>;
QImage panelScene(const std::filesystem::path& data, const PanelStep& prepare, const PanelStep& openModal = {});

// Grabs the panel surface while `openModal` runs a modal screen, then closes
// every running dialog. For programs other than PelarinDryer.
QImage grabWhileModal(QWidget* surface, const std::function<void()>& openModal);

// Writes fields of the panel's picture of the dryer, in this order.
using FieldValues = std::vector<std::pair<link::FieldId, std::int64_t>>;
void setFields(shell::PanelApp& app, const FieldValues& fields);
// A continuous-flow dryer running and unloading: the state most screens are seen in.
void runningDryer(shell::PanelApp& app);
// A night's graph and status-chart records on the disk, the logger on.
void plantLogs(shell::PanelApp& app, const std::filesystem::path& disk);

// A fan/heater's plenum as the panel shows it.
struct Burner {
    int temperature;
    int setpoint;
    std::uint8_t state;   // bit 0 fan, bit 1 firing, bit 2 high fire
    std::uint8_t sensor;  // bit 0 fan shown running, bit 1 burner shown lit
};
inline constexpr std::uint8_t kHighFire = 0x07;
inline constexpr std::uint8_t kLowFire = 0x03;
inline constexpr std::uint8_t kLit = 0x03;
// Fan/heaters 1, 2, ... in the order given.
void burners(shell::PanelApp& app, std::initializer_list<Burner> list);
// Moisture, grain and metering values of a dryer at work, unloading.
void working(shell::PanelApp& app);
// Runs `fastTicks` pace and fast ticks with the events between them.
void settle(shell::PanelApp& app, int fastTicks);

void addMainScenes(SceneTable& scenes);
void addStatusScenes(SceneTable& scenes);
void addLoggingScenes(SceneTable& scenes);
void addWarningsScenes(SceneTable& scenes);
void addSetupScenes(SceneTable& scenes);
void addBootLoaderScenes(SceneTable& scenes);
void addInstallerScenes(SceneTable& scenes);

}  // namespace pelarin::screenshots
