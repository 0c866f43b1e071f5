/*
 * Shows and edits the limit pairs and speed offsets held by FiveSpeedRules. Keys call a rule and
 * then refresh(), which copies the rules' view into the boxes and repaints, so the dialog keeps no
 * values of its own. Painting also compares the boxes with a fresh view and posts a refresh when
 * they differ. run() must open the rules before the first refresh, because the same dialog is used
 * for many openings.
 */
#include "setup/five_speed_dialog.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/post.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace pelarin::setup {

namespace {

using R = FiveSpeedRules;

// Template 276 × 213 units of the 10-point font. Its rows are where the red
// frames of the selected pair are drawn, which are client pixels; so is the
// rest of this layout.
constexpr int kTemplateWidth = 276;
constexpr int kTemplateHeight = 213;
constexpr int kRowHeight = 20;
constexpr int kRowTop[R::kRows] {42, 67, 97, 127, 152};
constexpr const char* kRowLabels[R::kRows] {"POSITIVE OUTER LIMIT", "POSITIVE INNER LIMIT", "SETPOINT",
                                            "NEGATIVE INNER LIMIT", "NEGATIVE OUTER LIMIT"};
// Box ids by row: left column, "Offset", "Actual" (none for the setpoint).
constexpr int kLimitBoxes[R::kRows] {1151, 1152, 1153, 1154, 1155};
constexpr int kOffsetBoxes[R::kRows] {1150, 1149, 1148, 1147, 1146};
// The 0 counts as false in the tests that make, read and fill these boxes, so the setpoint row is
// passed over.
constexpr int kActualBoxes[R::kRows] {1160, 1159, 0, 1158, 1156};

constexpr int kLabelLeft = 151;
constexpr int kLabelRight = 330;
constexpr int kLimitX = 26, kLimitWidth = 100;
constexpr int kOffsetX = 344, kActualX = 410, kSpeedWidth = 60;
constexpr int kStepTop = 212;  // INC, DEC and SELECT
constexpr int kKeyHeight = 44;

constexpr QColor kFrameRed(250, 0, 0);

// The setpoint has no Actual box and shownTexts() leaves its text empty. The view must leave it
// empty too, or the two would never match and painting would keep posting refreshes.
bool showsView(const FiveSpeedDialog::Texts& shown, const R::View& v)
{
    return shown.limit == v.limit && shown.offset == v.offset && shown.actual == v.actual;
}

}  // namespace

FiveSpeedDialog::FiveSpeedDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kTemplateWidth, kTemplateHeight, ui::DialogFont::System10)), rules_(state)
{
    QWidget* c = client();
    ui::makeGroupBox(c, kLimitGroup, "TEMPERATURE", {6, 8, 139, 262});
    ui::makeGroupBox(c, -1, "METERING SPEED", {336, 8, 141, 262});
    ui::makeStatic(c, -1, "Offset", {kOffsetX, 24, kSpeedWidth, 16}, Qt::AlignCenter);
    ui::makeStatic(c, -1, "Actual", {kActualX, 24, kSpeedWidth, 16}, Qt::AlignCenter);
    for (int r = 0; r < R::kRows; ++r) {
        const int y = kRowTop[r];
        QLabel* label = ui::makeStatic(c, -1, kRowLabels[r],
                                       {kLabelLeft + 4, y, kLabelRight - kLabelLeft - 8, kRowHeight}, Qt::AlignCenter);
        label->setWordWrap(false);
        // All five rows are fitted with the same text, which gives them one font size. The room is
        // 330 - 151 - 8 = 171 pixels for the label, less 4, so 167.
        label->setFont(ui::fitToWidth(ui::fontByHeight(16, 700), "POSITIVE OUTER LIMIT", label->width() - 4));
        ui::makeEdit(c, kLimitBoxes[r], {kLimitX, y, kLimitWidth, kRowHeight})->setAccessibleName(kRowLabels[r]);
        ui::makeEdit(c, kOffsetBoxes[r], {kOffsetX, y, kSpeedWidth, kRowHeight})
            ->setAccessibleName(QString("Offset ") + kRowLabels[r]);
        if (kActualBoxes[r])
            ui::makeEdit(c, kActualBoxes[r], {kActualX, y, kSpeedWidth, kRowHeight})
                ->setAccessibleName(QString("Actual ") + kRowLabels[r]);
    }
    struct Key {
        int id;
        const char* text;
        QRect geometry;
        void (FiveSpeedRules::*rule)();
    };
    const Key keys[] {
        {kLeftInc, "INC", {16, kStepTop, 56, kKeyHeight}, &FiveSpeedRules::leftInc},
        {kLeftDec, "DEC", {78, kStepTop, 56, kKeyHeight}, &FiveSpeedRules::leftDec},
        {kSelect, "SELECT", {190, kStepTop, 100, kKeyHeight}, &FiveSpeedRules::select},
        {kRightInc, "INC", {kOffsetX, kStepTop, kSpeedWidth, kKeyHeight}, &FiveSpeedRules::rightInc},
        {kRightDec, "DEC", {kActualX, kStepTop, kSpeedWidth, kKeyHeight}, &FiveSpeedRules::rightDec},
        {kDefaults, "SELECT DEFAULTS", {40, 318, 180, 48}, &FiveSpeedRules::loadDefaults},
    };
    for (const Key& k : keys) {
        // `rule` is captured by value because the key table is local to the constructor and is
        // gone when a key is pressed.
        addButton(c, k.id, k.text, k.geometry, [this, rule = k.rule] {
            (rules_.*rule)();
            refresh();
        });
    }
    addButton(c, kAccept, "ACCEPT / EXIT", {263, 318, 180, 48}, [this] {
        // The rules accept before the run ends, so the caller finds the settings already handed on
        // when run() returns. No refresh is needed, since the next run() does one.
        rules_.accept();
        done(1);
    });
    fitAlike(c);
}

void FiveSpeedDialog::run(QWidget* owner, int scheme)
{
    rules_.open(scheme);
    refresh();
    runOver(owner);
}

// Reads the text back from the edit boxes themselves, not from the rules, so that paintClient()
// can tell when the boxes are out of date. A box that isn't found reads as empty.
FiveSpeedDialog::Texts FiveSpeedDialog::shownTexts() const
{
    Texts t;
    auto text = [this](int id) {
        auto* e = ui::findControlAs<QLineEdit>(client(), id);
        return e ? e->text().toStdString() : std::string();
    };
    for (int r = 0; r < R::kRows; ++r) {
        t.limit[r] = text(kLimitBoxes[r]);
        t.offset[r] = text(kOffsetBoxes[r]);
        if (kActualBoxes[r]) t.actual[r] = text(kActualBoxes[r]);
    }
    return t;
}

// Takes one view and fills all boxes from it, so the rows agree with each other. The final
// invalidate() is needed for the red frames, which are painted on the client and must move when
// SELECT changes the pair.
void FiveSpeedDialog::refresh()
{
    const R::View v = rules_.view();
    QWidget* c = client();
    if (auto* g = ui::findControlAs<QGroupBox>(c, kLimitGroup)) g->setTitle(v.moisture ? "MOISTURE" : "TEMPERATURE");
    auto put = [c](int id, const std::string& text) {
        if (auto* e = ui::findControlAs<QLineEdit>(c, id)) e->setText(qs(text));
    };
    for (int r = 0; r < R::kRows; ++r) {
        put(kLimitBoxes[r], v.limit[r]);
        put(kOffsetBoxes[r], v.offset[r]);
        if (kActualBoxes[r]) put(kActualBoxes[r], v.actual[r]);
    }
    c->setAccessibleDescription(v.selected == R::Pair::Outer ? "outer limits selected" : "inner limits selected");
    invalidate();
}

void FiveSpeedDialog::paintClient(QPainter& p, const QRect& dirty)
{
    TableDialog::paintClient(p, dirty);
    // The dryer's middle speed and setpoint change under the open dialog:
    // the boxes follow after the paint.
    if (isVisible() && !refreshPosted_ && !showsView(shownTexts(), rules_.view())) {
        // The flag holds back further posts while one is waiting, however many paints come in
        // between. It is cleared before refresh(), so a later change can post again. The refresh
        // causes another paint, which finds the boxes equal to the view and posts nothing, and so
        // the cycle ends.
        refreshPosted_ = true;
        ui::post(this, [this] {
            refreshPosted_ = false;
            refresh();
        });
    }
    const bool outer = rules_.pair() == R::Pair::Outer;
    // One positive and one negative row are framed. A row top of 42 gives the corner points (151,
    // 42) and (330, 62), which is the label column at the row's height.
    const int rows[2] {outer ? R::kPositiveOuter : R::kPositiveInner, outer ? R::kNegativeOuter : R::kNegativeInner};
    p.setPen(QPen(kFrameRed, 3));
    p.setBrush(Qt::NoBrush);
    for (int r : rows)
        p.drawRect(QRect(QPoint(kLabelLeft, kRowTop[r]), QPoint(kLabelRight, kRowTop[r] + kRowHeight)));
}

}  // namespace pelarin::setup
