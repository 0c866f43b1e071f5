/*
 * Makes a dialog's controls from a table of specs and keeps the widgets in a map by id, where the
 * later calls for clicks, texts, checks and enabling look them up. Controls have to be added or
 * adopted before those calls, because an id that is not in the map is passed over without a word.
 * Once placed, the dialog runs modally, and its paints post the sync callback to run after them.
 */
#include "setup/table_dialog.h"

#include "ui/controls.h"
#include "ui/panel_surface.h"
#include "ui/post.h"

#include <algorithm>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace pelarin::setup {

TableDialog::TableDialog(const QString& title, QSize client)
    : ui::PanelDialog(title, dialogRect(nullptr, client)), client_(client)
{
}

int TableDialog::runOver(QWidget* owner, int raise, int right)
{
    QRect placed = dialogRect(owner, client_, raise).translated(right, 0);
    // The shift to the right can push the dialog past the surface, so its left edge is held
    // between 0 and the width left over. The inner max keeps that upper bound from going negative
    // for a dialog wider than the surface, which then starts at 0.
    placed.moveLeft(std::clamp(placed.left(), 0, std::max(0, ui::PanelSurface::kWidth - placed.width())));
    setGeometry(placed);
    setOwner(owner);
    return exec();
}

void TableDialog::addControls(std::initializer_list<ControlSpec> controls)
{
    addControls(std::span<const ControlSpec>(controls.begin(), controls.size()));
}

void TableDialog::addControls(std::span<const ControlSpec> controls)
{
    for (const ControlSpec& control : controls) {
        QWidget* w = makeControl(client(), control);
        // A control with id 0 or below is made but cannot be found later; of two with the same id,
        // the map keeps the last.
        if (control.id > 0) controls_[control.id] = w;
    }
    fitAlike(client());
}

void TableDialog::adopt(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (QWidget* w = ui::findControl(client(), id)) controls_[id] = w;
}

QWidget* TableDialog::control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void TableDialog::onClick(int id, std::function<void()> action)
{
    // Connections add up: a second action for the same id runs after the first and does not
    // replace it.
    if (auto* b = controlAs<QAbstractButton>(id))
        QObject::connect(b, &QAbstractButton::clicked, b, [action = std::move(action)] { action(); });
}

void TableDialog::setChecked(int id, bool on)
{
    if (auto* b = controlAs<QAbstractButton>(id)) b->setChecked(on);
}

void TableDialog::enable(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (QWidget* w = control(id)) w->setEnabled(on);
}

void TableDialog::setText(int id, const QString& text)
{
    QWidget* w = control(id);
    // Only what changed: an unchanged control is not repainted.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text() == text) return;
        b->setText(text);
        b->setAccessibleName(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text) e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() != text) l->setText(text);
    }
}

void TableDialog::paintClient(QPainter& painter, const QRect& dirty)
{
    ui::PanelDialog::paintClient(painter, dirty);
    if (!sync_ || syncPosted_ || !isVisible()) return;
    syncPosted_ = true;
    ui::post(this, [this] {
        // Cleared before the call, so that a repaint caused by the sync itself can post the next
        // round.
        syncPosted_ = false;
        sync_();
    });
}

void TableDialog::showEvent(QShowEvent* event)
{
    ui::PanelDialog::showEvent(event);
    // A keyboard's Escape reaches a dialog that has somewhere to go with it.
    if (escape_) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
}

void TableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && escape_) escape_();
    else ui::PanelDialog::keyPressEvent(event);
}

}  // namespace pelarin::setup
