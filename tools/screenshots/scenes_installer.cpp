// Scenes of the installer screens.

#include "demo_sets.h"
#include "installer/ui/installer_app.h"
#include "installer/ui/installer_dialogs.h"
#include "installer/ui/installer_ids.h"
#include "scenes.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>

namespace pelarin::screenshots {

namespace {

// Removes the pause in copying and polls the log every 10 ms, so the copy scene reaches its
// finished state well within the time grabWhen allows.
installer::InstallerSettings quickCopy()
{
    installer::InstallerSettings settings;
    settings.copyPause = std::chrono::milliseconds(0);
    settings.logPollMs = 10;
    return settings;
}

// Grabs the panel once `ready` says so (checked every 20 ms, for at most 20 s),
// then closes every running dialog.
QImage grabWhen(QWidget* surface, const std::function<bool()>& ready, const std::function<void()>& openModal)
{
    // Stays null until the picture is taken, and so also serves as the flag that the work is done.
    QImage image;
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, surface, [&] {
        // The timer keeps firing while the dialogs close; a second grab would replace the good
        // picture with one of a closing screen.
        if (!image.isNull()) return;
        // Waiting time is counted in polls, 1000 of them making 20000 ms. On reaching that, the
        // picture is taken as things stand, so a condition that never holds cannot hang the run.
        if (!ready() && (waited += 20) < 20000) return;
        image = surface->grab().toImage();
        // Ending the dialogs lets openModal return.
        for (auto* d : ui::PanelDialog::running()) d->done(0);
    });
    poll.start(20);
    // Blocks while a dialog is up; the poll timer fires from that dialog's event loop, so it must
    // be started first.
    openModal();
    // Covers an openModal that returned before any poll took the picture.
    if (image.isNull()) image = surface->grab().toImage();
    return image;
}

// Takes the last entry of the running list, or null when no dialog is up.
ui::PanelDialog* topDialog()
{
    const auto running = ui::PanelDialog::running();
    return running.isEmpty() ? nullptr : running.back();
}

}  // namespace

void addInstallerScenes(SceneTable& scenes)
{
    scenes["installer-main"] = [](const auto& data) {
        installer::InstallerApp app(foldersIn(data));
        app.start(false);
        QCoreApplication::processEvents();
        return app.window()->grab();
    };
    scenes["installer-several-sets"] = [](const auto& data) {
        const auto options = foldersIn(data);
        demousb::makeDemoSets(options.usb, "/nonexistent");
        installer::InstallerApp app(options);
        app.start(false);
        return grabWhileModal(app.window(), [&] { app.copyFromUsb(); });
    };
    scenes["installer-search"] = [](const auto& data) {
        installer::InstallerApp app(foldersIn(data));
        app.start(false);
        // The responder answers for the user and outlives the scene, so it is cleared again below;
        // otherwise later scenes would inherit the Yes.
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Yes; });
        const QImage image = grabWhen(
            app.window(),
            [&] {
                // 34 seconds into the search.
                if (app.search().ticks() < 34) app.searchTick();
                // The condition also drives the search: each poll adds one tick, so 34 ticks take
                // about 680 ms instead of 34 seconds.
                return app.search().ticks() >= 34;
            },
            [&] { app.copyFromUsb(); });
        ui::setMessageBoxResponder({});
        return image;
    };
    scenes["installer-select"] = [](const auto& data) {
        const auto options = foldersIn(data);
        demousb::makeDemoSets(options.usb, "/nonexistent");
        // A further folder on the stick, named like a set but empty.
        std::filesystem::create_directory(options.usb / "VAV_IROVO_D1A0");
        installer::InstallerApp app(options);
        app.start(false);
        // The No steers copyFromUsb away from the path that the copy scene takes with Yes.
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::No; });
        const QImage image = grabWhileModal(app.window(), [&] { app.copyFromUsb(); });
        ui::setMessageBoxResponder({});
        return image;
    };
    scenes["installer-copy-log"] = [](const auto& data) {
        const auto options = foldersIn(data);
        demousb::makeDemoSets(options.usb, "/nonexistent");
        installer::InstallerApp app(options, quickCopy());
        app.start(false);
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Yes; });
        const QImage image = grabWhen(
            app.window(),
            [] {
                // Early polls may find no dialog, or one without this button, so both are checked.
                // An enabled OK button is the sign to take the picture.
                auto* ok = topDialog() ? ui::findControlAs<QAbstractButton>(topDialog(), installer::kCopyOk) : nullptr;
                return ok && ok->isEnabled();
            },
            [&] { app.copyFromUsb(); });
        ui::setMessageBoxResponder({});
        return image;
    };
    scenes["installer-about"] = [](const auto& data) {
        installer::InstallerApp app(foldersIn(data));
        app.start(false);
        return grabWhileModal(app.window(), [&] { app.about(); });
    };
}

}  // namespace pelarin::screenshots
