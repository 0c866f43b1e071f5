/*
 * Shows a modal notice with centred text lines, a picture below them and an EXIT button that
 * closes it. The constructor creates the text and button as child widgets, while paintClient()
 * draws the background and the picture.
 */
#include "shell/defaults_dialog.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace pelarin::shell {

namespace {
const QRect kOuter(90, 60, 460, 330);
// The number of lines also sets the picture's position, so one more line moves the picture down by
// 22 pixels.
const char* const kLines[] {
    "Located on the back of the Control Switch Input/Output Board",
    "is a dipswitch labelled \"RESET DEFAULTS\".  This needs to be",
    "switched back to the left (red light should be off).",
    "Below is a picture of the dipswitch.",
};
}  // namespace

DefaultsDialog::DefaultsDialog() : ui::PanelDialog("Please turn off DEFAULTS dipswitch! - 33", kOuter)
{
    // Labels rather than painted text, so accessibility tools read them.
    int y = 12;
    for (const char* line : kLines) {
        QLabel* label = ui::makeStatic(client(), -1, line, QRect(10, y, clientRect().width() - 20, 20), Qt::AlignCenter);
        label->setFont(ui::fontByHeight(17, 400));
        y += 22;
    }
    auto* exit = ui::makePushButton(client(), kDefaultsExitButton, "EXIT", QRect(175, 245, 104, 40));
    QObject::connect(exit, &QPushButton::clicked, exit, [this] { done(kDefaultsExitButton); });
}

void DefaultsDialog::paintClient(QPainter& p, const QRect& dirty)
{
    p.fillRect(dirty, QColor(192, 192, 192));
    const QPixmap dip = ui::picture(254);
    // Centred across, 8 pixels below the text block: 12 + 22 * 4 + 8 = 108. EXIT starts at 245,
    // which leaves 137 pixels for the picture.
    p.drawPixmap((clientRect().width() - dip.width()) / 2, 12 + 22 * static_cast<int>(std::size(kLines)) + 8, dip);
}

}  // namespace pelarin::shell
