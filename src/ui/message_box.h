#pragma once
// The panel's message box: text, caption, a set of buttons and an icon; it
// returns the answer. Tests install a responder that answers instead of the
// operator and can read what was asked.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pelarin::ui {

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MbIcon { None, Question, Exclamation, Information, Error };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageBoxRequest {
    QString text;
    QString caption;
    MbButtons buttons;
    MbIcon icon;
};

using MessageBoxResponder = std::function<Answer(const MessageBoxRequest&)>;

Answer messageBox(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
                  MbIcon icon = MbIcon::None);

// With a responder set, no box is shown: the responder answers at once.
void setMessageBoxResponder(MessageBoxResponder responder);
// Every box asked since the responder was set (or the list was cleared).
const std::vector<MessageBoxRequest>& askedMessageBoxes();
void clearAskedMessageBoxes();

}  // namespace pelarin::ui
