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
    for (const auto& [field, value] : fields) link::writeField(app.state().shadow, field, value);
}

void runningDryer(shell::PanelApp& app) { setFields(app, {{link::FieldId::DryingMode, 0}, {link::FieldId::LoadUnloadFlags2, 0x01}}); }

void settle(shell::PanelApp& app, int fastTicks)
{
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
        image = surface->grab().toImage();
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
    std::filesystem::create_directories(options.disk);
    return options;
}

QImage panelScene(const std::filesystem::path& data, const PanelStep& prepare, const PanelStep& openModal)
{
    shell::PanelApp app(foldersIn(data));
    app.start(false, false);
    if (prepare) prepare(app);
    QCoreApplication::processEvents();
    if (!openModal) return app.mainWindow()->grab();
    return grabWhileModal(app.mainWindow(), [&] { openModal(app); });
}

}  // namespace pelarin::screenshots
