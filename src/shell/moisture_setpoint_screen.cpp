/*
 * Shows the discharge moisture setpoint in a modal screen and lets the operator type a new one on
 * a second modal keypad. While the screen is open, a timer keeps copying the data model's view
 * into the field and the note. Opening the keypad suspends that copying through a shared flag, and
 * each key press writes the typed digits into the same field instead. ACCEPT queues the value for
 * the dryer; any other way out drops it. Either way the display then returns to what the model
 * reports.
 */
#include "shell/moisture_setpoint_screen.h"

#include "link/field_table.h"
#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/key_grid.h"
#include "ui/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace pelarin::shell {

namespace {

using ui::dluRect;

// The screen's template: 125 × 113 dialog units (System 8).
constexpr QSize kScreenClient(ui::dluX(125), ui::dluY(113));
// The keypad: the panel's one key grid with DELETE and ACCEPT in its
// function column, a margin of 7 units round it.
constexpr QPoint kGridOrigin(7, 7);
constexpr QSize kKeypadClient(ui::dluX(ui::keygrid::kBlockWidth + 2 * 7), ui::dluY(ui::keygrid::kBlockHeight + 2 * 7));
constexpr int kDeleteRow = 0;
constexpr int kAcceptRow = 3;  // beside 0
constexpr int kRefreshMs = 175;

const QColor kBackground(192, 192, 192);

// The frame counts on both sides and the caption once, in height only. Dialog rectangles are outer
// ones, while the layouts above are client sizes.
QSize outerOf(QSize client)
{
    return {client.width() + 2 * ui::PanelWindow::kFrame,
            client.height() + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight};
}

// The keypad's control id of a digit.
int digitKey(unsigned digit)
{
    // Indexed by the digit itself, because the ids follow the key layout: digit 7 gives 1157 and
    // digit 0 gives 1166. There is no range check, so the caller must pass 0 to 9.
    static constexpr int kIds[10] {kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4,
                                   kKeypad5, kKeypad6, kKeypad7, kKeypad8, kKeypad9};
    return kIds[digit];
}

class KeypadDialog : public ui::PanelDialog {
public:
    KeypadDialog(MoistureKeypad& keypad, std::function<void()> typed)
        : ui::PanelDialog(kMoistureKeypadTitle, QRect(QPoint(0, 0), outerOf(kKeypadClient))),
          keypad_(keypad), typed_(std::move(typed))
    {
        namespace kg = ui::keygrid;
        for (int row = 0; row < kg::kRows; ++row) {
            for (int column = 0; column < kg::kColumns; ++column) {
                const char* label = kg::kDigits[row][column];
                // A null label marks a grid cell without a digit key.
                if (!label) continue;
                const auto digit = static_cast<unsigned>(label[0] - '0');
                key(digitKey(digit), label, kg::digitKey(kGridOrigin, row, column), [this, digit] {
                    // The keypad value changes first, since the callback reads it back for
                    // display.
                    keypad_.digit(digit);
                    typed_();
                });
            }
        }
        key(kKeypadDelete, "DELETE", kg::functionKey(kGridOrigin, kDeleteRow), [this] {
            keypad_.erase();
            typed_();
        });
        key(kKeypadAccept, "ACCEPT", kg::functionKey(kGridOrigin, kAcceptRow), [this] { accept(); });
    }

    void paintClient(QPainter& p, const QRect& dirty) override { p.fillRect(dirty, kBackground); }

private:
    void key(int id, const char* text, QRect geometry, std::function<void()> pressed)
    {
        QPushButton* b = ui::makePushButton(client(), id, text, geometry);
        b->setFont(ui::fontByHeight(id == kKeypadDelete || id == kKeypadAccept ? 18 : 26, 700));
        QObject::connect(b, &QPushButton::clicked, b, std::move(pressed));
    }

    void accept()
    {
        // A refused value leaves the dialog open with the typed digits kept, so the operator can
        // correct them.
        if (!keypad_.acceptable()) {
            ui::messageBox(this, QString::fromStdString(outOfRangeText()), QString::fromUtf8(kOutOfRangeCaption.data()),
                           ui::MbButtons::Ok, ui::MbIcon::Exclamation);
            return;
        }
        done(kKeypadAccept);
    }

    // Owned by the caller, and must outlive this dialog.
    MoistureKeypad& keypad_;
    std::function<void()> typed_;
};

}  // namespace

MoistureSetpointScreen::MoistureSetpointScreen(link::DryerState& state)
    : ui::PanelDialog(kMoistureScreenTitle, QRect(QPoint(0, 0), outerOf(kScreenClient))), state_(state)
{
    field_ = ui::makeEdit(client(), kMoistureField, dluRect(42, 17, 40, 14));
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(ui::fontByHeight(17, 700));
    field_->setTextMargins(0, 0, 0, 0);
    field_->setStyleSheet("padding: 0px;");
    field_->setAccessibleName("MOISTURE SETPOINT");

    note_ = ui::makeStatic(client(), kMoistureNote, {}, QRect(4, ui::dluY(33), kScreenClient.width() - 8, 20), Qt::AlignCenter);
    note_->setFont(ui::fontByHeight(14, 700));
    note_->setStyleSheet("color: rgb(0, 0, 160);");

    auto* modifyKey = ui::makePushButton(client(), kMoistureModify, "MODIFY SETPOINT", dluRect(16, 45, 94, 27));
    modifyKey->setFont(ui::fontByHeight(15, 700));
    modifyKey->setStyleSheet("padding: 2px;");
    QObject::connect(modifyKey, &QPushButton::clicked, modifyKey, [this] { modify(); });
    auto* exit = ui::makePushButton(client(), kMoistureExit, "EXIT", dluRect(16, 79, 94, 27));
    QObject::connect(exit, &QPushButton::clicked, exit, [this] { done(kMoistureExit); });

    refreshTimer_.setInterval(kRefreshMs);
    QObject::connect(&refreshTimer_, &QTimer::timeout, client(), [this] { refresh(); });
}

void MoistureSetpointScreen::run(ui::PanelWindow* owner)
{
    // A second call during the nested event loop of exec() does nothing.
    if (isRunning()) return;
    // Centred on the owner's client area and moved 200 to the right, and
    // clear of the keypad at the top-left corner so the typed value stays
    // in view.
    const QSize outer = outerOf(kScreenClient);
    const QSize area = owner ? owner->clientRect().size() : QSize();
    const int keypadRight = outerOf(kKeypadClient).width() + 6;
    // With an area 800 wide and a screen 300 wide, centring gives 250 and the shift 450; the
    // keypad's edge wins only if it lies further right. Without an owner the centred part is 0.
    const int x = std::max(std::max(0, (area.width() - outer.width()) / 2) + 200, keypadRight);
    const int y = std::max(0, (area.height() - outer.height()) / 2);
    setGeometry(QRect(QPoint(x, y), outer));
    setOwner(owner);
    typing_ = false;
    refresh();
    refreshTimer_.start();
    exec();
    refreshTimer_.stop();
}

void MoistureSetpointScreen::modify()
{
    MoistureKeypad keypad(static_cast<std::uint16_t>(link::readShadowField(state_, link::FieldId::MoistureSetpoint)));
    // Set before the keypad opens: the refresh timer keeps firing in its nested loop and would
    // overwrite the typed digits.
    typing_ = true;
    KeypadDialog dialog(keypad, [this, &keypad] {
        field_->setText(QString::fromStdString(keypad.display()));
        note_->clear();
    });
    dialog.setOwner(this);
    const int result = dialog.exec();
    // Must be cleared before refresh(), which otherwise returns at once and leaves the typed text
    // standing.
    typing_ = false;
    if (result == kKeypadAccept) queueMoistureSetpoint(state_, keypad.value());
    refresh();
}

void MoistureSetpointScreen::refresh()
{
    if (typing_) return;
    const MoistureScreenView view = moistureScreenView(state_);
    const QString field = QString::fromStdString(view.field);
    // Text is set only when it differs, so an unchanged tick leaves the widgets alone.
    if (field_->text() != field) field_->setText(field);
    const QString note = QString::fromUtf8(view.note.data(), static_cast<qsizetype>(view.note.size()));
    if (note_->text() != note) {
        note_->setText(note);
        note_->setAccessibleName(note);
    }
}

}  // namespace pelarin::shell
