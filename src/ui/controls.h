#pragma once
// Standard controls by control id, and how tests find them.

#include <QRect>
#include <QString>
#include <QWidget>

class QPushButton;
class QLabel;

namespace pelarin::ui {

void setControlId(QWidget* control, int id);
int controlId(const QWidget* control);
// The control with `id` among the descendants of `window`; null when none.
QWidget* findControl(const QWidget* window, int id);
template <typename T>
T* findControlAs(const QWidget* window, int id)
{
    return qobject_cast<T*>(findControl(window, id));
}

QPushButton* makePushButton(QWidget* parent, int id, const QString& text, QRect geometry);
QLabel* makeStatic(QWidget* parent, int id, const QString& text, QRect geometry,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

// The panel's look for the standard controls.
QString panelStyleSheet();

}  // namespace pelarin::ui
