// Scenes of the setup screens.

#include "link/field_table.h"
#include "scenes.h"
#include "setup/batch_timers_window.h"
#include "setup/burner_differential_dialog.h"
#include "setup/drying_mode_dialogs.h"
#include "setup/five_speed_dialog.h"
#include "setup/setup_ids.h"
#include "setup/setup_menus.h"
#include "setup/temp_select_screen.h"
#include "setup/timer_select_screen.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/controls.h"

#include <QAbstractButton>

namespace pelarin::screenshots {

namespace {

using link::FieldId;

// A three-fan/heater continuous-flow dryer with its settings as a season starts.
void configuredDryer(shell::PanelApp& app)
{
    runningDryer(app);
    auto& s = app.state().shadow;
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(s, f, v); };
    set(FieldId::NumFanHeaters, 2);
    set(FieldId::LoadDelayPreset, 2 * 60);
    set(FieldId::OutOfGrainPreset, 8 * 60);
    set(FieldId::FanDelayPreset, 3);
    set(FieldId::CoolDownPreset, 15 * 60);
    set(FieldId::UnloadDelayPreset, 60);
    set(FieldId::PlenumSetpoint1, 180);
    set(FieldId::PlenumSetpoint2, 190);
    set(FieldId::PlenumSetpoint3, 200);
    set(FieldId::GrainTempSetpoint, 105);
    set(FieldId::UnloadMode, 4);
    set(FieldId::ViewAndSelectFlags, 0x30);
    set(FieldId::DryingCriteriaTemp, 150);
    set(FieldId::CenterAdjustMode, 0x80);
    set(FieldId::PanelSwitches2, 0x06);
    set(FieldId::MoistureSetpoint, 155);
    set(FieldId::McSettingsFlags, 5);
    for (int i = 0; i < 4; ++i) app.state().setShadowByte(226 + i, static_cast<std::uint8_t>(std::array {6, 3, 6, 3}[i]));
    for (int i = 0; i < 6; ++i) app.state().setShadowByte(95 + i, 2);
    app.state().panel.previousLoadSeconds = 7 * 60 + 5;
}

// A staged batch dryer, dual-plenum, in its dry phase.
void batchDryer(shell::PanelApp& app)
{
    configuredDryer(app);
    auto& s = app.state().shadow;
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(s, f, v); };
    set(FieldId::NumFanHeaters, 0);
    set(FieldId::DryingMode, 1);
    set(FieldId::UnloadMode, 0x80);
    set(FieldId::DryingCriteriaFlags, 0x30);
    set(FieldId::DryTimer, 42 * 60 + 17);
    set(FieldId::DryTimerPreset, 60 * 60);
    set(FieldId::CoolTimer, 20 * 60);
    set(FieldId::CoolTimerPreset, 20 * 60);
    set(FieldId::UnloadTimer, 10 * 60);
    set(FieldId::UnloadTimerPreset, 10 * 60);
    set(FieldId::StagedBatchTime, 90 * 60);
}

void press(QWidget* window, int id)
{
    if (auto* b = ui::findControlAs<QAbstractButton>(window, id)) b->click();
}

shell::MainWindow& main(shell::PanelApp& app) { return *app.mainWindow(); }

}  // namespace

void addSetupScenes(SceneTable& scenes)
{
    scenes["timers"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            configuredDryer(app);
            main(app).command(shell::kCmdTimers);
        });
    };
    scenes["timer-entry"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdTimers);
            },
            [](shell::PanelApp& app) {
                press(main(app).window(link::WindowId::TimerSelect), setup::kOutOfGrainButton);
            });
    };
    scenes["temperatures"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            configuredDryer(app);
            main(app).command(shell::kCmdTemps);
        });
    };
    scenes["temperature-entry"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdTemps);
            },
            [](shell::PanelApp& app) {
                press(main(app).window(link::WindowId::TempSelect), setup::kPlenum1Button);
            });
    };
    scenes["setup-menu"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            configuredDryer(app);
            main(app).command(shell::kCmdSetup);
        });
    };
    scenes["extended-setup-menu"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            configuredDryer(app);
            link::writeField(app.state().shadow, FieldId::DryingMode, 1);
            main(app).command(shell::kCmdSetup);
            press(main(app).window(link::WindowId::SetupSelection), setup::kExtendedSetupButton);
            app.secondTick();
        });
    };
    scenes["batch-timers"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            batchDryer(app);
            link::writeField(app.state().shadow, FieldId::DryingCriteriaFlags, 0x20);
            main(app).applyView();
        });
    };
    scenes["batch-timers-dual"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            batchDryer(app);
            link::writeField(app.state().shadow, FieldId::DryingCriteriaFlags, 0x22);
            link::writeField(app.state().shadow, FieldId::LoHeatTimer, 25 * 60);
            link::writeField(app.state().shadow, FieldId::LoHeatTimerPreset, 30 * 60);
            main(app).applyView();
        });
    };
    scenes["drying-mode"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdSetup);
            },
            [](shell::PanelApp& app) { press(main(app).window(link::WindowId::SetupSelection), setup::kDryingModeButton); });
    };
    scenes["continuous-flow-setup"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdSetup);
            },
            [](shell::PanelApp& app) { press(main(app).window(link::WindowId::SetupSelection), setup::kMcSetupButton); });
    };
    scenes["staged-batch-setup"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                batchDryer(app);
                main(app).command(shell::kCmdSetup);
            },
            [](shell::PanelApp& app) { press(main(app).window(link::WindowId::SetupSelection), setup::kMcSetupButton); });
    };
    scenes["five-speed-setup"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdSetup);
            },
            [](shell::PanelApp& app) {
                main(app).setupScreens().fiveSpeedDialog()->run(main(app).window(link::WindowId::SetupSelection), 4);
            });
    };
    scenes["burner-differential"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                configuredDryer(app);
                main(app).command(shell::kCmdSetup);
            },
            [](shell::PanelApp& app) {
                main(app).setupScreens().differentialDialog()->run(
                    main(app).window(link::WindowId::ExtendedSetupSelection));
            });
    };
}

}  // namespace pelarin::screenshots
