#include "setup/table_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace pelarin::setup {

TableDialog::TableDialog(const QString& title, QSize client)
    : ui::PanelDialog(title, dialogRect(nullptr, client)), client_(client)
{
}

int TableDialog::runOver(QWidget* owner, int raise)
{
    setGeometry(dialogRect(owner, client_, raise));
    setOwner(owner);
    return exec();
}

void TableDialog::addControls(std::initializer_list<ControlSpec> specs)
{
    for (const ControlSpec& spec : specs) {
        QWidget* w = makeControl(client(), spec);
        if (spec.id > 0) controls_[spec.id] = w;
    }
    fitAlike(client());
}

QWidget* TableDialog::control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void TableDialog::onClick(int id, std::function<void()> action)
{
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
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
        b->setAccessibleName(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    }
}

}  // namespace pelarin::setup
