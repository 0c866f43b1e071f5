/*
 * Starts, follows and stops an upload that the loader carries out. run() fills the node list and
 * opens the dialog; from then on sync() polls the loader and copies its log, node results,
 * highlight and progress into the widgets, without changing the run itself. The list rows and the
 * loader's slots are matched by order alone, so both must pick the same nodes. The asking_ flag
 * ties the EXIT question to sync(), which keeps being called while the question is open.
 */
#include "bootloader/ui/upload_dialog.h"

#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_layout.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace pelarin::bootloader::ui {

namespace {

// How the node list marks a node once the run has handled it.
QColor resultColour(NodeResult result)
{
    switch (result) {
    case NodeResult::Programmed: return QColor(20, 120, 30);
    case NodeResult::GivenUp:
    case NodeResult::Skipped:
    case NodeResult::Stopped: return QColor(200, 20, 20);
    // Leaves the switch for the plain colour below. Without a default label a compiler can warn
    // when a new result is not handled here.
    case NodeResult::NotReached: break;
    }
    return QColor(16, 16, 16);
}

const char* resultText(NodeResult result)
{
    switch (result) {
    case NodeResult::Programmed: return "programmed";
    case NodeResult::GivenUp: return "not programmed: given up";
    case NodeResult::Skipped: return "not programmed: file unusable";
    case NodeResult::Stopped: return "not programmed: upload stopped";
    case NodeResult::NotReached: break;
    }
    // Empty text for a node not reached yet also wipes what an earlier run left on its row.
    return "";
}

}  // namespace

UploadDialog::UploadDialog(Loader& loader, LoaderSession& session, const LogList& uploadLog)
    : PanelDialog(" UPLOAD PROGRESS...", centredDialog(kDialogWidth, kDialogHeight)),
      loader_(loader),
      session_(session),
      log_(pelarin::ui::makeListBox(client(), kUploadLog, upload::log), uploadLog),
      nodes_(pelarin::ui::makeListBox(client(), kNodeList, upload::nodeList)),
      progressText_(pelarin::ui::makeStatic(client(), kProgressText, "", upload::progressText,
                                            Qt::AlignLeft | Qt::AlignVCenter)),
      progress_(pelarin::ui::makeProgressBar(client(), kProgressBar, upload::progressBar))
{
    styleLogBox(log_.box());
    log_.box()->setAccessibleName("Upload log");
    QLabel* heading = pelarin::ui::makeStatic(client(), -1, "NODES", upload::nodeLabel, Qt::AlignLeft | Qt::AlignVCenter);
    heading->setFont(pelarin::ui::fontByHeight(16, 700));
    nodes_->setFont(pelarin::ui::fontByHeight(18, 600));
    nodes_->setAccessibleName("Nodes to program");
    progressText_->setFont(pelarin::ui::fontByHeight(17, 600));
    // One step is a tenth of a percent, so 1000 is the full image.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->setFont(pelarin::ui::fontByHeight(16, 700));

    start_ = makeKey(client(), kUploadStart, "START UPLOAD", upload::start);
    auto* exit = makeKey(client(), kUploadExit, "EXIT", upload::exit);
    QObject::connect(start_, &QPushButton::clicked, start_, [this] {
        // Disabled before the start so a second touch cannot start another run. If the loader did
        // not begin one, the sync() below enables the key again.
        start_->setEnabled(false);
        loader_.StartUpload();
        sync();
    });
    QObject::connect(exit, &QPushButton::clicked, exit, [this] { exitPressed(); });
}

int UploadDialog::run()
{
    // The dialog can be opened more than once, so the rows, bar and text of the last opening are
    // reset first.
    nodes_->clear();
    for (const auto& name : loader_.uploadNodeNames()) nodes_->addItem(QString::fromStdString(name));
    // The dialog may open while a run is already going on, and then START UPLOAD must stay off.
    start_->setEnabled(!loader_.uploadRunning());
    progress_->setValue(0);
    progressText_->clear();
    sync();
    return exec();
}

void UploadDialog::exitPressed()
{
    // A second EXIT while the question is open is ignored, so questions never stack.
    if (asking_) return;
    if (loader_.uploadRunning()) {
        // Asked from a touch, never from the timer: the run goes on meanwhile.
        asking_ = true;
        const auto answer =
            pelarin::ui::messageBox(this, QString::fromStdString(session_.stopQuestion()),
                                    QString::fromUtf8(kStopTitle.data(), kStopTitle.size()),
                                    pelarin::ui::MbButtons::YesNo, pelarin::ui::MbIcon::Exclamation);
        asking_ = false;
        // On No the run and the dialog go on. START UPLOAD is left alone here; should the run have
        // ended meanwhile, the next sync() enables it.
        if (answer != pelarin::ui::Answer::Yes) return;
        loader_.StopUpload();
    }
    start_->setEnabled(true);
    sync();
    done(kUploadExit);
}

void UploadDialog::sync()
{
    log_.sync();
    // The node list holds the nodes of the run in upload order: present with a file.
    int row = 0;
    // The row moves on only for slots that count. If the first and third nodes have a file and the
    // second has none, the third node's result goes to row 1, not row 2.
    for (const auto& slot : loader_.nodeSlots()) {
        if (!slot.present || !slot.fileAvailable || row >= nodes_->count()) continue;
        QListWidgetItem* item = nodes_->item(row++);
        item->setForeground(resultColour(slot.result));
        item->setToolTip(resultText(slot.result));
        // The result is also given as a description, so it does not depend on colour alone.
        item->setData(Qt::AccessibleDescriptionRole, QString(resultText(slot.result)));
    }
    const int highlight = loader_.uploadHighlight();
    // Acts only when the highlight differs from the current row, so the list is not scrolled again
    // on each tick. The bounds cover a highlight of no node or one past the list.
    if (highlight >= 0 && highlight < nodes_->count() && nodes_->currentRow() != highlight) {
        nodes_->setCurrentRow(highlight);
        nodes_->scrollToItem(nodes_->item(highlight));
    }

    const auto node = loader_.nodeInProgress();
    const auto share = loader_.uploadProgress();
    progressText_->setText(node ? QString("Programming %1").arg(QString::fromUtf8(nodeName(*node).data(),
                                                                                 nodeName(*node).size()))
                                : QString());
    progressText_->setAccessibleName(progressText_->text());
    // The share is in percent and the bar in tenths, rounded to nearest: 42.37 gives 423.7 + 0.5 =
    // 424.2, cut to 424, while the text reads 42.4 %.
    progress_->setValue(share ? static_cast<int>(*share * 10.0 + 0.5) : 0);
    progress_->setFormat(share ? QString("%1 %").arg(*share, 0, 'f', 1) : QString());
    // Covers a run that ended by itself. It waits while the EXIT question is open, so no new run
    // can start behind a question about the old one.
    if (!loader_.uploadRunning() && !start_->isEnabled() && !asking_) start_->setEnabled(true);
}

}  // namespace pelarin::bootloader::ui
