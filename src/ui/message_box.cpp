/*
 * Asks the user a question in a modal box and returns the answer that belongs to the chosen
 * button. A call goes one of three ways: an installed responder answers it and the request is
 * recorded; without a panel surface the last button's answer is returned; otherwise the text is
 * measured, and a dialog is sized to it, centred on the panel and run. On the last way the answer
 * travels as an integer, from the button through done() and exec() back to messageBox. The
 * responder and the record are shared by the whole file without a lock, so they belong to one
 * thread.
 */
#include "ui/message_box.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/modal.h"
#include "ui/panel_surface.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace pelarin::ui {

namespace {

// Empty means that real boxes are shown.
MessageBoxResponder g_responder;
// Grows only while a responder is answering; boxes shown on the panel are not recorded.
std::vector<MessageBoxRequest> g_asked;

struct ButtonSpec {
    Answer answer;
    const char* text;
};

// The order matters twice: it is the order on the box from left to right, and the last entry is
// the answer of a box that cannot be shown.
std::vector<ButtonSpec> buttonsOf(MbButtons b)
{
    switch (b) {
    case MbButtons::Ok: return {{Answer::Ok, "OK"}};
    case MbButtons::OkCancel: return {{Answer::Ok, "OK"}, {Answer::Cancel, "Cancel"}};
    case MbButtons::YesNo: return {{Answer::Yes, "Yes"}, {Answer::No, "No"}};
    case MbButtons::YesNoCancel: return {{Answer::Yes, "Yes"}, {Answer::No, "No"}, {Answer::Cancel, "Cancel"}};
    case MbButtons::RetryCancel: return {{Answer::Retry, "Retry"}, {Answer::Cancel, "Cancel"}};
    }
    // Reached only with a value outside the enumeration. The list is never empty, which
    // dismissAnswer needs for its back().
    return {{Answer::Ok, "OK"}};
}

// The texts indent their continuation lines with runs of tabs meant for a
// wider box; on this box such a line starts at the margin like the others.
QString shownText(const QString& text)
{
    // The indent must hold at least one tab: "A\n\t\tB" becomes "A\nB", while "A\n  B" keeps its
    // spaces. An empty line before an indented one is kept.
    static const QRegularExpression tabIndent("\\n[ \\t]*\\t[ \\t]*");
    return QString(text).replace(tabIndent, "\n");
}

// Without a screen nobody can answer: the box counts as dismissed with its last button.
Answer dismissAnswer(MbButtons b) { return buttonsOf(b).back().answer; }

// The box itself, laid out inside rectangles that messageBox has worked out from the same
// constants. The sizes here, the gap of 10 between buttons and the sums there must change
// together.
class MessageBoxDialog : public PanelDialog {
public:
    static constexpr int kIconSize = 40;
    static constexpr int kMargin = 14;
    static constexpr int kButtonWidth = 96;
    static constexpr int kButtonHeight = 40;

    MessageBoxDialog(const MessageBoxRequest& r, QRect outer, QRect textRect)
        : PanelDialog(r.caption, outer), request_(r)
    {
        // A label, not painted text, so accessibility tools read it too.
        auto* label = new QLabel(shownText(r.text), client());
        label->setObjectName("messageText");
        label->setGeometry(textRect);
        // Must be the font messageBox measures with, or the text may not fit `textRect`.
        label->setFont(fontByHeight(18, 400));
        label->setWordWrap(true);
        // Otherwise QLabel would guess the format and could take a text with angle brackets for
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet("color: black; background: transparent;");
        const auto faces = buttonsOf(r.buttons);
        // The buttons plus the gaps between them: three take 3 * 96 + 2 * 10 = 308 pixels, and in
        // a client area 346 wide the row starts at x = 19.
        const int total = static_cast<int>(faces.size()) * kButtonWidth + (static_cast<int>(faces.size()) - 1) * 10;
        int x = (clientRect().width() - total) / 2;
        const int y = clientRect().height() - kMargin - kButtonHeight;
        for (const auto& s : faces) {
            // The answer's number is also the control id, so findControl can find a button by its
            // answer.
            auto* b = makePushButton(client(), static_cast<int>(s.answer), s.text, QRect(x, y, kButtonWidth, kButtonHeight));
            // The answer is captured by value because `s` is gone when the click comes.
            QObject::connect(b, &QPushButton::clicked, b, [this, a = s.answer] { done(static_cast<int>(a)); });
            x += kButtonWidth + 10;
        }
    }

    void paintClient(QPainter& p, const QRect& dirty) override
    {
        p.fillRect(dirty, QColor(236, 236, 236));
        p.setRenderHint(QPainter::Antialiasing);
        drawIcon(p, QRect(kMargin, kMargin, kIconSize, kIconSize));
    }

private:
    void drawIcon(QPainter& p, QRect r)
    {
        QString mark;
        QColor fill;
        // Question, Information and Error only choose a mark and a colour for the disc drawn
        // below; Exclamation draws its own triangle and returns.
        switch (request_.icon) {
        case MbIcon::None: return;
        case MbIcon::Question: mark = "?"; fill = QColor(30, 90, 200); break;
        case MbIcon::Information: mark = "i"; fill = QColor(30, 90, 200); break;
        case MbIcon::Error: mark = "X"; fill = QColor(200, 30, 30); break;
        case MbIcon::Exclamation: {
            QPainterPath tri;
            tri.moveTo(r.center().x(), r.top());
            tri.lineTo(r.right(), r.bottom());
            tri.lineTo(r.left(), r.bottom());
            tri.closeSubpath();
            p.fillPath(tri, QColor(250, 200, 20));
            p.setPen(QPen(Qt::black, 2));
            p.drawPath(tri);
            p.setFont(fontByHeight(30, 900));
            // Taking 8 pixels off the top moves the centre of the mark down by 4, towards the wide
            // part of the triangle.
            p.drawText(r.adjusted(0, 8, 0, 0), Qt::AlignCenter, "!");
            return;
        }
        }
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.setFont(fontByHeight(30, 900));
        p.drawText(r, Qt::AlignCenter, mark);
    }

    MessageBoxRequest request_;
};

}  // namespace

// The record starts afresh with each responder. Passing an empty one brings the real boxes back.
void setMessageBoxResponder(MessageBoxResponder responder)
{
    g_responder = std::move(responder);
    g_asked.clear();
}

const std::vector<MessageBoxRequest>& askedMessageBoxes() { return g_asked; }
void clearAskedMessageBoxes() { g_asked.clear(); }

Answer messageBox(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons, MbIcon icon)
{
    const MessageBoxRequest request {text, caption, buttons, icon};
    if (g_responder) {
        // Recorded before the call, so the responder already finds its own request at the end of
        // askedMessageBoxes().
        g_asked.push_back(request);
        return g_responder(request);
    }
    if (!PanelSurface::instance()) return dismissAnswer(buttons);

    using D = MessageBoxDialog;
    const int iconSpace = icon == MbIcon::None ? 0 : D::kIconSize + D::kMargin;
    const QFontMetrics fm(fontByHeight(18, 400));
    const int buttonsWidth = static_cast<int>(buttonsOf(buttons).size()) * (D::kButtonWidth + 10);
    const QString shown = shownText(text);
    int widest = 0;
    for (const QString& line : shown.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    // Icon and text together take at most 520 pixels, which leaves 466 for the text beside an
    // icon; longer lines wrap.
    const int textWidth = std::clamp(widest + 2, 160, 520 - iconSpace);
    const QRect bounds = fm.boundingRect(QRect(0, 0, textWidth, 400), Qt::TextWordWrap, shown);
    // The wider of text and button row decides. With an icon, a widest line of 300 pixels and
    // Yes/No, the text needs 28 + 54 + 302 = 384 and the buttons 212 + 28 = 240, so the client
    // area is 384 wide.
    const int clientWidth = std::max(D::kMargin * 2 + iconSpace + textWidth, buttonsWidth + 2 * D::kMargin);
    // At least as high as the icon, so a single line is centred beside it. The client area is then
    // 14 + 40 + 14 + 40 + 14 = 122 pixels high.
    const int textHeight = std::max(bounds.height(), D::kIconSize);
    const int clientHeight = D::kMargin + textHeight + D::kMargin + D::kButtonHeight + D::kMargin;
    const int outerW = clientWidth + 2 * PanelWindow::kFrame;
    const int outerH = clientHeight + 2 * PanelWindow::kFrame + PanelWindow::kCaptionHeight;
    const QRect outer((PanelSurface::kWidth - outerW) / 2, (PanelSurface::kHeight - outerH) / 2, outerW, outerH);
    const QRect textRect(D::kMargin + iconSpace, D::kMargin, textWidth, textHeight);

    D box(request, outer, textRect);
    box.setOwner(owner);
    return static_cast<Answer>(box.exec());
}

}  // namespace pelarin::ui
