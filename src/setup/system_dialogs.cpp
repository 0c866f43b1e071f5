/*
 * Lays out four fixed dialogs from control tables in dialog units and joins their keys to the
 * setup rules. The clock dialog edits a copy of the time held in its rules and touches the real
 * clock only on accept, through the setter it was given. The settings dialog only queues a save or
 * restore request, while the two information screens show text and close. Where several lines
 * share a dialog, one font is narrowed line by line until it suits them all. The constructors
 * build the controls once, and run() can then open the same dialog again and again.
 */
#include "setup/system_dialogs.h"

#include "platform/memory_status.h"
#include "setup/logic/system_rules.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QLabel>
#include <QPainter>
#include <cerrno>

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Templates in dialog units of the System 8 font. The clock's is 33 units
// taller than its template so that its seven rows of keys are finger-sized.
constexpr QSize kClockClient {233, 256};
constexpr QSize kSettingsClient {278, 82};
constexpr QSize kInformationClient {225, 107};
constexpr QSize kReleaseClient {292, 206};

// Keys are 25 units high, so a pitch of 27 leaves 2 between rows. The tops come to 14, 41, 68, 95,
// then 140, 167 and 194; the last date key ends at 120, inside a group ending at 124, and the last
// time key at 219, inside one ending at 223.
constexpr int kClockRow = 27;
// The order must match ClockRules::Value and the id arrays in the header, since one index picks
// the label, the box, both keys and the value.
const char* const kClockLabels[6] {"MONTH", "DATE", "YEAR", "DAY", "HOUR", "MINUTE"};
// Each row's top: four in the DATE group, then the TIME group's.
constexpr int kClockRowTop[7] {14, 14 + kClockRow, 14 + 2 * kClockRow, 14 + 3 * kClockRow, 140, 140 + kClockRow,
                               140 + 2 * kClockRow};

}  // namespace

// The clock.

ClockDialog::ClockDialog() : TableDialog(kTitle, dluSize(kClockClient.width(), kClockClient.height(), ui::DialogFont::System8))
{
    std::vector<ControlSpec> controls {
        {K::Group, -1, "DATE", {2, 2, 229, 122}},
        {K::Group, -1, "TIME", {2, 128, 229, 95}},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        const int y = kClockRowTop[i];
        controls.push_back({K::Label, -1, kClockLabels[i], {8, y + 8, 44, 10}});
        controls.push_back({K::Box, kBoxes[i], kClockLabels[i], {54, y + 5, 78, 16}});
        controls.push_back({K::Button, kUp[i], "UP", {136, y, 44, 25}});
        controls.push_back({K::Button, kDown[i], "DOWN", {182, y, 44, 25}});
    }
    // The seventh row is built apart from the loop because it has two direct choices, AM and PM,
    // in place of a step up and down.
    const int y = kClockRowTop[6];
    controls.push_back({K::Label, -1, "AM/PM", {8, y + 8, 44, 10}});
    controls.push_back({K::Box, kAmPm, "AM/PM", {54, y + 5, 78, 16}});
    controls.push_back({K::Button, kAm, "AM", {136, y, 44, 25}});
    controls.push_back({K::Button, kPm, "PM", {182, y, 44, 25}});
    controls.push_back({K::Button, kAccept, "ACCEPT / EXIT", {2, 228, 112, 26}});
    controls.push_back({K::Button, kCancel, "CANCEL", {119, 228, 112, 26}});
    addControls(controls);
    for (std::size_t i = 0; i < 6; ++i) {
        // Captured by value below, because the lambdas run long after the loop variable is gone.
        const auto value = static_cast<ClockRules::Value>(i);
        // The date's keys also move the day of the week: every box is shown again.
        steppers_.push_back(std::make_unique<StepperKeys>(
            *this, kUp[i], kDown[i], kBoxes[i],
            [this, value](bool up) {
                if (up) rules_.up(value);
                else rules_.down(value);
            },
            [this, value] { return rules_.text(value); }, [this] { refresh(); }));
    }
    onClick(kAm, [this] {
        rules_.setAm(true);
        refresh();
    });
    onClick(kPm, [this] {
        rules_.setAm(false);
        refresh();
    });
    onClick(kAccept, [this] { accept(); });
    onClick(kCancel, [this] { done(0); });
    onEscape([this] { done(0); });
}

void ClockDialog::run(QWidget* owner)
{
    // The time is read at each opening, so edits left behind by a cancel do not come back. The
    // boxes are filled before the dialog is shown.
    rules_.open(now_());
    refresh();
    runOver(owner, 0);
}

void ClockDialog::refresh()
{
    for (std::size_t i = 0; i < 6; ++i) setText(kBoxes[i], qs(rules_.text(static_cast<ClockRules::Value>(i))));
    setText(kAmPm, qs(rules_.amPmText()));
}

// Goes through three gates in order: an unchanged time closes at once without touching the clock,
// a refused time is explained and leaves the dialog open for correction, and only then is the
// setter called.
void ClockDialog::accept()
{
    // Setting an unchanged clock would only put it back by the time the dialog was open.
    if (!rules_.changed()) {
        done(1);
        return;
    }
    if (const auto refusal = rules_.refusal()) {
        ui::messageBox(this, qs(*refusal), qs(kClockCaption), ui::MbButtons::Ok, ui::MbIcon::Exclamation);
        return;
    }
    platform::SetClockOutcome outcome;  // Failed unless a setter sets it
    // This error stands only when there is no setter, paired with the NotPermitted status below.
    // With a setter, the whole outcome is replaced by its answer.
    outcome.error = EPERM;
    if (setter_) outcome = setter_->set(rules_.localTime());
    else outcome.system = platform::ClockStatus::NotPermitted;
    const ClockReport report = clockReport(outcome);
    // An empty text means there is nothing to tell. The report also decides whether the dialog
    // closes, and the icon follows it: an exclamation when it closes, an error when it stays open
    // for another try.
    if (!report.text.empty())
        ui::messageBox(this, qs(report.text), qs(kClockCaption), ui::MbButtons::Ok,
                       report.closeDialog ? ui::MbIcon::Exclamation : ui::MbIcon::Error);
    if (report.closeDialog) done(1);
}

// Saved settings.

SavedSettingsDialog::SavedSettingsDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kSettingsClient.width(), kSettingsClient.height(), ui::DialogFont::System8))
{
    // data() passes a bare pointer without the length, so the two line constants must end in a
    // null character, as string literals do.
    addControls({
        {K::Label, -1, kSaveSettingsLine.data(), {6, 6, 266, 11}},
        {K::Label, -1, kRestoreSettingsLine.data(), {6, 19, 266, 11}},
        {K::Button, kSave, "SAVE SETTINGS", {6, 42, 86, 30}},
        {K::Button, kRestore, "RESTORE SETTINGS", {96, 42, 86, 30}},
        {K::Button, kCancel, "CANCEL", {186, 42, 86, 30}},
    });
    // The two lines in one font.
    QFont font = ui::fontByHeight(16, 400);
    const QList<QLabel*> lines = client()->findChildren<QLabel*>();
    // Each pass starts from the font the last one gave, so the result suits both lines. The labels
    // must already exist, as their text and width are measured; the second loop waits until the
    // final font is known.
    for (QLabel* l : lines) font = ui::fitToWidth(font, l->text(), l->width() - 4);
    for (QLabel* l : lines) l->setFont(font);
    // The state is captured by reference and used at the press, so it must outlive the dialog. The
    // request is queued and the dialog closes without waiting for the dryer.
    onClick(kSave, [this, &state] {
        requestUserSettings(state, UserSettingsRequest::Save);
        done(1);
    });
    onClick(kRestore, [this, &state] {
        requestUserSettings(state, UserSettingsRequest::Restore);
        done(1);
    });
    onClick(kCancel, [this] { done(0); });
    onEscape([this] { done(0); });
}

void SavedSettingsDialog::run(QWidget* owner) { runOver(owner, 20); }

// System information.

SystemInformationDialog::SystemInformationDialog()
    : TableDialog(kTitle, dluSize(kInformationClient.width(), kInformationClient.height(), ui::DialogFont::System8))
{
    std::vector<ControlSpec> lines;
    // The lines have ids, unlike fixed labels with -1, because sync() rewrites them. Their tops
    // run from 4 to 69 in steps of 13, so the last ends at 81, just above the EXIT key at 82.
    for (int i = 0; i < 6; ++i) lines.push_back({K::Label, kFirstLine + i, "", {6, 4 + i * 13, 213, 12}});
    addControls(lines);
    addControls({{K::Button, kExit, "EXIT", {78, 82, 70, 23}}});
    onClick(kExit, [this] { done(0); });
    onEscape([this] { done(0); });
    // The one-second timer repaints it: the time and the free memory follow.
    syncAfterPaint([this] { sync(); });
}

void SystemInformationDialog::run(QWidget* owner)
{
    // Fills the lines before showing, so the first paint does not show the empty texts they were
    // made with.
    sync();
    runOver(owner, 20);
}

void SystemInformationDialog::sync()
{
    const auto lines = systemInformationLines(now_(), platform::memoryStatus());
    // One font for the six lines, the largest in which each is whole.
    QFont font = ui::fontByHeight(16, 600);
    // The font starts again from full size on each call, so it can grow back when a long line gets
    // shorter. It is final only after the sixth line, hence the separate loop that applies it, and
    // only where it differs, because a font change asks for another paint and this runs after
    // paints.
    for (int i = 0; i < 6; ++i) {
        const QString text = qs(lines[static_cast<std::size_t>(i)]);
        font = ui::fitToWidth(font, text, control(kFirstLine + i)->width() - 2);
        setText(kFirstLine + i, text);
    }
    for (int i = 0; i < 6; ++i)
        if (control(kFirstLine + i)->font() != font) control(kFirstLine + i)->setFont(font);
}

void SystemInformationDialog::paintClient(QPainter& p, const QRect& dirty)
{
    // The base class paints first so that the edge lies on top. Grey above and left with white
    // below and right gives the sunken look; the white lines come last and so take the two shared
    // corners.
    TableDialog::paintClient(p, dirty);
    // A sunken edge round the client.
    const QRect r = client()->rect();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Release notes.

ReleaseNotesDialog::ReleaseNotesDialog()
    : TableDialog(kTitle, dluSize(kReleaseClient.width(), kReleaseClient.height(), ui::DialogFont::System8))
{
    std::vector<ControlSpec> lines;
    int i = 0;
    // Tops go 4, 16, 28 and so on. The fourteenth line ends at 4 + 13 * 12 + 11 = 171, just above
    // the EXIT key at 172, so a fifteenth would run into it. As above, each note must end in a
    // null character.
    for (std::string_view line : releaseNotes()) lines.push_back({K::Label, -1, line.data(), {6, 4 + 12 * i++, 280, 11}});
    addControls(lines);
    addControls({{K::Button, kExit, "EXIT", {111, 172, 70, 28}}});
    // One font for the notes, the largest in which every line is whole.
    QFont font = ui::fontByHeight(16, 400);
    // The width is the labels' 280 units turned into pixels, less a small margin.
    for (std::string_view line : releaseNotes()) font = ui::fitToWidth(font, qs(line), ui::dluX(280) - 2);
    for (QLabel* l : client()->findChildren<QLabel*>()) l->setFont(font);
    onClick(kExit, [this] { done(0); });
    onEscape([this] { done(0); });
}

void ReleaseNotesDialog::run(QWidget* owner) { runOver(owner, 20); }

}  // namespace pelarin::setup
