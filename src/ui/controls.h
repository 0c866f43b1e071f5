#pragma once
// Standard controls by control id, and how tests find them.

#include <QRect>
#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeWidget;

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
// Check boxes and radio indicators show what the program sets; a touch is
// reported as a click and the screen decides the new state.
QCheckBox* makeCheckBox(QWidget* parent, int id, const QString& text, QRect geometry);
QRadioButton* makeRadio(QWidget* parent, int id, const QString& text, QRect geometry);
QGroupBox* makeGroupBox(QWidget* parent, int id, const QString& text, QRect geometry);
QLineEdit* makeEdit(QWidget* parent, int id, QRect geometry, bool readOnly = true);
QListWidget* makeListBox(QWidget* parent, int id, QRect geometry);
// A list view in report style with the given column headings and widths.
QTreeWidget* makeListView(QWidget* parent, int id, QRect geometry, const QStringList& columns,
                          const QList<int>& widths);
QScrollBar* makeScrollBar(QWidget* parent, int id, QRect geometry, Qt::Orientation orientation);
QProgressBar* makeProgressBar(QWidget* parent, int id, QRect geometry);

// The panel's look for the standard controls.
QString panelStyleSheet();

}  // namespace pelarin::ui
