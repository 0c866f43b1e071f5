/*
 * Lets the operator pick one of six plenums and give it a differential, working on a copy of the
 * settings. The plenum buttons only move the selection, the degree buttons write to the copy for
 * the selected plenum, and painting reads the copy back. run() must take the six settings before
 * showing the dialog, and ACCEPT / EXIT commits all six, changed or not.
 */
#include "setup/burner_differential_dialog.h"

#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QPainter>
#include <QStringList>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// The panel gives where each plenum's line is drawn (client pixels); each
// PLENUM button lies under its line, the differentials in a column at the right.
constexpr QSize kClient {560, 345};
// Indexed by plenum minus 1. The columns are 182 pixels apart, which leaves room for the 180 pixel
// wide text drawn at each point.
constexpr QPoint kLineAt[6] {{15, 205}, {15, 112}, {15, 20}, {197, 205}, {197, 112}, {197, 20}};  // plenum 1 to 6
constexpr QSize kKey {160, 44};
constexpr int kUnderLine = 22;
constexpr int kDegreesX = 380;
constexpr int kDegreesTop = 20;
constexpr int kDegreesStep = 50;
constexpr int kBottomRow = 286;

constexpr QColor kSelectedRed(255, 0, 0);
constexpr QColor kBlue(0, 0, 255);

FieldId differentialField(int plenum) { return link::plenumField(FieldId::BurnerDifferential1, plenum); }
CommandId differentialCommand(int plenum)
{
    // The command numbers run downwards while the plenums run upwards: plenum 1 gives
    // SetBurnerDifferential1 itself and plenum 6 the value 5 below it. The fields go through
    // plenumField instead, so the two mappings must not be swapped.
    return static_cast<CommandId>(static_cast<int>(CommandId::SetBurnerDifferential1) + 1 - plenum);
}

const char* const kHelpText =
    "Each plenum differential (See \nOperator's Manual) can be set by first \npressing the button corresponding to "
    "the\nplenum you wish to modify.  Then press the \nbutton that is the gives the burner\ndifferential you wish to "
    "have for that\nparticular burner.\n";

}  // namespace

BurnerDifferentialDialog::BurnerDifferentialDialog(link::DryerState& state) : TableDialog(kTitle, kClient), copy_(state)
{
    QWidget* c = client();
    for (int plenum = 1; plenum <= 6; ++plenum) {
        // Plenum 1's line starts at y 205, so its button starts at 227 and ends at 270, clear of
        // the bottom row at 286.
        const QPoint at = kLineAt[plenum - 1] + QPoint(0, kUnderLine);
        addButton(c, kPlenumButtons[static_cast<std::size_t>(plenum - 1)], QString("PLENUM #%1").arg(plenum),
                  QRect(at, kKey), [this, plenum] {
                      selected_ = plenum;
                      invalidate();
                  });
    }
    for (int degrees = 1; degrees <= 5; ++degrees) {
        addButton(c, kDegreeButtons[static_cast<std::size_t>(degrees - 1)], QString("+/- %1 DEGREES").arg(degrees),
                  QRect(QPoint(kDegreesX, kDegreesTop + (degrees - 1) * kDegreesStep), kKey), [this, degrees] {
                      // selected_ is read when the button is pressed, not when it is created, so
                      // one set of five buttons serves all six plenums.
                      copy_.write(differentialField(selected_), degrees);
                      invalidate();
                  });
    }
    addButton(c, kHelp, "HELP", QRect(QPoint(15, kBottomRow), kKey), [this] {
        ui::messageBox(this, kHelpText, "EXIT - Exits this screen", ui::MbButtons::OkCancel);
    });
    addButton(c, kAcceptExit, "ACCEPT / EXIT", QRect(QPoint(kDegreesX, kBottomRow), kKey), [this] {
        for (int plenum = 1; plenum <= 6; ++plenum) copy_.commit(differentialCommand(plenum));
        done(1);
    });
}

void BurnerDifferentialDialog::run(QWidget* owner)
{
    // Taken afresh on every run, before the repaint, so edits left in the copy by an earlier run
    // are not shown as current.
    for (int plenum = 1; plenum <= 6; ++plenum) copy_.take(differentialCommand(plenum));
    selected_ = 1;
    invalidate();
    runOver(owner, 0);
}

int BurnerDifferentialDialog::differential(int plenum) const
{
    return static_cast<int>(copy_.read(differentialField(plenum)));
}

void BurnerDifferentialDialog::paintClient(QPainter& p, const QRect& dirty)
{
    TableDialog::paintClient(p, dirty);
    // Always degrees F: the differential is a span, not a temperature.
    p.setFont(ui::fontByHeight(15, 900));
    QStringList texts;
    // Counting down puts plenum 6 first in the accessible description; the places on screen come
    // from kLineAt and do not depend on the order.
    for (int plenum = 6; plenum >= 1; --plenum) {
        // The number is padded to three characters, so a 2 is drawn with two extra spaces before
        // it.
        const QString text = QString("PLENUM %1: %2 \u00B0F ").arg(plenum).arg(differential(plenum), 3);
        p.setPen(plenum == selected_ ? kSelectedRed : kBlue);
        p.drawText(QRect(kLineAt[plenum - 1], QSize(180, 18)), Qt::AlignLeft | Qt::AlignVCenter, text);
        texts.append(text.trimmed() + (plenum == selected_ ? " (selected)" : ""));
    }
    const QString description = texts.join('\n');
    if (client()->accessibleDescription() != description) client()->setAccessibleDescription(description);
}

}  // namespace pelarin::setup
