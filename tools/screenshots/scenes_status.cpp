// Scenes of the status screens: the main screen of dryers a customer would
// recognise, each in a typical moment of its work.

#include "link/field_table.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"

#include <initializer_list>
#include <utility>

namespace pelarin::screenshots {

namespace {

using link::FieldId;
using link::plenumField;

// Captures `data` by value, unlike the other scenes here, because the setup callback itself needs
// the path: plantLogs is pointed at the "disk" directory below it.
QImage continuousFlow(const std::filesystem::path& data)
{
    return panelScene(data, [data](shell::PanelApp& app) {
        working(app);
        // These writes come after working(), so where both touch a field the value given here
        // wins. The modes marked automatic in this file all carry 0x80 on top of the mode number:
        // 0x83 is 0x80 plus 3.
        setFields(app, {{FieldId::NumFanHeaters, 1},
                  {FieldId::UnloadMode, 0x83},  // VARIABLE, automatic
                  {FieldId::UnloadAutoManual, 3}});
        // One row per burner. NumFanHeaters is a code and not this count: 1 goes with two rows
        // here, 0 with one row in the batch scene.
        burners(app, {{201, 200, kHighFire, kLit}, {186, 190, kLowFire, kLit}});
        plantLogs(app, data / "disk");
        // Applied only once fields and burners are written, so that the view is built from this
        // scene's values and not from those working() left.
        app.mainWindow()->applyView();
        settle(app, 5);
    });
}

QImage batch(const std::filesystem::path& data)
{
    return panelScene(data, [](shell::PanelApp& app) {
        working(app);
        // The load, unload and motor flags are written out even where they are zero, so that
        // nothing set by working() shows through in a dryer that is only drying.
        setFields(app, {{FieldId::DryingMode, 1},
                  {FieldId::DryingCriteriaFlags, 0x30},  // TIME and TEMP criteria
                  {FieldId::NumFanHeaters, 0},
                  {FieldId::UnloadMode, 0x81},
                  {FieldId::BatchCount, 27},
                  {FieldId::MoistureTrend247, 218},
                  {FieldId::MoistureTrend249, 151},
                  {FieldId::LoadUnloadFlags, 0xA0},  // drying: neither loading nor unloading
                  {FieldId::LoadUnloadFlags2, 0},
                  {FieldId::MotorFlags, 0}});
        burners(app, {{178, 180, kHighFire, kLit}});
        app.mainWindow()->applyView();
        settle(app, 4);
    });
}

QImage twoModuleTower(const std::filesystem::path& data)
{
    return panelScene(data, [](shell::PanelApp& app) {
        working(app);
        // NumModules is one less than the number of modules, so 1 means two. The timers are
        // written as minutes times 60: the load timer is 400 and the preset 900, which leaves
        // loading short of the out-of-grain limit.
        setFields(app, {{FieldId::NumModules, 1},
                  {FieldId::NumFanHeaters, 3},
                  {FieldId::UnloadMode, 0x84},  // 5 SPEED, automatic
                  {FieldId::CenterAdjustMode, 0x80},
                  {FieldId::UnloadSpeedStep, 3},
                  {FieldId::LoadUnloadFlags, 0x60},  // loading while unloading
                  {FieldId::LoadStatusFlags, 0x01},
                  {FieldId::LoadTimer, 6 * 60 + 40},
                  {FieldId::OutOfGrainPreset, 15 * 60}});
        burners(app, {{214, 210, kHighFire, kLit},
                      {206, 210, kLowFire, kLit},
                      {199, 200, kLowFire, kLit},
                      {201, 200, kHighFire, kLit}});
        app.mainWindow()->applyView();
        settle(app, 6);
    });
}

QImage threeModuleTower(const std::filesystem::path& data)
{
    return panelScene(data, [](shell::PanelApp& app) {
        working(app);
        setFields(app, {{FieldId::NumModules, 2},
                  {FieldId::NumFanHeaters, 4},
                  {FieldId::UnloadMode, 0x81},  // TEMP, automatic
                  {FieldId::CenterAdjustMode, 0x08},
                  {FieldId::GrainTempSelect, 1}});
        // Six rows for a NumFanHeaters of 4, so the row count can't be worked out by adding one to
        // the field. The last row passes plain 0x01 values, which a change to kLowFire or kLit
        // would not reach.
        burners(app, {{221, 220, kHighFire, kLit},
                      {219, 220, kLowFire, kLit},
                      {200, 200, kLowFire, kLit},
                      {203, 200, kHighFire, kLit},
                      {181, 180, kLowFire, kLit},
                      {176, 180, 0x01, 0x01}});
        app.mainWindow()->applyView();
        settle(app, 5);
    });
}

QImage binDryer(const std::filesystem::path& data)
{
    return panelScene(data, [](shell::PanelApp& app) {
        working(app);
        setFields(app, {{FieldId::DryerTypeFlags, 0x20},  // bin dryer, single plenum
                  {FieldId::NumFanHeaters, 0},
                  {FieldId::UnloadMode, 0x81},
                  {FieldId::MeterRollRpm, 1275},
                  {FieldId::DryerPicBytes168, 0x0408}});
        burners(app, {{141, 140, kHighFire, kLit}});
        app.mainWindow()->applyView();
        settle(app, 5);
    });
}

}  // namespace

// Stores the functions without running them; a scene is built when its entry is called with a data
// directory. Keys must be unique across the table, as assigning to an existing one replaces its
// scene.
void addStatusScenes(SceneTable& scenes)
{
    scenes["status-continuous-flow"] = continuousFlow;
    scenes["status-batch"] = batch;
    scenes["status-two-module-tower"] = twoModuleTower;
    scenes["status-three-module-tower"] = threeModuleTower;
    scenes["status-bin-dryer"] = binDryer;
}

}  // namespace pelarin::screenshots
