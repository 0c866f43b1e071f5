/*
 * Lists the stored shutdowns and turns each key press, through the one switch in the constructor,
 * into a sort, a help request, a copy, a clear or an exit. Reads, exports and clears block this
 * thread until the recorder's worker has answered. fill() is where rows, order_ and the sort
 * indicators change, and they change together or not at all. Store results pass through tell(),
 * which shows any message later, from the event loop.
 */
#include "warnings/ui/shutdown_history_dialog.h"

#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/post.h"
#include "warnings/ui/warning_help_dialog.h"
#include "warnings/warning_catalogue.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace pelarin::warnings {

namespace {

using ui::dluRect;

// The template: 354 × 231 dialog units of the System 8 font. Only the list's
// place is the template's; the rest is laid out here, keys at least 40 pixels
// high: three sort keys with their indicators under them, then help, copy and
// exit. Two-line faces break where the panel's narrow keys did.
constexpr int kClientWidth = ui::dluX(354);
// The lower keys end at 201 + 26 = 227 units, which leaves 4 of the 231 free below them.
constexpr int kClientHeight = ui::dluY(231);

// The drawn face may hold a line break, so the caption is kept apart as the name for
// accessibility. The rectangle is in dialog units and goes through toPixels before use.
struct ButtonSpec {
    int id;
    const char* text;  // the caption, and the accessible name
    const char* face;  // as drawn
    QRect units;
};

// Copy and clear have the same rectangle, so only one of them may be visible; the constructor
// hides clear. The sort keys end at 159 + 26 = 185, the indicators run from 187 to 199, and the
// lower keys start at 201, so a taller row needs the ones below it moved.
constexpr ButtonSpec kButtons[] {
    {kHistorySortByWarning, "SORT BY WARNING", "SORT BY\nWARNING", {4, 159, 112, 26}},
    {kHistorySortByTime, "SORT BY DATE/TIME", "SORT BY\nDATE/TIME", {120, 159, 112, 26}},
    {kHistorySortByNode, "SORT BY    NODE ID", "SORT BY\nNODE ID", {236, 159, 112, 26}},
    {kHistoryShowHelp, "Show Help File", "Show Help\nFile", {4, 201, 80, 26}},
    {kHistoryCopyToUsb, "COPY TO USB FLASH CARD AS \"DryerShutdownHistory.txt\"",
     "COPY TO USB FLASH CARD AS\n\"DryerShutdownHistory.txt\"", {88, 201, 180, 26}},
    {kHistoryClear, "CLEAR HISTORY", "CLEAR HISTORY", {88, 201, 180, 26}},
    {kHistoryExit, "EXIT", "EXIT", {272, 201, 76, 26}},
};

// Ties a check box to the sort order it stands for; fill() compares that order with the one just
// read.
struct IndicatorSpec {
    int id;
    const char* text;
    SortOrder order;
    QRect units;
};

// The position here is also the index into sortedBy_, which has three places, so a fourth entry
// needs a larger array.
constexpr IndicatorSpec kIndicators[] {
    {kHistorySortedByWarning, "Sorted by warning.", SortOrder::ByWarning, {8, 187, 108, 12}},
    {kHistorySortedByTime, "Sorted by date/time.", SortOrder::ByTime, {124, 187, 108, 12}},
    {kHistorySortedByNode, "Sorted by node id.", SortOrder::ByNodeName, {240, 187, 108, 12}},
};

// Ends at 4 + 152 = 156 units, 3 above the sort keys.
constexpr QRect kListUnits {5, 4, 341, 152};
const QStringList kColumns {"Shutdown ID", "Node ID", "Date", "Time"};
// Starting widths only: fitColumns replaces all four. The first also sets the floor of the text
// column, 325 / 2 = 162 pixels.
const QList<int> kColumnWidths {325, 90, 90, 90};

// The template's widths (595 pixels) do not fit the list at a size readable at
// arm's length: the date would be cut and the time pushed out of sight. The
// date, time and node columns take what their widest texts need, the warning
// text the rest, so a row is seen whole without scrolling sideways.
void fitColumns(QTreeWidget* list)
{
    // Measures with the list's own font, so the row font must be set before this function is
    // called.
    const QFontMetrics fm(list->font());
    // Room for the item's margin on both sides plus 4 pixels: a style margin of 2 gives 2 * (2 +
    // 1) + 4 = 10.
    const int pad = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 4;
    auto widest = [&](std::initializer_list<const char*> texts) {
        int w = 0;
        for (const char* t : texts) w = std::max(w, fm.horizontalAdvance(QString::fromLatin1(t)));
        return w + pad;
    };
    // Fixed samples are measured, not the stored records, so the columns keep their widths
    // whatever the list holds.
    const int date = widest({"May 30, 2025", "Mar 30, 2025", "Nov 30, 2025", "Aug 30, 2025", "Dec 30, 2025"});
    const int time = widest({"12:59 AM", "12:59 PM", "10:00 AM"});
    int node = 0;
    for (int id = 0; id < kCatalogueNodes; ++id) {
        const std::string_view name = nodeName(id);
        node = std::max(node, fm.horizontalAdvance(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
    }
    node += pad;
    // The scroll bar's width is taken off whether or not one is showing, so a list that grows long
    // enough to need it still fits.
    const int available = list->width() - 2 * list->frameWidth() -
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // If less than 162 pixels are left over, the text column stays at 162 and the row becomes
    // wider than the list.
    const int text = std::max(kColumnWidths[0] / 2, available - date - time - node);
    list->setColumnWidth(0, text);
    list->setColumnWidth(1, node);
    list->setColumnWidth(2, date);
    list->setColumnWidth(3, time);
}

constexpr const char* kExportCaption = "SHUTDOWN HISTORY TO USB FLASH CARD";

QRect toPixels(const QRect& units) { return dluRect(units.x(), units.y(), units.width(), units.height()); }

// The frame counts on both sides of each direction, the caption only once, in the height.
QSize outerSize()
{
    return {kClientWidth + 2 * ui::PanelWindow::kFrame,
            kClientHeight + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight};
}

// The order of the strings must match kColumns, and showHelp reads the warning's code back from
// column 0. The caller owns the row until it is added to the list.
QTreeWidgetItem* rowOf(const HistoryRecord& r)
{
    return new QTreeWidgetItem(QStringList {QString::fromStdString(r.text), QString::fromStdString(r.nodeName),
                                            QString::fromStdString(r.date), QString::fromStdString(r.time)});
}

}  // namespace

// The recorder is kept by reference and must outlive the dialog.
ShutdownHistoryDialog::ShutdownHistoryDialog(ShutdownRecorder& recorder, Hooks hooks)
    : ui::PanelDialog(kHistoryTitle, QRect(QPoint(0, 0), outerSize())), recorder_(recorder), hooks_(std::move(hooks))
{
    list_ = ui::makeListView(client(), kHistoryList, toPixels(kListUnits), kColumns, kColumnWidths);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont rowFont = ui::fontByHeight(15, 400);
    rowFont.setStretch(QFont::SemiCondensed);
    QFont headFont = ui::fontByHeight(15, 700);
    headFont.setStretch(QFont::SemiCondensed);
    list_->setFont(rowFont);
    list_->header()->setFont(headFont);
    list_->setTextElideMode(Qt::ElideRight);
    // The keys carry two lines of the panel's button font.
    setStyleSheet("QPushButton { padding: 2px 4px; }");
    list_->header()->setStretchLastSection(false);
    list_->setAccessibleName("Shutdown history");
    // Comes after setFont, because the widths are measured in the row font.
    fitColumns(list_);

    for (const ButtonSpec& b : kButtons) {
        QPushButton* button = ui::makePushButton(client(), b.id, b.face, toPixels(b.units));
        button->setFont(ui::fontByHeight(16, 700));
        button->setAccessibleName(b.text);
        QObject::connect(button, &QPushButton::clicked, button, [this, id = b.id] {
            switch (id) {
            case kHistorySortByWarning: fill(SortOrder::ByWarning); break;
            case kHistorySortByTime: fill(SortOrder::ByTime); break;
            case kHistorySortByNode: fill(SortOrder::ByNodeName); break;
            case kHistoryShowHelp: showHelp(); break;
            case kHistoryCopyToUsb: copyToUsb(); break;
            case kHistoryClear: clearHistory(); break;
            case kHistoryExit: exitPressed(); break;
            default: break;
            }
        });
    }
    ui::findControl(client(), kHistoryClear)->hide();  // reached only by holding EXIT

    for (std::size_t i = 0; i < std::size(kIndicators); ++i) {
        sortedBy_[i] = ui::makeCheckBox(client(), kIndicators[i].id, kIndicators[i].text, toPixels(kIndicators[i].units));
        sortedBy_[i]->setFont(ui::fontByHeight(15, 400));
    }
}

void ShutdownHistoryDialog::run(QWidget* owner)
{
    if (isRunning()) return;
    setGeometry(centredOver(nullptr, outerSize()));
    setOwner(owner);
    // Each opening starts in date order, whatever sort was used last. The rows are read before
    // exec(), so the screen opens already filled.
    fill(SortOrder::ByTime);
    exec();
}

// Waits for the worker's answer. When the read fails, the old rows, order_ and the indicators all
// stay, so they still agree with each other.
void ShutdownHistoryDialog::fill(SortOrder order)
{
    RecordList records = recorder_.readRecords(order);
    // Told before the check, since a read without a failure can also carry news: the old history
    // was set aside and a new one started.
    tell(records.result);
    if (!records.result.ok()) return;  // the list stays as it was
    order_ = order;
    // Each row goes in at the top: the store's order reversed, newest first by date.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(records.records.size()));
    for (auto r = records.records.rbegin(); r != records.records.rend(); ++r) rows.append(rowOf(*r));
    // clear() deletes the old rows; the list then takes ownership of the new ones.
    list_->clear();
    list_->addTopLevelItems(rows);
    // Every box is written, not just the new one, so the mark of the previous sort goes out.
    for (std::size_t i = 0; i < std::size(kIndicators); ++i) sortedBy_[i]->setChecked(kIndicators[i].order == order);
}

void ShutdownHistoryDialog::showHelp()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        ui::messageBox(this, "Select an item, then press \"Show Help File\".", "NO ITEM SELECTED", ui::MbButtons::OkCancel,
                       ui::MbIcon::Information);
        return;
    }
    // The code comes from the digits at the front of the row's text: "0E05 - MAIN I/O - REAR
    // DISCHARGE DOOR OPENED" gives node 14, warning 5.
    const WarningCode code = codeFromText(selected.front()->text(0).toStdString());
    if (hooks_.showHelp) hooks_.showHelp(code, this);
}

// Each pass checks for the drive, asks for consent and exports. Retry, or a drive found missing by
// the export, starts again from the check, so consent is asked for anew.
void ShutdownHistoryDialog::copyToUsb()
{
    for (;;) {
        // Asked directly, not through the queue, so it does not wait for the worker. The answer
        // can be out of date by the time the export runs, which is why that result is tested
        // again.
        if (!recorder_.history().usbPresent()) {
            if (ui::messageBox(this, "Please insert flash card into USB port.", "USB FLASH CARD NOT PRESENT",
                               ui::MbButtons::RetryCancel, ui::MbIcon::Error) == ui::Answer::Retry)
                continue;
            return;
        }
        if (ui::messageBox(this,
                           "Copy dryer shutdown history to USB flash card as file \"DryerShutdownHistory.txt\".",
                           kExportCaption, ui::MbButtons::YesNoCancel, ui::MbIcon::Information) != ui::Answer::Yes)
            return;
        const StoreResult result = recorder_.exportToUsb();
        if (result.failure == StoreFailure::UsbNotPresent) continue;  // pulled out meanwhile
        // A successful export shows no box unless the result also names a history that was set
        // aside.
        tell(result);
        return;
    }
}

// A completed hold opens the clear question instead of leaving, and the screen stays open
// whichever answer is given. A missing hook counts as an ordinary press.
void ShutdownHistoryDialog::exitPressed()
{
    if (hooks_.takeClearGesture && hooks_.takeClearGesture()) {
        clearHistory();
        return;
    }
    done(kHistoryExit);
}

void ShutdownHistoryDialog::clearHistory()
{
    if (ui::messageBox(this, "Are you sure you want to clear the Shutdown History?", "CLEARING SHUTDOWN HISTORY!",
                       ui::MbButtons::YesNo, ui::MbIcon::Exclamation) != ui::Answer::Yes)
        return;
    // The list is read again even if the clear failed, so it shows what the store holds. Both
    // calls may report, which puts two boxes in the event loop.
    tell(recorder_.clearHistory());
    fill(SortOrder::ByTime);
}

// Silent for a plain success and for a failure of the default kind that has no message. Export
// failures get the export caption and the error icon.
void ShutdownHistoryDialog::tell(const StoreResult& result)
{
    QString text;
    QString caption;
    ui::MbIcon icon = ui::MbIcon::None;
    switch (result.failure) {
    case StoreFailure::None:
        if (!result.setAsideAs) return;
        text = QString("The shutdown history on the disk could not be read. It was kept as \"%1\" and a new, "
                       "empty history was started.")
                   .arg(QString::fromStdString(result.setAsideAs->filename().string()));
        caption = " SHUTDOWN HISTORY";
        icon = ui::MbIcon::Exclamation;
        break;
    case StoreFailure::ExportFileNotCreated:
    case StoreFailure::ExportNotWritten:
        text = QString::fromStdString(result.message);
        caption = kExportCaption;
        icon = ui::MbIcon::Error;
        break;
    default:
        // The store's own messages come without a caption.
        text = QString::fromStdString(result.message);
        if (text.isEmpty()) return;
        break;
    }
    // From the event loop: a fill runs while the screen is being opened too.
    ui::post(this, [this, text, caption, icon] { ui::messageBox(this, text, caption, ui::MbButtons::Ok, icon); });
}

}  // namespace pelarin::warnings
