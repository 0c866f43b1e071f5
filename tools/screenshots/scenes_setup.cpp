// Scenes of the setup screens.

#include "link/field_table.h"
#include "scenes.h"
#include "setup/batch_timers_window.h"
#include "setup/burner_differential_dialog.h"
#include "setup/burner_mode_dialog.h"
#include "setup/calibration_dialogs.h"
#include "setup/diagnostics_dialogs.h"
#include "setup/hardware_setup_dialog.h"
#include "setup/printer_dialogs.h"
#include "setup/system_dialogs.h"
#include "setup/unload_dialogs.h"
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

setup::SetupScreens& setupOf(shell::PanelApp& app) { return app.mainWindow()->setupScreens(); }

// A fixed moment for the clock and information screens.
platform::LocalTime harvestEvening() { return {2024, 10, 14, 1, 19, 42, 7}; }

// The dryer as a technician finds it on a service call: sensors reading,
// a few lights activated, a switch or two on, the air switch test disabled
// on two of three fan/heaters.
void serviceCall(shell::PanelApp& app)
{
    configuredDryer(app);
    auto& s = app.state().shadow;
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(s, f, v); };
    set(FieldId::DryerTypeFlags, 0x80);
    set(FieldId::DryerLengthCode, 6);
    set(FieldId::NumModules, 1);
    set(FieldId::FuelType, 1);
    set(FieldId::LoadSystem, 1);
    set(FieldId::SamplerSettings, 0x80 | 0x20 | 0x08 | 0x04);
    set(FieldId::MaxUnloadRate, 80);
    set(FieldId::MinUnloadRate, 10);
    set(FieldId::PlenumTempManager, 0x80 | (3 << 3) | 3);
    set(FieldId::BurnerMode1, 0x04 | 3);
    set(FieldId::BurnerMode2, 0x04 | 1);
    set(FieldId::BurnerMode3, 0);
    set(FieldId::AirSwitchStatus, 0x20);
    set(FieldId::SwitchLightOutputs2, 0x1C3F);
    set(FieldId::SwitchLightOutputs, 0x0008);
    set(FieldId::MoistureControlType, 0x31);
    set(FieldId::SwitchInputs180, 0x030303);
    set(FieldId::PanelSwitches2, 0x07);
    set(FieldId::MoistureIn, 214);
    set(FieldId::MoistureInTemp, 653);
    set(FieldId::MoistureOut, 152);
    set(FieldId::MoistureOutTemp, 981);
    set(FieldId::WetMoistureOffset, -5);
    set(FieldId::DryMoistureOffset, 3);
    set(FieldId::WetTempOffset, 0);
    set(FieldId::DryTempOffset, -12);
    set(FieldId::BushelCalibration, 96);
    set(FieldId::TotalBushels, 48213LL * 3600);
    set(FieldId::MeterMinSpeedOutput, 32);
    set(FieldId::MeterMaxSpeedOutput, 190);
    set(FieldId::PrinterBinNumber, 7);
    set(FieldId::GrainType, 1);
    set(FieldId::PrinterFlags, 0);
    main(app).setupScreens().setClock(harvestEvening);
}

// A scene of a dialog run over one of the setup menus.
Scene dialogScene(link::WindowId menu, std::function<void(shell::PanelApp&, QWidget*)> open,
                  std::function<void(shell::PanelApp&)> prepare = serviceCall)
{
    return [menu, open, prepare](const auto& data) {
        return panelScene(
            data,
            [menu, prepare](shell::PanelApp& app) {
                prepare(app);
                main(app).command(shell::kCmdSetup);
                if (menu == link::WindowId::ExtendedSetupSelection)
                    press(main(app).window(link::WindowId::SetupSelection), setup::kExtendedSetupButton);
                app.secondTick();
            },
            [menu, open](shell::PanelApp& app) { open(app, main(app).window(menu)); });
    };
}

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
    using W = link::WindowId;
    scenes["unload-parameters"] = dialogScene(W::SetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).unloadParametersDialog()->run(owner);
    });
    scenes["plenum-temp-manager"] = dialogScene(W::SetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).plenumTempManagerDialog()->run(owner);
    });
    scenes["burner-mode"] = dialogScene(W::SetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).burnerModeDialog()->run(owner);
    });
    scenes["moisture-calibration"] = dialogScene(W::SetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).calibrationDialog()->run(owner);
    });
    scenes["hardware-setup"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).hardwareSetupDialog()->run(owner);
    });
    scenes["hardware-setup-fan-only"] = dialogScene(
        W::ExtendedSetupSelection,
        [](shell::PanelApp& app, QWidget* owner) { setupOf(app).hardwareSetupDialog()->run(owner); },
        [](shell::PanelApp& app) {
            serviceCall(app);
            link::writeField(app.state().shadow, FieldId::DryerTypeFlags, 0x24);
            link::writeField(app.state().shadow, FieldId::NumFanHeaters, 2);
        });
    scenes["diagnostics"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).diagnosticsDialog()->run(owner);
    });
    scenes["light-outputs"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).lightOutputsDialog()->run(owner);
    });
    scenes["switch-test"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).switchTestDialog()->run(owner);
    });
    scenes["meter-roll-outputs"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).meterOutputDialog()->run(owner);
    });
    scenes["unload-bushels"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).unloadBushelsDialog()->run(owner);
    });
    scenes["printer-setup"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).printerDialog()->run(owner);
    });
    scenes["sampler-setup"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).samplerDialog()->run(owner);
    });
    scenes["clock"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).clockDialog()->run(owner);
    });
    scenes["user-settings"] = dialogScene(W::ExtendedSetupSelection, [](shell::PanelApp& app, QWidget* owner) {
        setupOf(app).savedSettingsDialog()->run(owner);
    });
    scenes["system-information"] = [](const auto& data) {
        return panelScene(data, serviceCall, [](shell::PanelApp& app) {
            main(app).setupScreens().openSystemInformation(app.mainWindow());
        });
    };
    scenes["release-notes"] = [](const auto& data) {
        return panelScene(data, serviceCall, [](shell::PanelApp& app) {
            main(app).setupScreens().openReleaseNotes(app.mainWindow());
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
