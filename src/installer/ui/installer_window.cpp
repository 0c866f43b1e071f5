/*
 * Builds the installer's main window: a painted frame with a menu bar and four picture buttons,
 * wired to the callbacks handed in through InstallerCommands. The constructor lays everything out
 * once, from fixed pixel positions and the kButtons table. File > Exit and the window system's
 * close both reach closeEvent, where mayClose can refuse; the EXIT TO WINDOWS button only runs its
 * own callback.
 */
#include "installer/ui/installer_window.h"

#include "installer/installer_texts.h"
#include "installer/ui/installer_ids.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>

namespace pelarin::installer {

namespace {

// The background picture's own gradient, continued round it.
constexpr QColor kClientTop(38, 55, 76);
constexpr QColor kClientColour(18, 27, 39);
// Leaves the top 40 pixels to the gradient: the menu bar covers 26 of them and a 14-pixel strip
// shows below it.
constexpr QPoint kBackgroundAt(0, 40);
constexpr int kMenuHeight = 26;

struct ButtonSpec {
    int id;
    const char* text;
    int y;
    int up;
    int down;
    // Names the callback instead of holding it, so the table can be constexpr; a click resolves it
    // against the window's commands_.
    std::function<void()> InstallerCommands::*command;
};

// Picture buttons 250 × 60 at x = 350 of the client area.
constexpr ButtonSpec kButtons[] {
    {kStartDryerButton, "START DRYER", 75, kStartDryerUp, kStartDryerDown, &InstallerCommands::startDryer},
    {kBootLoaderButton, "BOOTLOADER", 200, kBootLoaderUp, kBootLoaderDown, &InstallerCommands::bootLoader},
    {kCopyFromUsbButton, "COPY FROM USB", 275, kCopyFromUsbUp, kCopyFromUsbDown, &InstallerCommands::copyFromUsb},
    {kExitToWindowsButton, "EXIT TO WINDOWS", 350, kExitToWindowsUp, kExitToWindowsDown,
     &InstallerCommands::exitToWindows},
};

class Frame : public ui::PanelWindow {
public:
    using PanelWindow::PanelWindow;

    void paintClient(QPainter& p, const QRect& dirty) override
    {
        // Spans the full client height rather than dirty, so a partial repaint gives a row the
        // same colour as a full one.
        QLinearGradient g(0, 0, 0, clientRect().height());
        g.setColorAt(0, kClientTop);
        g.setColorAt(1, kClientColour);
        p.fillRect(dirty, g);
        p.drawPixmap(kBackgroundAt, ui::picture(kBackgroundPicture));
    }
};

}  // namespace

InstallerWindow::InstallerWindow(InstallerCommands commands) : commands_(std::move(commands))
{
    const QString title = QString::fromUtf8(texts::kMainTitle.data(), texts::kMainTitle.size());
    setWindowTitle(title);
    setObjectName("COPYPELARINFILES");
    frame_ = new Frame(this, title, rect(), {true, true, kClientColour});
    QWidget* client = frame_->client();
    // What the background picture says, for those who cannot see it.
    frame_->setAccessibleDescription(
        "Installs a dryer program set from the USB flash drive on the dryer's hard disk. 1: Insert the USB flash drive "
        "in the slot behind the display. 2: Press COPY FROM USB and copy the dryer program set. 3: Press BOOTLOADER to "
        "program the boards, or START DRYER.");

    menuBar_ = new QMenuBar(client);
    // Keeps the bar inside the client area on platforms with a global menu bar, where the geometry
    // and style below would not apply.
    menuBar_->setNativeMenuBar(false);
    menuBar_->setGeometry(0, 0, client->width(), kMenuHeight);
    menuBar_->setFont(ui::fontByHeight(17, 400));
    menuBar_->setStyleSheet(
        "QMenuBar { background: #d8dde5; color: #101010; border-bottom: 1px solid #8a94a2; }"
        "QMenuBar::item { padding: 4px 12px; background: transparent; }"
        "QMenuBar::item:selected { background: #1b3f80; color: white; }"
        "QMenu { background: #f2f4f7; color: #101010; border: 1px solid #505050; }"
        "QMenu::item { padding: 8px 28px 8px 16px; }"
        "QMenu::item:selected { background: #1b3f80; color: white; }");
    QMenu* file = menuBar_->addMenu("&File");
    QObject::connect(file->addAction("E&xit"), &QAction::triggered, this, [this] { close(); });
    QMenu* help = menuBar_->addMenu("&Help");
    QObject::connect(help->addAction("&About"), &QAction::triggered, this, [this] {
        if (commands_.about) commands_.about();
    });

    for (const auto& b : kButtons) {
        auto* button = new ui::PictureButton(client, b.id, b.text, QRect(350, b.y, 250, 60), b.up, b.down);
        // Copies the member pointer, as b ends with the loop. Calling an empty std::function
        // throws, hence the test.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, command = b.command] {
            if (commands_.*command) (commands_.*command)();
        });
    }
}

ui::PictureButton* InstallerWindow::button(int id) const
{
    // The cast is unchecked, so id must be one of the four in kButtons.
    return static_cast<ui::PictureButton*>(ui::findControl(frame_, id));
}

void InstallerWindow::closeEvent(QCloseEvent* event)
{
    // With no mayClose set, the window closes without asking.
    if (commands_.mayClose && !commands_.mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace pelarin::installer
