/*
 * Paints the loader's four coloured bands and turns a click on a band's button into the callback
 * handed in by the owner. The band and button tables run in the same order, which the handlers and
 * the fixed indexes used for enabling must follow as well. Whether select and upload can be
 * pressed combines the owner's last wish with a window-wide switch. The chosen set's name drives
 * both the second band's text and the accessible description, and the first paint is reported to
 * the owner once.
 */
#include "bootloader/ui/loader_window.h"

#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_pictures.h"
#include "ui/colors.h"
#include "ui/fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace pelarin::bootloader::ui {

namespace {

using pelarin::ui::colorref;
using pelarin::ui::rgb;

constexpr int kBandLeft = 10;
constexpr int kBandRight = 630;
// The buttons end at x 215 (15 + 200), so the text starts 10 pixels clear of them.
constexpr int kTextX = 225;
constexpr int kSetNameOffset = 150;  // the chosen set's name, right of "PROGRAM TO UPLOAD -->"
constexpr int kLineHeight = 24;

struct Band {
    std::uint32_t colour;
    int top;
    int bottom;
    int firstLine;  // top of the first text line
};

// The bottom row belongs to the band, so the first one is 101 pixels high; its second text line
// starts at 27 + 24 = 51.
constexpr std::array<Band, 4> kBands {{
    {rgb(20, 220, 20), 5, 105, 27},
    {rgb(255, 255, 0), 125, 225, 152},
    {rgb(50, 50, 220), 248, 348, 277},
    {rgb(255, 25, 50), 373, 470, 413},
}};
constexpr std::array<int, 3> kRuleYs {112, 237, 362};

struct ButtonSpec {
    int id;
    const char* text;
    int y;
    int up;
    int down;
};

constexpr std::array<ButtonSpec, 4> kButtons {{
    {kScanNetwork, "SCAN NETWORK", 25, kScanUp, kScanDown},
    {kSelectProgram, "SELECT PROGRAM", 150, kSelectUp, kSelectDown},
    {kStartUpload, "START UPLOAD", 275, kUploadUp, kUploadDown},
    {kExitToDryer, "EXIT TO DRYER", 400, kExitUp, kExitDown},
}};

const char* const kScanLines[] {"Scan the network for all nodes present.",
                                "This will also report address conflicts for Fan/Heaters."};
const char* const kSelectLine = "Select program to upload.";
const char* const kMustSelect = "Must select PROGRAM prior to upload.";
const char* const kProgramToUpload = "PROGRAM TO UPLOAD -->";
const char* const kUploadLines[] {"Start uploading new program to dryer.", "Once started this cannot be cancelled!"};
const char* const kExitLine = "Exit Bootloader and Start Dryer.";

// One size for every band, the largest at which the longest line fits.
QFont bandFont(int width) { return pelarin::ui::fitToWidth(pelarin::ui::fontByHeight(19, 600), kScanLines[1], width); }

}  // namespace

LoaderWindow::LoaderWindow(QWidget* surface, Actions actions)
    : PanelWindow(surface, "Bootloader", QRect(0, 0, 640, 480), Style {false, false, Qt::white}),
      actions_(std::move(actions))
{
    // These point into actions_, not into the moved-from parameter, so they hold as long as the
    // window does; an empty callback is skipped at the click.
    const std::array<std::function<void()>*, 4> handlers {&actions_.scan, &actions_.select, &actions_.upload,
                                                          &actions_.exit};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonSpec& b = kButtons[i];
        buttons_[i] = new pelarin::ui::PictureButton(client(), b.id, b.text, QRect(15, b.y, 200, 50), b.up, b.down);
        QObject::connect(buttons_[i], &QAbstractButton::clicked, buttons_[i], [handler = handlers[i]] {
            if (*handler) (*handler)();
        });
    }
    // Both stay off until the owner allows them through these setters.
    setSelectEnabled(false);
    setUploadEnabled(false);
    describe();
}

pelarin::ui::PictureButton* LoaderWindow::button(int controlId) const
{
    for (auto* b : buttons_) {
        if (b->controlId() == controlId) return b;
    }
    return nullptr;
}

void LoaderWindow::refreshButton(pelarin::ui::PictureButton* button, bool enabled, int disabledPicture)
{
    button->setEnabled(enabled);
    button->setOverridePicture(enabled ? 0 : disabledPicture);
}

void LoaderWindow::setSelectEnabled(bool enabled)
{
    selectEnabled_ = enabled;
    // The wish is kept apart from the effect: select allowed while setAllEnabled(false) holds
    // stays disabled, and comes on with setAllEnabled(true).
    refreshButton(buttons_[1], enabled && allEnabled_, kSelectDisabled);
}

void LoaderWindow::setUploadEnabled(bool enabled)
{
    uploadEnabled_ = enabled;
    refreshButton(buttons_[2], enabled && allEnabled_, kUploadDisabled);
}

void LoaderWindow::setAllEnabled(bool enabled)
{
    // Stored first, because the two setters below read it; passing them their own remembered
    // wishes reapplies these without changing them.
    allEnabled_ = enabled;
    buttons_[0]->setEnabled(enabled);
    buttons_[3]->setEnabled(enabled);
    setSelectEnabled(selectEnabled_);
    setUploadEnabled(uploadEnabled_);
}

void LoaderWindow::setChosenSet(const QString& name)
{
    // The owner calls this at every refresh of its buttons; an unchanged name costs no repaint.
    if (name == chosenSet_) return;
    chosenSet_ = name;
    describe();
    invalidate(QRect(kBandLeft, kBands[1].top, kBandRight - kBandLeft, kBands[1].bottom - kBands[1].top));
}

// Follows the order and the choice of lines in paintClient, so a text added there belongs here
// too: seven entries without a chosen set, eight with one.
QStringList LoaderWindow::bandTexts() const
{
    QStringList texts {kScanLines[0], kScanLines[1], kSelectLine};
    if (chosenSet_.isEmpty()) texts << kMustSelect;
    else texts << kProgramToUpload << chosenSet_;
    texts << kUploadLines[0] << kUploadLines[1] << kExitLine;
    return texts;
}

// The painted texts are the window's description for accessibility tools.
void LoaderWindow::describe() { setAccessibleDescription(bandTexts().join('\n')); }

void LoaderWindow::paintClient(QPainter& p, const QRect& dirty)
{
    p.fillRect(dirty, Qt::white);
    for (const Band& band : kBands)
        p.fillRect(QRect(kBandLeft, band.top, kBandRight - kBandLeft, band.bottom - band.top + 1), colorref(band.colour));
    for (const int y : kRuleYs) p.fillRect(QRect(kBandLeft, y, kBandRight - kBandLeft, 2), Qt::black);

    // Leaves 630 - 5 - 225 = 400 pixels for text.
    const int width = kBandRight - 5 - kTextX;
    const QFont font = bandFont(width);
    // Fits the text once more, since a set name can be longer than the line the band font was
    // sized for, and returns the width drawn, which places the name after the arrow.
    auto line = [&](const Band& band, int row, int x, const QString& text, int maxWidth, QColor colour) {
        const QFont fitted = pelarin::ui::fitToWidth(font, text, maxWidth);
        p.setFont(fitted);
        p.setPen(colour);
        p.drawText(QRect(x, band.firstLine + row * kLineHeight, maxWidth, kLineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return QFontMetrics(fitted).horizontalAdvance(text);
    };
    line(kBands[0], 0, kTextX, kScanLines[0], width, Qt::black);
    line(kBands[0], 1, kTextX, kScanLines[1], width, Qt::black);
    line(kBands[1], 0, kTextX, kSelectLine, width, Qt::black);
    if (chosenSet_.isEmpty()) {
        line(kBands[1], 1, kTextX, kMustSelect, width, Qt::black);
    } else {
        // The name stands 150 pixels right of the arrow's line, or just
        // clear of it where the panel's wider face needs more room.
        const int arrow = line(kBands[1], 1, kTextX, kProgramToUpload, width, Qt::black);
        // An arrow text 120 pixels wide keeps the offset at 150 and leaves 250 for the name; at
        // 170 the offset becomes 182 and 218 remain.
        const int offset = std::max(kSetNameOffset, arrow + 12);
        line(kBands[1], 1, kTextX + offset, chosenSet_, width - offset, Qt::black);
    }
    // White reads better than black on the blue band.
    line(kBands[2], 0, kTextX, kUploadLines[0], width, Qt::white);
    line(kBands[2], 1, kTextX, kUploadLines[1], width, Qt::white);
    line(kBands[3], 0, kTextX, kExitLine, width, Qt::black);

    if (!painted_) {
        // Set before the call, so a repaint caused by the callback can't report the first paint
        // again.
        painted_ = true;
        if (actions_.firstPaint) actions_.firstPaint();
    }
}

}  // namespace pelarin::bootloader::ui
