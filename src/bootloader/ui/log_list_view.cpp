/*
 * Mirrors a log list into a list box by editing the rows in place: surplus rows go, changed texts
 * are replaced, new ones are appended.
 */
#include "bootloader/ui/log_list_view.h"

#include "ui/fonts.h"

#include <QScrollBar>

namespace pelarin::bootloader::ui {

void LogListView::sync()
{
    if (lines_.revision() == seen_) return;
    seen_ = lines_.revision();
    const auto& lines = lines_.lines();
    const int count = static_cast<int>(lines.size());
    // Taken before the rows change; afterwards the counts are equal and growth could no longer be
    // told.
    const bool grew = count > box_->count();
    while (box_->count() > count) delete box_->takeItem(box_->count() - 1);
    for (int i = 0; i < count; ++i) {
        const QString text = QString::fromStdString(lines[static_cast<std::size_t>(i)]);
        if (i < box_->count()) {
            if (box_->item(i)->text() != text) box_->item(i)->setText(text);
        } else {
            box_->addItem(text);
        }
    }
    // Rewritten or removed lines alone don't send the view to the end.
    if (grew) box_->scrollToBottom();
}

QStringList LogListView::shown() const
{
    QStringList lines;
    for (int i = 0; i < box_->count(); ++i) lines.push_back(box_->item(i)->text());
    return lines;
}

void styleLogBox(QListWidget* box)
{
    box->setFont(pelarin::ui::fontByHeight(16, 400));
    box->setSelectionMode(QAbstractItemView::NoSelection);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setUniformItemSizes(true);
}

}  // namespace pelarin::bootloader::ui
