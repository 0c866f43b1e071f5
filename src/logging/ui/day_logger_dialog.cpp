/*
 * Turns clicks in a modal dialog into writes to the dryer's logging field and into delete and send
 * actions on the log. The state sits in two byte tables in ctx_.state: shadow holds what the dryer
 * has, request what was asked for. setLogging queues a write built on request, and refresh picks
 * the table to show. Delete and send both end in afterChange, which resets the used space when the
 * log was deleted. run keeps g_open pointing at the dialog, so refreshOpen can update it from
 * outside.
 */
#include "logging/ui/day_logger_dialog.h"

#include "link/command_table.h"
#include "link/field_table.h"
#include "logging/day_log.h"
#include "logging/day_logger.h"
#include "logging/ui/dialog_layout.h"
#include "logging/ui/panel_asker.h"
#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace pelarin::logging {

namespace {

using link::CommandId;
using link::FieldId;
using ui::dluRect;

// Client 280 × 178 dialog units: the logger group and the used space side by
// side, then the two wide keys and EXIT.
constexpr QSize kClient(280, 178);
constexpr int kLift = 20;
constexpr int kGroup = 1066;
constexpr int kUsedLabel = 1067;
constexpr int kWideKeyWidth = kClient.width() - 2 * layout::kMargin;

// Set by run alone, so open and refreshOpen do not find a dialog that was constructed directly.
QPointer<DayLoggerDialog> g_open;

// Returns the whole byte, not just the switch in bit 0, so that setLogging can carry the other
// bits over.
std::uint8_t dataLogEnable(const link::ByteTable& table)
{
    return static_cast<std::uint8_t>(link::readField(table, FieldId::DataLogEnable));
}

}  // namespace

DayLoggerDialog::DayLoggerDialog(LoggingContext context, QRect owner)
    : ui::PanelDialog("DAY DATA LOGGER SETUP - 19", layout::centredOn(owner, kClient, kLift)), ctx_(std::move(context))
{
    using namespace layout;
    ui::makeGroupBox(client(), kGroup, "Data Logger", dluRect(kMargin, kGroupTop, kKeyWidth + 2 * kMargin, kGroupCaption + 2 * kPitch));
    on_ = ui::makeRadio(client(), kOnRadio, "ON", dluRect(2 * kMargin, kGroupTop + kGroupCaption, kKeyWidth, kKeyHeight));
    off_ = ui::makeRadio(client(), kOffRadio, "OFF",
                         dluRect(2 * kMargin, kGroupTop + kGroupCaption + kPitch, kKeyWidth, kKeyHeight));
    for (QRadioButton* r : {on_, off_}) r->setFont(ui::fontByHeight(20, 700));
    QObject::connect(on_, &QAbstractButton::clicked, this, [this] { setLogging(true); });
    QObject::connect(off_, &QAbstractButton::clicked, this, [this] { setLogging(false); });

    // The group ends at 6 + 108 = 114 units and one margin follows, so sideX is 96 + 24 = 120; 280
    // - 120 - 6 leaves 154 units for the used space.
    const int sideX = kKeyWidth + 4 * kMargin;
    const int sideWidth = kClient.width() - sideX - kMargin;
    auto* label = ui::makeStatic(client(), kUsedLabel, "Used Space:",
                                 dluRect(sideX, kGroupTop + kGroupCaption, sideWidth, kKeyHeight / 2), Qt::AlignLeft | Qt::AlignBottom);
    label->setFont(ui::fontByHeight(18, 700));
    used_ = ui::makeStatic(client(), kUsedSpaceText, "",
                           dluRect(sideX, kGroupTop + kGroupCaption + kKeyHeight / 2, sideWidth, kKeyHeight + kPitch / 2),
                           Qt::AlignLeft | Qt::AlignVCenter);
    used_->setFont(ui::fontByHeight(34, 700));
    used_->setStyleSheet("color: #0a2a6a;");

    // One margin below the group box. The sum repeats the group's top and height, so a change to
    // either must be made here too.
    const int wideTop = kGroupTop + kGroupCaption + 2 * kPitch + kMargin;
    auto* del = layout::makeKey(client(), kDeleteButton, "DELETE DATA LOG FILE",
                                   dluRect(kMargin, wideTop, kWideKeyWidth, kKeyHeight));
    auto* send = layout::makeKey(client(), kSendButton, "SEND DATA LOG FILES TO USB FLASH CARD",
                                    dluRect(kMargin, wideTop + kPitch, kWideKeyWidth, kKeyHeight));
    auto* exit = layout::makeKey(client(), kExitButton, "EXIT",
                                    dluRect(kClient.width() - kMargin - kKeyWidth, wideTop + 2 * kPitch, kKeyWidth, kKeyHeight));
    QObject::connect(del, &QPushButton::clicked, this, [this] { deleteLog(); });
    QObject::connect(send, &QPushButton::clicked, this, [this] { sendToUsb(); });
    QObject::connect(exit, &QPushButton::clicked, this, [this] { done(kExitButton); });

    // The request starts from what the dryer holds, so only bit 0 changes.
    link::writeField(ctx_.state.request, FieldId::DataLogEnable, dataLogEnable(ctx_.state.shadow));
    // Comes last because it writes to on_, off_ and used_, which must exist by then.
    refresh();
}

DayLoggerDialog::~DayLoggerDialog()
{
    // The check keeps another instance's destruction from hiding the open dialog. QPointer alone
    // would turn null later, in the base class destructors.
    if (g_open == this) g_open = nullptr;
}

// The dialog lives in this call's stack frame, so a pointer from open is good only until run
// returns.
int DayLoggerDialog::run(const LoggingContext& context, QWidget* owner)
{
    if (g_open) return 0;  // already open: the operator is in it
    // Without an owner the dialog is centred on a 640 × 480 area.
    const QRect ownerRect = owner ? owner->geometry() : QRect(0, 0, 640, 480);
    DayLoggerDialog dialog(context, ownerRect);
    dialog.setOwner(owner);
    g_open = &dialog;
    // The result is the value passed to done, kExitButton after EXIT.
    return dialog.exec();
}

DayLoggerDialog* DayLoggerDialog::open() { return g_open.data(); }

void DayLoggerDialog::refreshOpen()
{
    if (g_open) g_open->refresh();
}

void DayLoggerDialog::refresh()
{
    // A change on its way to the dryer shows as asked until the dryer echoes it.
    const auto& table = link::isPending(ctx_.state, CommandId::SetDataLogEnable) ? ctx_.state.request : ctx_.state.shadow;
    // Only bit 0 decides: 0x06 shows OFF and 0x07 shows ON.
    const bool on = (dataLogEnable(table) & 0x01) != 0;
    // setChecked does not emit clicked, so a refresh cannot queue a write through setLogging.
    on_->setChecked(on);
    off_->setChecked(!on);
    // The second percent sign has no digit after it, so arg leaves it as text: 42 gives "42 %".
    used_->setText(QString("%1 %").arg(ctx_.sampler.state().dayLogUsedPercent));
    used_->setAccessibleName("Used Space: " + used_->text());
}

void DayLoggerDialog::setLogging(bool on)
{
    // Starts from the request so that the bits above bit 0 survive: 0x06 becomes 0x07 for ON, and
    // 0x07 becomes 0x06 for OFF.
    const std::uint8_t request = dataLogEnable(ctx_.state.request);
    const auto value = static_cast<std::uint8_t>(on ? request | 0x01 : request & ~0x01);
    link::queueWrite(ctx_.state, CommandId::SetDataLogEnable, value);
    on_->setChecked(on);
    off_->setChecked(!on);
}

void DayLoggerDialog::afterChange(bool logDeleted)
{
    // The file is gone: nothing is used until the next sample starts a new one.
    if (logDeleted) ctx_.sampler.state().dayLogUsedPercent = dayLogUsedPercent(0);
    refresh();
}

void DayLoggerDialog::deleteLog()
{
    afterChange(deleteDayLog(ctx_.paths, panelAsker(this)) == DayLoggerChange::LogDeleted);
}

// Sending can also end with the log deleted, so its result is handled as in deleteLog.
void DayLoggerDialog::sendToUsb()
{
    afterChange(sendDayLogToUsb(ctx_.paths, ctx_.clock, panelAsker(this)) == DayLoggerChange::LogDeleted);
}

}  // namespace pelarin::logging
