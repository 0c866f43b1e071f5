/*
 * Builds the installer's dialogs from tables of rectangles and turns key presses into dialog
 * results. A dialog ends through done(), whose number the caller gets back from exec(); work that
 * has to come first, such as stopping the search or running the copy, is called before it. The
 * copy log also follows a worker: a timer on the user interface side fetches the worker's events,
 * and these fill the log and decide when OK can be pressed.
 */
#include "installer/ui/installer_dialogs.h"

#include "installer/installer_texts.h"
#include "installer/ui/installer_ids.h"
#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/key_grid.h"
#include "ui/panel_surface.h"
#include "ui/pictures.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace pelarin::installer {

namespace {

using ui::dluRect;
using ui::dluX;
using ui::dluY;
namespace grid = ui::keygrid;

constexpr int kKeyH = grid::kKeyHeight;  // every key of these dialogs: 26 units, 42 pixels
constexpr int kGap = grid::kGap;

// The length is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The outer rectangle of a dialog with a client area of `w` × `h` dialog
// units, centred on the panel and moved `dx` pixels to the right.
QRect centred(int w, int h, int dx = 0)
{
    // The frame counts on both sides, the caption once, at the top.
    const int outerW = dluX(w) + 2 * ui::PanelWindow::kFrame;
    const int outerH = dluY(h) + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight;
    return QRect((ui::PanelSurface::kWidth - outerW) / 2 + dx, (ui::PanelSurface::kHeight - outerH) / 2, outerW, outerH);
}

QLabel* text(QWidget* parent, int id, std::string_view s, QRect r, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel* l = ui::makeStatic(parent, id, qs(s), r, align);
    l->setFont(ui::fontByHeight(18, 400));
    return l;
}

QPushButton* key(QWidget* parent, int id, const char* caption, QRect r)
{
    QPushButton* b = ui::makePushButton(parent, id, caption, r);
    // The caption may take the key's width less 16 pixels, which is eight on each side when it is
    // centred.
    b->setFont(ui::fitToWidth(ui::fontByHeight(18, 700), caption, r.width() - 16));
    return b;
}

// About: client 200 × 80 units.
struct AboutLayout {
    static constexpr int w = 200, h = 80;
    // These rectangles are computed during static initialisation, normally before the application
    // object exists, so dluRect has to work without one. The same holds for the other layouts.
    static inline const QRect picture = dluRect(8, 10, 32, 30);
    static inline const QRect text = dluRect(48, 12, 144, 24);
    static inline const QRect ok = dluRect(72, 46, grid::kFunctionWidth, kKeyH);
};

class PicturePane : public QWidget {
public:
    PicturePane(QWidget* parent, int picture, QRect r) : QWidget(parent), picture_(picture) { setGeometry(r); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Fetched at each paint and drawn unscaled; a picture larger than the pane gives negative
        // offsets and is cut about equally on opposite sides.
        const QPixmap pm = ui::picture(picture_);
        p.drawPixmap((width() - pm.width()) / 2, (height() - pm.height()) / 2, pm);
    }

private:
    int picture_;
};

// Searching: client 260 × 120 units.
struct SearchLayout {
    static constexpr int w = 260, h = 120;
    static inline const QRect wait = dluRect(10, 8, 240, 12);
    static inline const QRect bar = dluRect(10, 24, 240, 14);
    static inline const QRect hint1 = dluRect(10, 46, 240, 11);
    static inline const QRect hint2 = dluRect(10, 57, 240, 11);
    // Centred: (260 - 100) / 2 = 80. With a key height of 26 it ends at 110, ten units above the
    // lower edge.
    static inline const QRect cancel = dluRect(80, 84, 100, kKeyH);
};

// Set selection: client 320 × 196 units; the list on the left, a column of
// keys on the right, NEWEST one function key wide with its label beside it.
struct SelectLayout {
    static constexpr int w = 320, h = 196;
    // The list's 8 + 170 and a gap of 8 give 186; the keys end at 186 + 126 = 312, which leaves
    // the same 8 at the right edge.
    static constexpr int column = 186;
    static constexpr int keyW = 126;
    static inline const QRect list = dluRect(8, 8, 170, 180);
    static inline const QRect up = dluRect(column, 8, keyW, kKeyH);
    static inline const QRect down = dluRect(column, 8 + (kKeyH + kGap), keyW, kKeyH);
    static inline const QRect newest = dluRect(column, 8 + 2 * (kKeyH + kGap), grid::kFunctionWidth, kKeyH);
    // Takes what NEWEST and one gap leave of the column, so the pair ends flush with the keys
    // above it.
    static inline const QRect bottom =
        dluRect(column + grid::kFunctionWidth + kGap, 8 + 2 * (kKeyH + kGap), keyW - grid::kFunctionWidth - kGap, kKeyH);
    // Counted up from the lower edge: CANCEL starts at 196 - 8 - 26 = 162 and ends at 188, level
    // with the list (8 + 180); COPY TO DRYER sits one key and one gap higher.
    static inline const QRect copy = dluRect(column, 196 - 8 - 2 * kKeyH - kGap, keyW, kKeyH);
    static inline const QRect cancel = dluRect(column, 196 - 8 - kKeyH, keyW, kKeyH);
};

// Copy log: client 396 × 236 units, as wide as fits 20 pixels right of centre.
struct CopyLayout {
    static constexpr int w = 396, h = 236;
    static constexpr int dx = 20;
    static inline const QRect log = dluRect(4, 4, 388, 194);
    // The two keys are centred as a pair: 108 units to the left of CANCEL, 20 between them, and
    // 396 - 288 = 108 to the right of OK.
    static inline const QRect cancel = dluRect(108, 204, 80, kKeyH);
    static inline const QRect ok = dluRect(208, 204, 80, kKeyH);
};

}  // namespace

AboutDialog::AboutDialog() : PanelDialog(qs(texts::kAboutTitle), centred(AboutLayout::w, AboutLayout::h))
{
    auto* picture = new PicturePane(client(), kAboutPicture, AboutLayout::picture);
    picture->setAccessibleName("CopyPelarinFiles");
    text(client(), -1, texts::kAboutText, AboutLayout::text);
    QObject::connect(key(client(), kAboutOk, "OK", AboutLayout::ok), &QPushButton::clicked, this, [this] { done(1); });
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    // Handled here so that Escape ends the dialog with 0, as opposed to the 1 of the OK key; other
    // keys keep the base class's handling.
    if (event->key() == Qt::Key_Escape) done(0);
    else PanelDialog::keyPressEvent(event);
}

UsbSearchDialog::UsbSearchDialog(std::function<void()> onCancel)
    : PanelDialog(qs(texts::kSearchTitle), centred(SearchLayout::w, SearchLayout::h))
{
    text(client(), kSearchWaitText, texts::kSearchWait, SearchLayout::wait);
    bar_ = ui::makeProgressBar(client(), kSearchProgress, SearchLayout::bar);
    bar_->setRange(0, 90);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(qs(texts::kSearchTitle));
    text(client(), kSearchHint1, texts::kSearchHint1, SearchLayout::hint1);
    text(client(), kSearchHint2, texts::kSearchHint2, SearchLayout::hint2);
    QObject::connect(key(client(), kCancelSearch, "CANCEL SEARCH", SearchLayout::cancel), &QPushButton::clicked, this,
                     [this, onCancel = std::move(onCancel)] {
                         // The callback runs while the dialog is still open; InstallerApp stops
                         // the search in it, before exec() returns.
                         onCancel();
                         done(Cancelled);
                     });
}

// QProgressBar ignores a value outside its range, so a count above 90 would leave the bar where it
// was.
void UsbSearchDialog::setProgress(int ticks) { bar_->setValue(ticks); }
int UsbSearchDialog::progress() const { return bar_->value(); }

SetSelectionDialog::SetSelectionDialog(const std::vector<std::string>& sets, std::function<void(const std::string&)> copy)
    : PanelDialog(qs(texts::kSelectTitle), centred(SelectLayout::w, SelectLayout::h))
{
    list_ = ui::makeListBox(client(), kSetList, SelectLayout::list);
    list_->setFont(ui::fontByHeight(22, 400));
    list_->setAccessibleName("Program sets on the USB flash drive");
    for (const auto& s : sets) list_->addItem(QString::fromStdString(s));
    // The sets arrive oldest first, so this is the newest. An empty list asks for row -1, which
    // select() ignores.
    select(list_->count() - 1);

    auto* up = key(client(), kSetUp, "UP", SelectLayout::up);
    auto* down = key(client(), kSetDown, "DOWN", SelectLayout::down);
    auto* newest = key(client(), kSetNewest, "NEWEST", SelectLayout::newest);
    text(client(), kBottomFileText, texts::kBottomFile, SelectLayout::bottom)->setFont(ui::fontByHeight(15, 400));
    auto* copyButton = key(client(), kCopyToDryer, "COPY TO DRYER", SelectLayout::copy);
    auto* cancel = key(client(), kSelectCancel, "CANCEL", SelectLayout::cancel);

    // No check for the ends is needed here: UP on row 0 asks for row -1, and select() turns that
    // into 0.
    QObject::connect(up, &QPushButton::clicked, this, [this] { select(list_->currentRow() - 1); });
    QObject::connect(down, &QPushButton::clicked, this, [this] { select(list_->currentRow() + 1); });
    QObject::connect(newest, &QPushButton::clicked, this, [this] { select(list_->count() - 1); });
    QObject::connect(copyButton, &QPushButton::clicked, this, [this, copy = std::move(copy)] {
        const std::string set = selectedSet();
        if (set.empty()) return;
        // Blocks until the copy has ended; then this dialog closes as well, whatever the outcome
        // was.
        copy(set);
        done(1);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

void SetSelectionDialog::select(int row)
{
    // std::clamp requires a lower bound not above the upper one; an empty list would give it 0 and
    // -1.
    if (list_->count() == 0) return;
    list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
}

std::string SetSelectionDialog::selectedSet() const
{
    // Without a current row the result is empty, which the copy key takes as nothing to do. The
    // trip through QString leaves valid UTF-8 unchanged, so the name still matches the folder on
    // the drive.
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text().toStdString() : std::string();
}

// The dialog only watches and cancels: copySet() starts the worker before building it, and the
// worker must outlive it because only a reference is kept.
CopyDialog::CopyDialog(CopyWorker& worker, int pollMs)
    : PanelDialog(qs(texts::kCopyTitle), centred(CopyLayout::w, CopyLayout::h, CopyLayout::dx)), worker_(worker)
{
    log_ = ui::makeListBox(client(), kCopyLog, CopyLayout::log);
    log_->setFont(ui::fontByHeight(16, 400));
    log_->setAccessibleName(qs(texts::kCopyTitle));
    // The longest lines (help picture names) wrap rather than run off the edge.
    log_->setWordWrap(true);
    log_->setTextElideMode(Qt::ElideNone);
    log_->setResizeMode(QListView::Adjust);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cancel_ = key(client(), kCopyCancel, "CANCEL", CopyLayout::cancel);
    ok_ = key(client(), kCopyOk, "OK", CopyLayout::ok);
    ok_->setEnabled(false);
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { done(Done); });
    // The worker's queue is emptied here, on the screens' thread.
    pollTimer_.setInterval(pollMs);
    QObject::connect(&pollTimer_, &QTimer::timeout, this, [this] { poll(); });
    pollTimer_.start();
}

QStringList CopyDialog::lines() const
{
    QStringList all;
    for (int i = 0; i < log_->count(); ++i) all << log_->item(i)->text();
    return all;
}

void CopyDialog::cancel()
{
    // Acts once, and not after the copy has reported. It only sends a request: the dialog stays
    // open until the Finished event tells poll() how the run ended.
    if (cancelling_ || report_) return;
    cancelling_ = true;
    cancel_->setEnabled(false);
    log_->addItem(qs(log::kCancelling));
    // Making the new row current scrolls the log to it.
    log_->setCurrentRow(log_->count() - 1);
    worker_.cancel();
}

void CopyDialog::poll()
{
    for (const CopyEvent& e : worker_.takeEvents()) {
        switch (e.kind) {
        case CopyEvent::Kind::Line:
            log_->addItem(QString::fromStdString(e.line));
            log_->setCurrentRow(log_->count() - 1);
            break;
        case CopyEvent::Kind::Stage:
            // Once the set is in place a stop would leave a set without its loader: no more CANCEL.
            if (e.stage == CopyStage::Installing) cancel_->setEnabled(false);
            break;
        case CopyEvent::Kind::Finished:
            // Stored before done() can be called: copySet() looks at report() after exec() and
            // cancels the worker when it is empty.
            report_ = e.report;
            pollTimer_.stop();
            cancel_->setEnabled(false);
            // A copy stopped in time closes the dialog by itself; every other ending leaves it
            // open with OK enabled, so that the log can be read.
            if (cancelling_ && e.report.outcome == CopyOutcome::Cancelled) {
                done(Cancelled);
                return;
            }
            // A failed run has said why itself; only a run that went on says CANCEL came too late.
            if (cancelling_ && e.report.outcome != CopyOutcome::Failed) {
                // This happens, for example, when CANCEL is pressed just before the Installing
                // event is fetched: the set is already in place and the run ends as Complete.
                log_->addItem(qs(log::kCancelTooLate));
                log_->setCurrentRow(log_->count() - 1);
            }
            ok_->setEnabled(true);
            break;
        }
    }
}

}  // namespace pelarin::installer
