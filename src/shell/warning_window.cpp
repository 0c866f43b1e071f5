#include "shell/warning_window.h"

#include "link/field_table.h"
#include "ui/fonts.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"

#include "warnings/warning_catalogue.h"

#include <QPainter>

namespace pelarin::shell {

namespace {

using link::FieldId;

const QColor kBackground(100, 100, 100);
const QColor kBlue(0, 0, 150);
const QColor kStartBlue(0, 0, 200);
const QColor kCautionRed(175, 0, 0);

constexpr std::uint8_t kCoolDownRunning = 0x02;
constexpr std::uint8_t kEmergencyCooling = 0x10;

// The panel gives text boxes as left, top, right, bottom.
QRect box(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

void centred(QPainter& p, const QRect& r, const QString& text, const QColor& colour)
{
    const QFont font = p.font();
    p.setFont(ui::fitToWidth(font, text, r.width()));
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.setFont(font);
}

}  // namespace

WarningWindow::WarningWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                             link::LinkState& link)
    : ui::PanelWindow(surface, title, outer, {true, true, kBackground}), state_(state), link_(link)
{
    new ui::PictureButton(client(), kWarningHelpButton, "WARNING_HELP", QRect(110, 125, 200, 50),
                          ui::id(ui::Named::WarningHelpUp), ui::id(ui::Named::WarningHelpDown));
}

void WarningWindow::setBlinkSources(std::function<bool()> blinkOn, std::function<bool()> takeAnimationFlag)
{
    blinkOn_ = std::move(blinkOn);
    takeAnimationFlag_ = std::move(takeAnimationFlag);
}

void WarningWindow::updateTitle()
{
    setTitle(link_.isLost() ? " CONNECTION TO DRYER LOST!" : " WARNING - DRYER SHUTTING DOWN!");
}

void WarningWindow::paintClient(QPainter& p, const QRect&)
{
    updateTitle();
    p.fillRect(clientRect(), kBackground);
    if (link_.isLost()) {
        paintLostConnection(p);
        return;
    }
    const auto node = static_cast<int>(link::readField(state_.shadow, FieldId::ShutdownNodeId));
    const auto warning = static_cast<int>(link::readField(state_.shadow, FieldId::ShutdownWarningId));
    if (node != 0 || warning != 0) paintShutdownWarning(p, node, warning);
}

void WarningWindow::paintShutdownWarning(QPainter& p, int node, int warning)
{
    const auto modeFlags = static_cast<std::uint8_t>(link::readField(state_.shadow, FieldId::DryerModeFlags));
    const bool emergency = modeFlags & kEmergencyCooling;
    const bool coolDown = modeFlags & kCoolDownRunning;

    p.drawPixmap(20, 1, ui::picture(ui::id(ui::Named::WarningTriangle)));
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawLine(25, 50, 405, 50);
    p.drawLine(25, 100, 405, 100);

    p.setFont(ui::fontByHeight(14, 300));
    const std::string_view text = warnings::warningText({node, warning});
    centred(p, box(0, 65, 430, 80), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::white);

    if (blinkOn_ && blinkOn_()) {
        p.setFont(ui::fontByHeight(emergency ? 30 : coolDown ? 40 : 50, 900));
        const QColor colour = emergency || coolDown ? QColor(0, 0, 255) : QColor(255, 0, 0);
        if (emergency) {
            centred(p, box(25, 0, 405, 25), "EMERGENCY COOLING", colour);
        } else if (coolDown) {
            const auto left = link::readField(state_.shadow, FieldId::CoolDown);
            centred(p, box(25, 5, 405, 45), QString::asprintf("COOL DOWN: %d:%02d", int(left / 60), int(left % 60)), colour);
        } else {
            centred(p, box(25, 0, 405, 50), "WARNING!", colour);
        }
    }
    if (emergency) {
        static constexpr FieldId kGrainTemps[] {FieldId::GrainTempA, FieldId::GrainTempB, FieldId::GrainTempC};
        const auto select = link::readField(state_.shadow, FieldId::GrainTempSelect);
        // Signed, as on every other screen: a small negative reading stays negative.
        const auto temperature =
            select >= 0 && select <= 2 ? static_cast<std::int16_t>(link::readField(state_.shadow, kGrainTemps[select])) : 0;
        p.setFont(ui::fontByHeight(20, 500));
        centred(p, box(25, 28, 405, 50), QString::asprintf("GRAIN TEMPERATURE: %d %s F", int(temperature), "\u00B0"),
                QColor(0, 0, 100));
    }

    p.setFont(ui::fontByHeight(16, 900));
    centred(p, box(25, 200, 405, 225), "PRESS STOP BUTTON TO CLEAR", QColor(0, 255, 0));
    if (warning == 5 && node >= 2 && node <= 7) {
        if (!emergency) {
            centred(p, box(25, 220, 405, 250), "PRESS START FOR EMERGENCY COOLING", kStartBlue);
            centred(p, box(25, 250, 405, 270), "WARNING: BEFORE ENTERING EMERGENCY COOLING INPSPECT", kCautionRed);
            centred(p, box(25, 270, 405, 290), "DRYER FOR CAUSE OF TEMPERATURE HI LIMIT!", kCautionRed);
        } else {
            centred(p, box(25, 220, 405, 250), "WARNING: CONTINUE TO MONITOR DRYER", kCautionRed);
            centred(p, box(25, 270, 405, 290), "AND TEMPERATURES!", kCautionRed);
        }
    }
    if (coolDown) centred(p, box(25, 220, 405, 250), "PRESS START TO RESTART DRYER", kStartBlue);
}

void WarningWindow::paintLostConnection(QPainter& p)
{
    // Painting the lost view is what asks the link for a reconnect frame.
    link_.reconnectRequest.store(1, std::memory_order_release);

    p.setPen(kBlue);
    p.setFont(ui::fontByHeight(24, 700));
    p.drawText(QRect(QPoint(5, 5), QPoint(324, 49)), Qt::AlignLeft | Qt::AlignTop, "Trying to Reconnect...");

    p.setPen(QPen(QColor(0, 125, 0), 10, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(105, 70, 255, 70);
    p.setPen(QPen(QColor(20, 50, 20), 1));
    p.drawLine(105, 65, 255, 65);
    p.drawLine(105, 75, 255, 75);

    if (takeAnimationFlag_ && takeAnimationFlag_()) animation_.advance();
    const int x = 105 + 10 * static_cast<int>(animation_.step);
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x, 70, x + 15, 70);

    p.drawPixmap(30, 40, ui::picture(ui::id(ui::Named::PanelScreen)));
    p.drawPixmap(250, 20, ui::picture(ui::id(ui::Named::Dryer)));
}

}  // namespace pelarin::shell
