/*
 * Lets the operator choose a program set and hands the choice to the session. Each key or touch
 * runs the same path: read the sets from the disk again, change the selection, then rebuild both
 * lists from it. The selection holds the truth and the widgets only mirror it, so a handler must
 * change the selection before it calls for a redraw. Nothing reaches the session until ACCEPT /
 * EXIT.
 */
#include "bootloader/ui/select_dialog.h"

#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_layout.h"
#include "ui/controls.h"
#include "ui/fonts.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace pelarin::bootloader::ui {

namespace {

QLabel* heading(QWidget* parent, const QString& text, QRect r)
{
    QLabel* label = pelarin::ui::makeStatic(parent, -1, text, r, Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(pelarin::ui::fontByHeight(16, 700));
    return label;
}

}  // namespace

SelectDialog::SelectDialog(LoaderSession& session, platform::CePaths paths)
    : PanelDialog(" SELECT DRYER PROGRAM...", centredDialog(kDialogWidth, kDialogHeight)),
      session_(session),
      paths_(std::move(paths)),
      sets_(pelarin::ui::makeListBox(client(), kSetList, select::setList)),
      files_(pelarin::ui::makeListView(client(), kHexList, select::hexList, {"HEX FILE", "BYTES"},
                                       {select::hexList.width() - 110, 90})),
      noSet_(pelarin::ui::makeStatic(client(), kNoSetText, "No program set (VAV_IROVO_D and three letters or digits) on the disk.",
                                     select::noSet, Qt::AlignLeft | Qt::AlignTop))
{
    heading(client(), "PROGRAM SETS", select::setLabel);
    heading(client(), "FILES OF THE SET", select::hexLabel);
    sets_->setFont(pelarin::ui::fontByHeight(20, 600));
    sets_->setAccessibleName("Program sets");
    files_->setFont(pelarin::ui::fontByHeight(16, 400));
    files_->setAccessibleName("Files of the set");
    // The files are for viewing only; what is chosen is the whole set.
    files_->setSelectionMode(QAbstractItemView::NoSelection);
    files_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    files_->header()->setFont(pelarin::ui::fontByHeight(16, 700));
    noSet_->setFont(pelarin::ui::fontByHeight(16, 400));

    auto* up = makeKey(client(), kMoveUp, "MOVE UP", select::moveUp);
    auto* down = makeKey(client(), kMoveDown, "MOVE DOWN", select::moveDown);
    auto* accept = makeKey(client(), kAcceptExit, "ACCEPT / EXIT", select::accept);
    QObject::connect(up, &QPushButton::clicked, up, [this] {
        refresh();
        selection_.moveUp();
        showSets();
    });
    QObject::connect(down, &QPushButton::clicked, down, [this] {
        refresh();
        selection_.moveDown();
        showSets();
    });
    QObject::connect(accept, &QPushButton::clicked, accept, [this] {
        refresh();
        // The refresh just before means the session judges the selection against the disk as it is
        // now, not as last drawn.
        session_.accept(selection_);
        done(kAcceptExit);
    });
    // A touch on a set highlights it, as the two keys do one step at a time.
    QObject::connect(sets_, &QListWidget::itemClicked, sets_, [this](QListWidgetItem* item) {
        // The row must be taken first: showSets() clears the list, which deletes the item this
        // pointer refers to.
        const int row = sets_->row(item);
        refresh();
        selection_.setHighlight(row);
        showSets();
    });
}

int SelectDialog::run()
{
    refresh();
    // Finds the session's set by name, since its position may have shifted. With three sets on the
    // disk and the second one chosen, found - begin is 1 and row 1 is highlighted. A chosen set
    // that has left the disk leaves the highlight as refresh() set it.
    if (const auto& chosen = session_.chosenSet()) {
        const auto& sets = selection_.sets();
        const auto found = std::find(sets.begin(), sets.end(), *chosen);
        if (found != sets.end()) selection_.setHighlight(static_cast<int>(found - sets.begin()));
    }
    showSets();
    return exec();
}

void SelectDialog::refresh() { selection_.refresh(paths_); }

// Rebuilds both lists from the selection without reading the sets again, so callers refresh first.
void SelectDialog::showSets()
{
    sets_->clear();
    for (const auto& name : selection_.sets()) sets_->addItem(QString::fromStdString(name));
    sets_->setCurrentRow(selection_.highlight());
    // A negative highlight means no row, and there is then no item to scroll to.
    if (selection_.highlight() >= 0) sets_->scrollToItem(sets_->item(selection_.highlight()));
    noSet_->setVisible(selection_.sets().empty());

    files_->clear();
    const auto set = selection_.highlighted();
    const auto folder = set ? paths_.map("\\Hard Disk\\" + *set) : std::nullopt;
    // With no set highlighted, or a folder that cannot be mapped, the file list stays empty,
    // having been cleared above.
    if (!folder) return;
    for (const auto& file : listHexFiles(*folder)) {
        // Giving files_ as the parent both adds the row and makes the tree its owner, so clear()
        // frees it.
        auto* item = new QTreeWidgetItem(files_, {QString::fromStdString(file.name), QString::number(file.size)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

}  // namespace pelarin::bootloader::ui
