/*
 * Puts a panel program into a canned state and takes its picture. panelScene creates the program
 * on folders of its own, starts it, lets the scene's `prepare` step write state, and then grabs
 * the window, through grabWhileModal if a modal screen is to be shown. The state helpers all end
 * in setFields, which writes straight into the shadow copy of the dryer's fields, so no dryer is
 * needed.
 */
#include "link/field_table.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QTimer>

namespace pelarin::screenshots {

void setFields(shell::PanelApp& app, const FieldValues& fields)
{
    // Written in list order: if a field is given twice, the later value stays.
    for (const auto& [field, value] : fields) link::writeField(app.state().shadow, field, value);
}

void burners(shell::PanelApp& app, std::initializer_list<Burner> list)
{
    // Fan/heaters count from 1, and plenumField turns the first one's field and n into the nth
    // one's. The number of fan/heaters is not set here; that is up to the caller.
    int n = 1;
    for (const Burner& b : list) {
        setFields(app, {{link::plenumField(link::FieldId::PlenumTemp1, n), b.temperature},
                  {link::plenumField(link::FieldId::PlenumSetpoint1, n), b.setpoint},
                  {link::plenumField(link::FieldId::BurnerState1, n), b.state},
                  {link::plenumField(link::FieldId::BurnerSensor1, n), b.sensor}});
        ++n;
    }
}

// Moisture, grain and metering values of a dryer at work.
void working(shell::PanelApp& app)
{
    setFields(app, {{link::FieldId::DryerModeFlags, 0xC0},  // started, automatic
              {link::FieldId::MoistureIn, 221},
              {link::FieldId::MoistureOut, 154},
              {link::FieldId::MoistureSetpoint, 155},
              {link::FieldId::MoistureOutTemp, 1032},
              {link::FieldId::GrainTempA, 98},
              {link::FieldId::GrainTempB, 96},
              {link::FieldId::GrainTempC, 101},
              {link::FieldId::GrainTempSetpoint, 110},
              {link::FieldId::UpperSetpoint, 220},
              {link::FieldId::LowerSetpoint, 180},
              {link::FieldId::MeterRollRpm, 784},
              {link::FieldId::BushelsPerHour, 1180},
              {link::FieldId::TotalBushels, 123456LL * 3600},
              {link::FieldId::MeterRollSpeedPercent, 52},
              {link::FieldId::MeterRollSpeedTenths, 5},
              {link::FieldId::MeterSpeedMode, 1},
              {link::FieldId::SamplerSettings, 0x80},
              {link::FieldId::SamplerState, 0x02},
              {link::FieldId::LoadUnloadFlags, 0xE0},  // not loading, unloading
              {link::FieldId::LoadUnloadFlags2, 0x01},
              {link::FieldId::MotorFlags, 0x08},       // metering rolls turning
              {link::FieldId::DryerTypeFlags, 0x80}});
}

void runningDryer(shell::PanelApp& app)
{
    // The general values go in first, then those special to this state; a scene can call setFields
    // afterwards to change single ones.
    working(app);
    setFields(app, {{link::FieldId::DryingMode, 0},
                    {link::FieldId::NumFanHeaters, 1},
                    {link::FieldId::UnloadMode, 0x83},  // VARIABLE, automatic
                    {link::FieldId::UnloadAutoManual, 3}});
    burners(app, {{201, 200, kHighFire, kLit}, {186, 190, kLowFire, kLit}});
    // Comes last, once all fields are written, so that the view is applied to the complete state.
    app.mainWindow()->applyView();
}

void settle(shell::PanelApp& app, int fastTicks)
{
    // Ticks by hand, with no waiting between rounds, so the outcome depends on the count and not
    // on elapsed time.
    for (int i = 0; i < fastTicks; ++i) {
        app.paceTick();
        app.fastTick();
        QCoreApplication::processEvents();
    }
}

QImage grabWhileModal(QWidget* surface, const std::function<void()>& openModal)
{
    QImage image;
    // The screen is modal: grab from inside its loop, then close everything open.
    QTimer::singleShot(150, surface, [&] {
        // Grabbed before the dialogs are closed, or they would be missing from the picture.
        image = surface->grab().toImage();
        // Ending the dialogs ends their loops, which lets the blocked openModal() below return.
        for (auto* d : ui::PanelDialog::running()) d->done(0);
    });
    openModal();
    // A screen that opened nothing modal is grabbed as it stands.
    if (image.isNull()) image = surface->grab().toImage();
    return image;
}

platform::ProgramOptions foldersIn(const std::filesystem::path& data)
{
    platform::ProgramOptions options;
    options.disk = data / "disk";
    options.usb = data / "usb";
    options.config = data / "config";
    // Only the disk folder is made; the other two are just paths. This overload throws when it
    // fails.
    std::filesystem::create_directories(options.disk);
    return options;
}

QImage panelScene(const std::filesystem::path& data, const PanelStep& prepare, const PanelStep& openModal)
{
    shell::PanelApp app(foldersIn(data));
    app.start(false, false);
    // Runs after start(), so that the scene's values are not overwritten by the start-up.
    if (prepare) prepare(app);
    // Handles events queued by the preparation before the picture is taken.
    QCoreApplication::processEvents();
    if (!openModal) return app.mainWindow()->grab();
    return grabWhileModal(app.mainWindow(), [&] { openModal(app); });
}

}  // namespace pelarin::screenshots
