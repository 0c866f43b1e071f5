/*
 * Makes and places the controls of the setup dialogs. Table entries in dialog units become widgets
 * through makeControl, dialogRect works out where a dialog opens, and addDigitKeys fills a keypad
 * from the key grid. Fonts are reduced so that captions fit faces of fixed size: buttons one by
 * one as they are made, group titles and indicator texts together in fitAlike, which has to run
 * after the controls exist.
 */
#include "setup/setup_dialog.h"

#include "setup/logic/dialog_placement.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/panel_surface.h"
#include "ui/panel_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace pelarin::setup {

QSize dluSize(int width, int height, ui::DialogFont font)
{
    return QSize(ui::dluX(width, font), ui::dluY(height, font));
}

QRect dialogRect(const QWidget* owner, QSize client, int raise)
{
    const int width = client.width() + 2 * ui::PanelWindow::kFrame;
    const int height = client.height() + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight;
    Box over {0, 0, ui::PanelSurface::kWidth, ui::PanelSurface::kHeight};
    if (owner) {
        const QWidget* surface = ui::PanelSurface::instance();
        // An owner inside the panel surface may be nested, so its position is mapped to surface
        // coordinates. For another owner pos() is used, which is relative to its parent or, for a
        // window, to the screen.
        const QPoint at = surface && surface->isAncestorOf(owner) ? owner->mapTo(surface, QPoint(0, 0)) : owner->pos();
        over = {at.x(), at.y(), owner->width(), owner->height()};
    }
    const Box placed = placeOver(over, width, height, raise);
    return QRect(placed.x, placed.y, placed.width, placed.height);
}

namespace {

// A button's caption whole on its face: the panel's face is wider than the
// one its layouts were made for, so long words get a smaller font.
QPushButton* fitted(QPushButton* b)
{
    b->setStyleSheet("padding: 2px 4px;");
    // Of the 12 pixels held back, 8 are the left and right padding of 4 set above.
    b->setFont(ui::fitToWidth(ui::fontByHeight(16, 700), b->text(), b->width() - 12));
    return b;
}

}  // namespace

QPushButton* addButton(QWidget* parent, int id, const QString& text, QRect geometry, std::function<void()> pressed)
{
    QPushButton* b = fitted(ui::makePushButton(parent, id, text, geometry));
    QObject::connect(b, &QPushButton::clicked, b, [pressed = std::move(pressed)] { pressed(); });
    return b;
}

QWidget* makeControl(QWidget* parent, const ControlSpec& control)
{
    const QRect r = ui::dluRect(control.dlu.x(), control.dlu.y(), control.dlu.width(), control.dlu.height());
    switch (control.kind) {
    case ControlKind::Button: return fitted(ui::makePushButton(parent, control.id, control.text, r));
    case ControlKind::Radio: return ui::makeRadio(parent, control.id, control.text, r);
    case ControlKind::Check: return ui::makeCheckBox(parent, control.id, control.text, r);
    case ControlKind::Group: return ui::makeGroupBox(parent, control.id, control.text, r);
    case ControlKind::Box: {
        // The text of a Box is not shown in it but becomes its accessible name. The font height is
        // 6 pixels less than the box, at most 18: a box 20 pixels high gets 14, one of 30 gets 18.
        QWidget* box = ui::makeEdit(parent, control.id, r);
        box->setAccessibleName(control.text);
        box->setFont(ui::fontByHeight(std::min(18, r.height() - 6), 400));
        return box;
    }
    case ControlKind::Label: {
        QLabel* label = ui::makeStatic(parent, control.id, control.text, r);
        label->setFont(ui::fitToWidth(ui::fontByHeight(std::min(16, r.height()), 400), control.text, r.width()));
        return label;
    }
    }
    return nullptr;
}

void fitAlike(QWidget* dialog)
{
    // The largest font in which every text of a set is whole; then all of the set in it.
    auto fit = [](const QList<QWidget*>& widgets, QFont font, auto text, int margin) {
        // Each text starts from the font the ones before it left, so the tightest fit wins. The
        // font is set in a second loop because it is final only after the last text.
        for (QWidget* w : widgets) font = ui::fitToWidth(font, text(w), w->width() - margin);
        for (QWidget* w : widgets) w->setFont(font);
    };
    QList<QWidget*> groups;
    QList<QWidget*> indicators;
    // Qt also counts a child that has not been shown yet as hidden, so the explicit show/hide mark
    // is needed to drop just those hidden by a call.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Controls a layout has hidden do not count.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (qobject_cast<QGroupBox*>(w)) groups.append(w);
        else if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && !b->text().isEmpty()) indicators.append(w);
    }
    fit(groups, ui::fontByHeight(16, 700), [](QWidget* w) { return static_cast<QGroupBox*>(w)->title(); }, 24);
    // Indicators alike within each group (or outside any).
    auto text = [](QWidget* w) { return static_cast<QAbstractButton*>(w)->text(); };
    QList<QWidget*> loose = indicators;
    // Containment compares geometries directly, so group boxes and indicators must share one
    // parent. An indicator leaves the loose list once a group fully contains it.
    for (QWidget* g : groups) {
        QList<QWidget*> inside;
        for (QWidget* w : indicators)
            if (g->geometry().contains(w->geometry())) inside.append(w);
        for (QWidget* w : inside) loose.removeAll(w);
        fit(inside, ui::fontByHeight(16, 400), text, 28);
    }
    fit(loose, ui::fontByHeight(16, 400), text, 28);
}

void addDigitKeys(QWidget* parent, QPoint origin, const std::array<int, 10>& ids, std::function<void(int)> pressed)
{
    using namespace ui::keygrid;
    const QFont digitFont = ui::fontByHeight(26, 700);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const char* label = kDigits[row][column];
            // Grid places without a digit have no label and get no key. Elsewhere the label gives
            // the digit, '7' - '0' = 7, which picks the id, so ids must run from 0 to 9 whatever
            // the grid's order.
            if (!label) continue;
            const int digit = label[0] - '0';
            QPushButton* key = addButton(parent, ids[static_cast<std::size_t>(digit)], label,
                                         digitKey(origin, row, column), [pressed, digit] { pressed(digit); });
            // Replaces the font addButton has just fitted, so all the digits have one size.
            key->setFont(digitFont);
        }
    }
}

}  // namespace pelarin::setup
