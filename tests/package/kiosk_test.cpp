// The kiosk as pelarin-panel.service runs it: cage (here on its headless
// back end, drawing in software) with pelarin-session inside, and the panel
// on Qt's Wayland platform. The screen is read back with grim. Runs where
// cage, Xwayland, Qt's Wayland plugin and grim are installed (./run
// package-test installs them); cage refuses to run as root, so as root the
// kiosk runs as the user nobody.

#include "child_process.h"
#include "session.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pelarin::test::binDir;
using pelarin::test::ChildProcess;
using pelarin::test::TempDir;

bool installed(const char* path) { return ::access(path, X_OK) == 0; }

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

std::string comm(pid_t pid)
{
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
}

std::vector<pid_t> panels(pid_t root)
{
    std::vector<pid_t> out;
    for (const pid_t p : pelarin::session::descendants(root))
        if (comm(p) == "PelarinDryer") out.push_back(p);
    return out;
}

class Kiosk : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"/usr/bin/cage", "/usr/bin/Xwayland", "/usr/bin/grim", "/usr/bin/setpriv"})
            if (!installed(tool)) GTEST_SKIP() << tool << " is not installed (./run package-test installs it)";
        if (!fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so") &&
            !fs::exists("/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
            GTEST_SKIP() << "Qt's Wayland platform (qt6-wayland) is not installed";
        if (::geteuid() == 0) {
            asUser_ = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            ::chown(dir_.path().c_str(), 65534, 65534);
        }
        // The programs run from a copy: the build folder may be closed to nobody.
        fs::create_directories(dir_ / "bin");
        for (const char* program : {"PelarinDryer", "pelarin-session"})
            fs::copy_file(binDir() / program, dir_ / "bin" / program);
        for (const char* sub : {"runtime", "disk", "config"}) {
            fs::create_directories(dir_ / sub);
            ::chown((dir_ / sub).c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), ::geteuid() == 0 ? 65534 : ::getegid());
        }
        ::chmod((dir_ / "runtime").c_str(), 0700);
    }

    // The session first: it ends every program of the panel, and cage
    // ends with it. Whatever is left after that is killed.
    void TearDown() override
    {
        if (!kiosk_) return;
        for (const pid_t p : pelarin::session::descendants(kiosk_->pid()))
            if (comm(p) == "pelarin-session") ::kill(p, SIGTERM);
        if (!kiosk_->wait(10s)) {
            for (const pid_t p : pelarin::session::descendants(kiosk_->pid())) ::kill(p, SIGKILL);
            ::kill(kiosk_->pid(), SIGKILL);
            kiosk_->wait(5s);
        }
    }

    std::vector<std::string> env() const
    {
        return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(), "HOME=" + dir_.path().string(),
                "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "QT_QPA_PLATFORM=wayland",
                "PELARIN_PORT=" + (dir_ / "no-port").string(), "PELARIN_DISK=" + (dir_ / "disk").string(),
                "PELARIN_CONFIG=" + (dir_ / "config").string(), "PELARIN_USB=" + (dir_ / "usb").string()};
    }

    // Runs a command as the kiosk's user; its exit code.
    int run(std::vector<std::string> command)
    {
        command.insert(command.begin(), asUser_.begin(), asUser_.end());
        ChildProcess p(command.front(), {command.begin() + 1, command.end()}, env());
        const auto code = p.wait(30s);
        return code ? *code : -1;
    }

    // cage with pelarin-session running `script` (a shell script body).
    void startKiosk(const std::string& script)
    {
        const auto path = dir_ / "first";
        std::ofstream(path) << "#!/bin/sh\n" << script;
        ::chmod(path.c_str(), 0755);
        const std::string cage = "exec /usr/bin/cage -d -- " + (dir_ / "bin" / "pelarin-session").string() +
                                 " --restart-delay 200 " + path.string() + " 2>" + (dir_ / "cage.log").string();
        std::vector<std::string> args(asUser_.begin(), asUser_.end());
        args.insert(args.end(), {"/bin/sh", "-c", cage});
        kiosk_ = std::make_unique<ChildProcess>(args.front(), std::vector<std::string>(args.begin() + 1, args.end()), env());
    }

    // The screen as grim reads it back.
    QImage screen()
    {
        const auto png = dir_ / "screen.png";
        fs::remove(png);
        if (run({"/usr/bin/env", "WAYLAND_DISPLAY=wayland-0", "/usr/bin/grim", png.string()}) != 0) return {};
        return QImage(QString::fromStdString(png.string()));
    }

    // The panel's 640 x 480 surface fills the top left of the screen: its
    // button bar is drawn along the bottom, nothing to the right of it.
    bool panelShown()
    {
        const QImage s = screen();
        if (s.isNull() || s.width() < 640 || s.height() < 480) return false;
        int lit = 0;
        for (int x = 10; x < 630; x += 10) lit += qGray(s.pixel(x, 470)) > 100 ? 1 : 0;
        const bool beyond = s.width() > 700 && qGray(s.pixel(700, 240)) == 0;
        return lit > 50 && (s.width() == 640 || beyond);
    }

    std::string log() const
    {
        std::ifstream in(dir_ / "cage.log");
        std::string text, line;
        while (std::getline(in, line))
            if (line.find("pelarin-session") != std::string::npos) text += line + "\n";
        return text;
    }

    TempDir dir_;
    std::vector<std::string> asUser_;
    std::unique_ptr<ChildProcess> kiosk_;
};

TEST_F(Kiosk, ShowsThePanelAndBringsItBackWhenItEnds)
{
    startKiosk("exec " + (dir_ / "bin" / "PelarinDryer").string() + " --fullscreen\n");
    ASSERT_TRUE(waitFor([&] { return panelShown(); }, 30s)) << log();
    const auto first = panels(kiosk_->pid());
    ASSERT_EQ(first.size(), 1u);

    // A crash: the session starts the panel again.
    ::kill(first.front(), SIGKILL);
    ASSERT_TRUE(waitFor([&] {
        const auto now = panels(kiosk_->pid());
        return now.size() == 1 && now.front() != first.front();
    }, 20s)) << log();
    EXPECT_TRUE(waitFor([&] { return panelShown(); }, 30s)) << log();
    EXPECT_NE(log().find("every program has ended"), std::string::npos) << log();
}

// As the loader and the installer hand over: the first program starts the
// panel detached and ends at once. The panel stays; nothing starts twice.
TEST_F(Kiosk, KeepsADetachedHandOverWithoutStartingAgain)
{
    const auto starts = dir_ / "starts";
    startKiosk("echo start >> " + starts.string() + "\nsetsid " + (dir_ / "bin" / "PelarinDryer").string() +
               " --fullscreen &\nexit 0\n");
    ASSERT_TRUE(waitFor([&] { return panelShown(); }, 30s)) << log();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(panels(kiosk_->pid()).size(), 1u);
    std::ifstream in(starts);
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(log().find("every program has ended"), std::string::npos) << log();
}

}  // namespace
