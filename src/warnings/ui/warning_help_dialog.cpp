/*
 * Shows the picture and text of one warning, with a fresh HelpSession for each run. The session
 * chooses the text and picture and decides whether a missing picture is worth a question; this
 * dialog loads the files and paints. loadPicture serves the opening, each animation step and each
 * retry, and leaves its image in picture_ for paintClient.
 */
#include "warnings/ui/warning_help_dialog.h"

#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/panel_surface.h"
#include "ui/post.h"
#include "warnings/help_text.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace pelarin::warnings {

namespace {

using ui::dluRect;

// The template: 351 × 229 dialog units of the System 8 font.
constexpr int kClientWidth = ui::dluX(351);
constexpr int kClientHeight = ui::dluY(229);
const QColor kBackground(192, 192, 192);
const QColor kNoPicture(160, 160, 160);

QSize outerSize()
{
    return {kClientWidth + 2 * ui::PanelWindow::kFrame,
            kClientHeight + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight};
}

}  // namespace

// Without a parent the whole panel is the area. An area at x 100, 400 wide, under a dialog 500
// wide gives 100 + (400 - 500) / 2 = 50, before the limits apply.
QRect centredOver(const QWidget* parentClient, QSize outer)
{
    QRect area(0, 0, ui::PanelSurface::kWidth, ui::PanelSurface::kHeight);
    if (parentClient) area = QRect(parentClient->mapTo(parentClient->window(), QPoint(0, 0)), parentClient->size());
    // The upper limit is held at 0 or more because std::clamp needs it no smaller than the lower
    // one; a dialog wider than the panel starts at 0.
    const int x = std::clamp(area.x() + (area.width() - outer.width()) / 2, 0,
                             std::max(0, ui::PanelSurface::kWidth - outer.width()));
    const int y = std::clamp(area.y() + (area.height() - outer.height()) / 2, 0,
                             std::max(0, ui::PanelSurface::kHeight - outer.height()));
    return QRect(QPoint(x, y), outer);
}

WarningHelpDialog::WarningHelpDialog(platform::CePaths paths)
    : ui::PanelDialog(kHelpTitle, QRect(QPoint(0, 0), outerSize())), paths_(std::move(paths))
{
    auto* close = ui::makePushButton(client(), kHelpCloseButton, "CLOSE", dluRect(299, 130, 45, 26));
    close->setStyleSheet("padding: 2px;");
    QObject::connect(close, &QPushButton::clicked, close, [this] { done(kHelpCloseButton); });

    list_ = ui::makeListBox(client(), kHelpTextList, dluRect(5, 172, 339, 56));
    list_->setFont(ui::fontByHeight(17, 400));
    list_->setWordWrap(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setAccessibleName("Help text");
    client()->setAccessibleName("Help picture");
}

void WarningHelpDialog::run(WarningCode code, bool fromHistory, ui::PanelWindow* parent)
{
    if (isRunning()) return;
    // A new number makes any question still posted from an earlier run drop itself.
    ++opening_;
    // Must come before the two loads, which take their file names from the session.
    session_ = HelpSession(code);
    fromHistory_ = fromHistory;
    setGeometry(centredOver(parent ? parent->client() : nullptr, outerSize()));
    setOwner(parent);
    loadText();
    loadPicture();
    exec();
}

void WarningHelpDialog::closeIfFromWarningWindow()
{
    if (isRunning() && !fromHistory_) done(kHelpCloseButton);
}

void WarningHelpDialog::stepAnimation()
{
    // isRunning() is tested first, so ticks do not advance the session of a closed dialog.
    if (!isRunning() || !session_.stepAnimation()) return;
    loadPicture();
}

void WarningHelpDialog::loadText()
{
    list_->clear();
    for (const std::string& line : readHelpText(paths_, session_.selection()))
        list_->addItem(QString::fromStdString(line));
}

void WarningHelpDialog::loadPicture()
{
    if (!session_.wantsPicture()) return;
    const std::string name = session_.pictureName();
    const auto file = paths_.map(helpFilePath(name));
    QImage image;
    if (file) image.load(QString::fromStdString(file->string()));
    // Stored even when null, so a miss replaces the previous picture and paintClient draws the
    // empty box. A path that cannot be mapped ends up here just like a failed load.
    picture_ = image;
    client()->setAccessibleDescription(QString::fromStdString(image.isNull() ? "missing: " + name : name));
    invalidate(kHelpPictureArea);
    // Asked from the event loop, never from a timer's tick or a paint; the
    // session asks once per miss.
    if (image.isNull() && session_.pictureFailed())
        ui::post(this, [this, opening = opening_] { askAboutMissingPicture(opening); });
}

void WarningHelpDialog::askAboutMissingPicture(int opening)
{
    // Between the posting and this call the dialog may have closed, or closed and opened again for
    // another warning.
    if (!isRunning() || opening != opening_) return;
    const ui::Answer answer =
        ui::messageBox(this, kNoHelpFileText, kNoHelpFileCaption, ui::MbButtons::RetryCancel, ui::MbIcon::Information);
    // Checked again because the dialog can be closed while the box is up, for example by
    // closeIfFromWarningWindow.
    if (!isRunning() || opening != opening_) return;
    if (answer != ui::Answer::Retry) {
        done(kHelpCloseButton);
        return;
    }
    // The session hears of the retry before the load, since loadPicture asks it whether a picture
    // is wanted and which one.
    session_.retry();
    loadPicture();
}

void WarningHelpDialog::paintClient(QPainter& p, const QRect& dirty)
{
    p.fillRect(dirty, kBackground);
    if (picture_.isNull()) {
        const QRect box(kHelpPictureArea.topLeft() + QPoint(0, 10), QSize(420, 250));
        p.setPen(QPen(kNoPicture, 2, Qt::DashLine));
        p.drawRect(box);
        p.setPen(QColor(90, 90, 90));
        p.setFont(ui::fontByHeight(20, 700));
        p.drawText(box, Qt::AlignCenter, "NO HELP PICTURE");
        return;
    }
    // A picture larger than the area is shown whole, made smaller.
    QSize size = picture_.size();
    // Only larger pictures are scaled: 1000 by 600 becomes 500 by 300 in the 500 by 400 area,
    // while a smaller one keeps its size at the top left.
    if (size.width() > kHelpPictureArea.width() || size.height() > kHelpPictureArea.height())
        size.scale(kHelpPictureArea.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(kHelpPictureArea.topLeft(), size), picture_);
}

}  // namespace pelarin::warnings
