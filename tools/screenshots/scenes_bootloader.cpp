// Scenes of the bootloader screens: BootLoader on its own surface, its loader
// talking to dryer-sim's node network in this process.

#include "bootloader/ui/bootloader_app.h"
#include "bootloader/ui/loader_window.h"
#include "bootloader/ui/scan_dialog.h"
#include "bootloader/ui/select_dialog.h"
#include "bootloader/ui/splash_dialog.h"
#include "bootloader/ui/upload_dialog.h"
#include "bootloader/ui/warning_list_dialog.h"
#include "demo_set.h"
#include "frame_splitter.h"
#include "loader_network.h"
#include "scenes.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>
#include <sstream>

namespace pelarin::screenshots {

namespace {

// The loader's port, answered at once by a simulated node network.
class NetworkPort : public bootloader::LoaderPort {
public:
    // Keeps a reference only, so the network must outlive the port.
    explicit NetworkPort(dryersim::LoaderNetwork& network) : network_(network) {}

    // Hands over the oldest queued answer bytes and never waits: with ten pending and a count of
    // four it returns 4 and leaves six for the next call. An empty queue gives 0.
    std::size_t read(std::uint8_t* buffer, std::size_t count) override
    {
        std::size_t n = 0;
        for (; n < count && !pending_.empty(); ++n) {
            buffer[n] = pending_.front();
            pending_.pop_front();
        }
        return n;
    }
    // Cuts the written bytes into frames and queues the network's answers before returning, so the
    // next read can already fetch them. One write may complete several frames, hence the loop; a
    // frame that gets no answer adds nothing.
    bool write(const std::uint8_t* data, std::size_t count) override
    {
        splitter_.feed(data, count);
        while (auto frame = splitter_.next()) {
            if (auto answer = network_.answer(frame->bytes)) pending_.insert(pending_.end(), answer->begin(), answer->end());
        }
        return true;
    }
    // Drops answers not yet read. Bytes already fed to the splitter are left alone.
    void purge() override { pending_.clear(); }

private:
    dryersim::LoaderNetwork& network_;
    dryersim::FrameSplitter splitter_;
    std::deque<std::uint8_t> pending_;
};

// A loader on folders under `data` with the standard network plus a second
// Fan/Heater set to address 3, one set on the disk and a decoy of an older set.
struct LoaderScene {
    explicit LoaderScene(const std::filesystem::path& data)
        : network(dryersim::defaultLoaderNodes(), data / "flash"), port(network), app(foldersIn(data))
    {
        demoset::SetOptions set;
        set.disk = data / "disk";
        set.name = "VAV_IROVO_D014";
        std::string error;
        demoset::writeSet(set, error);
        set.name = "VAV_IROVO_D021";
        demoset::writeSet(set, error);
        std::ostringstream out;
        // The extra node joins before the port is attached, so the loader cannot send anything to
        // the network without it.
        network.handle({"loader", "node", "add", "9", "fhi", "2", "105"}, out);
        app.start({false, false, false});
        // The loader gets a plain pointer to the member, which stays owned by this struct.
        app.loader().attachPort(&port);
        QCoreApplication::processEvents();
    }

    // Steps the app by hand, so a scene advances by a known number of ticks and not by elapsed
    // time.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) app.tick();
    }
    // Runs a scan without its dialog. The four ticks must fall between BeginScan and EndScan, and
    // the session is told last.
    void scan()
    {
        app.loader().BeginScan();
        ticks(4);
        app.loader().EndScan();
        app.session().scanStarted();
    }
    // Accepts a selection of one set directly, in place of the select dialog.
    void choose(const std::string& set)
    {
        bootloader::SetSelection selection;
        selection.setSets({set});
        app.session().accept(selection);
    }

    // The order of these three members matters: the port is built on the network, and the app,
    // destroyed first, is gone before the port its loader points to.
    dryersim::LoaderNetwork network;
    NetworkPort port;
    bootloader::ui::BootLoaderApp app;
};

}  // namespace

void addBootLoaderScenes(SceneTable& scenes)
{
    // A plain screen needs no modal loop: pending events are processed, then the surface is
    // grabbed.
    scenes["bootloader-main"] = [](const auto& data) {
        LoaderScene s(data);
        s.scan();
        s.choose("VAV_IROVO_D021");
        s.app.refreshButtons();
        QCoreApplication::processEvents();
        return s.app.surface()->grab();
    };
    scenes["bootloader-splash"] = [](const auto& data) {
        LoaderScene s(data);
        // The opening call is passed as a function because exec does not return until the dialog
        // ends, so the picture has to be taken while it runs.
        return grabWhileModal(s.app.surface(), [&] { s.app.splashDialog()->exec(); });
    };
    scenes["bootloader-scan"] = [](const auto& data) {
        LoaderScene s(data);
        s.app.loader().SetStartReason("CONFLICTING_FH_ADDRESS");
        std::ostringstream out;
        s.network.handle({"loader", "node", "add", "3", "fh", "2", "105"}, out);
        // The loader's timer, faster than its 50 ms: the scan is done when the picture is taken.
        QTimer timer;
        // The ticks come from the dialog's own event loop, so the scan moves on while run blocks.
        // The timer is declared after the scene and so stops before the app it ticks is destroyed.
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] { s.app.tick(); });
        timer.start(5);
        return grabWhileModal(s.app.surface(), [&] { s.app.scanDialog()->run(); });
    };
    scenes["bootloader-select"] = [](const auto& data) {
        LoaderScene s(data);
        s.scan();
        return grabWhileModal(s.app.surface(), [&] { s.app.selectDialog()->run(); });
    };
    scenes["bootloader-warnings"] = [](const auto& data) {
        LoaderScene s(data);
        s.scan();
        // Both files go after the set was written and scanned but before it is chosen; the folder
        // itself stays, so the set can still be selected.
        std::filesystem::remove(data / "disk" / "VAV_IROVO_D021" / "MC.HEX");
        std::filesystem::remove(data / "disk" / "VAV_IROVO_D021" / "FH.HEX");
        s.choose("VAV_IROVO_D021");
        return grabWhileModal(s.app.surface(), [&] { s.app.warningDialog()->run(s.app.loader().missingFileWarnings()); });
    };
    scenes["bootloader-upload"] = [](const auto& data) {
        // Mid-run: the Display I/O done, the first Fan/Heater being written.
        LoaderScene s(data);
        s.scan();
        s.choose("VAV_IROVO_D021");
        s.app.refreshButtons();
        s.app.loader().StartUpload();
        // The cap ends the loop if the wanted state never comes. At 50 ms a tick, 20000 ticks
        // stand for 1000 seconds of loader time.
        for (int i = 0; i < 20000; ++i) {
            s.app.tick();
            const auto share = s.app.loader().uploadProgress();
            // The progress may be absent, so it is tested before it is read. Exactly 60.0 goes on,
            // anything above stops.
            if (s.app.loader().nodeInProgress() == 2 && share && *share > 60.0) break;
        }
        return grabWhileModal(s.app.surface(), [&] { s.app.uploadDialog()->run(); });
    };
    // A Display I/O that refuses its erase fourteen times: seven at the fast
    // pace, seven at the original pace, given up; the log's last words.
    const auto refusedRun = [](LoaderScene& s) {
        std::ostringstream out;
        // The refusals are set up before the upload starts, so that its first erase already meets
        // them.
        s.network.handle({"loader", "refuse", "erase", "14"}, out);
        s.scan();
        s.choose("VAV_IROVO_D021");
        s.app.refreshButtons();
        s.app.loader().StartUpload();
        // Ticks until the loader reports that the upload has ended, with the same cap as above.
        for (int i = 0; i < 20000 && s.app.loader().uploadRunning(); ++i) s.app.tick();
    };
    // The helper is captured by copy, since the scene runs after this function and its locals are
    // gone.
    scenes["bootloader-upload-given-up"] = [refusedRun](const auto& data) {
        LoaderScene s(data);
        refusedRun(s);
        return grabWhileModal(s.app.surface(), [&] { s.app.uploadDialog()->run(); });
    };
    scenes["bootloader-exit-anyway"] = [refusedRun](const auto& data) {
        LoaderScene s(data);
        refusedRun(s);
        // Without a question the text is empty and the box still opens, so the scene yields a
        // picture either way.
        const auto text = s.app.session().exitQuestion().value_or("");
        // The title is converted from its pointer and length, so the conversion does not look for
        // a terminating zero.
        return grabWhileModal(s.app.surface(), [&] {
            ui::messageBox(s.app.mainWindow(), QString::fromStdString(text),
                           QString::fromUtf8(bootloader::kExitAnywayTitle.data(),
                                             static_cast<qsizetype>(bootloader::kExitAnywayTitle.size())),
                           ui::MbButtons::YesNo, ui::MbIcon::Exclamation);
        });
    };
}

}  // namespace pelarin::screenshots
