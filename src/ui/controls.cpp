/*
 * Builds the panel's standard Qt controls at given places and marks them with a number by which
 * they can be found again. The number travels as a property on the widget itself, written by
 * setControlId, read by controlId and compared by findControl, so there is no table to keep in
 * step. The makers pass `parent` to Qt, which then owns the control. Most of them go through
 * place() for the shared settings and then add what their own kind needs.
 */
#include "ui/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVariant>

namespace pelarin::ui {

namespace {
constexpr const char* kControlId = "controlId";
}

void setControlId(QWidget* control, int id) { control->setProperty(kControlId, id); }

// Returns -1 for a widget that was never given an id. That makes -1 unusable as an id: findControl
// would stop at the first unnumbered widget, which may be an inner part of some Qt control.
int controlId(const QWidget* control)
{
    const QVariant v = control->property(kControlId);
    return v.isValid() ? v.toInt() : -1;
}

QWidget* findControl(const QWidget* window, int id)
{
    // The search goes through children of children but leaves out `window` itself. If two controls
    // share an id, the first one Qt lists is returned.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (controlId(w) == id) return w;
    }
    return nullptr;
}

QPushButton* makePushButton(QWidget* parent, int id, const QString& text, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    setControlId(b, id);
    return b;
}

QLabel* makeStatic(QWidget* parent, int id, const QString& text, QRect geometry, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(align);
    l->setWordWrap(true);
    setControlId(l, id);
    return l;
}

namespace {

// Shared last step of the makers. With NoFocus neither a touch nor the Tab key moves the keyboard
// focus to the control. It returns the concrete type, so the caller can go on setting it up.
template <typename T>
T* place(T* control, int id, QRect geometry)
{
    control->setGeometry(geometry);
    control->setFocusPolicy(Qt::NoFocus);
    setControlId(control, id);
    return control;
}

// Indicators the program sets: a touch is reported as a click and leaves the
// state to the screen, as the panel's plain check boxes do.
class ProgramCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click before it emits clicked(). With nothing done here the mark stays as
    // it was when the screen's handler runs, and setChecked() remains the way to change it.
    void nextCheckState() override {}
};

class ProgramRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

}  // namespace

QCheckBox* makeCheckBox(QWidget* parent, int id, const QString& text, QRect geometry)
{
    return place(new ProgramCheckBox(text, parent), id, geometry);
}

QRadioButton* makeRadio(QWidget* parent, int id, const QString& text, QRect geometry)
{
    auto* radio = place(new ProgramRadio(text, parent), id, geometry);
    // Qt makes radio buttons with the same parent exclude each other by default, so setting one
    // would clear another, and the set one could not be cleared directly. With this off the
    // program can show any combination, also none.
    radio->setAutoExclusive(false);
    return radio;
}

QGroupBox* makeGroupBox(QWidget* parent, int id, const QString& text, QRect geometry)
{
    return place(new QGroupBox(text, parent), id, geometry);
}

QLineEdit* makeEdit(QWidget* parent, int id, QRect geometry, bool readOnly)
{
    auto* edit = place(new QLineEdit(parent), id, geometry);
    edit->setReadOnly(readOnly);
    return edit;
}

QListWidget* makeListBox(QWidget* parent, int id, QRect geometry)
{
    auto* list = place(new QListWidget(parent), id, geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

// A tree widget made to look like a flat table. `widths` may be shorter than `columns`; the
// columns left over keep Qt's default width.
QTreeWidget* makeListView(QWidget* parent, int id, QRect geometry, const QStringList& columns, const QList<int>& widths)
{
    auto* view = place(new QTreeWidget(parent), id, geometry);
    view->setRootIsDecorated(false);
    // Lets Qt take the height of one row for all of them, so the rows added later must be equally
    // high.
    view->setUniformRowHeights(true);
    view->setColumnCount(static_cast<int>(columns.size()));
    view->setHeaderLabels(columns);
    for (int i = 0; i < widths.size(); ++i) view->setColumnWidth(i, widths[i]);
    // The last column fills the space that remains, so the width given for it does not hold.
    view->header()->setStretchLastSection(true);
    return view;
}

QScrollBar* makeScrollBar(QWidget* parent, int id, QRect geometry, Qt::Orientation orientation)
{
    return place(new QScrollBar(orientation, parent), id, geometry);
}

QProgressBar* makeProgressBar(QWidget* parent, int id, QRect geometry)
{
    auto* bar = place(new QProgressBar(parent), id, geometry);
    // setValue() therefore takes a percentage; Qt ignores a value outside 0 to 100.
    bar->setRange(0, 100);
    return bar;
}

// Type selectors also match derived classes, so the check box and radio classes above get the look
// of their Qt bases. Where rules weigh the same the later one wins: the QWidget colour must stay
// first, or it would replace the white of the push buttons. A pressed button has 2 pixels more
// padding at the left and top, which moves its text a little right and down.
QString panelStyleSheet()
{
    return QStringLiteral(R"(
QWidget { color: #101010; }
QLabel { background: transparent; }
QPushButton {
  color: white; font-weight: bold;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f6aa6, stop:1 #1c3a6e);
  border: 1px solid #0b1a33; border-radius: 5px; padding: 4px 10px;
}
QPushButton:pressed { background: #14294d; padding-left: 12px; padding-top: 6px; }
QPushButton:disabled { color: #a0a0a0; background: #6b7380; }
QCheckBox, QRadioButton { color: #101010; spacing: 8px; }
QCheckBox::indicator, QRadioButton::indicator { width: 18px; height: 18px; }
QGroupBox { color: #0a2a6a; font-weight: bold; border: 1px solid #6a7480; border-radius: 4px; margin-top: 12px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QLineEdit { background: white; border: 1px solid #505050; padding: 2px; }
QListWidget, QTreeWidget { background: white; border: 1px solid #505050; }
QHeaderView::section { background: #d8dde5; border: 1px solid #a0a8b4; padding: 2px 4px; font-weight: bold; }
QProgressBar { border: 1px solid #505050; background: white; text-align: center; }
QProgressBar::chunk { background: #2f8f3a; }
QScrollBar:vertical { width: 26px; }
)");
}

}  // namespace pelarin::ui
