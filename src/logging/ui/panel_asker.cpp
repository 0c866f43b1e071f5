/*
 * Joins the data-log flows to the panel's message box by translating buttons, icon and answer
 * between the two sets of enums. Each switch lets its default case break to the return at the end,
 * which also serves a value that no case names.
 */
#include "logging/ui/panel_asker.h"

#include "ui/message_box.h"

#include <QPointer>
#include <QWidget>

namespace pelarin::logging {

namespace {

ui::MbButtons buttons(PromptButtons b)
{
    switch (b) {
    case PromptButtons::Ok: break;
    case PromptButtons::YesNo: return ui::MbButtons::YesNo;
    case PromptButtons::YesNoCancel: return ui::MbButtons::YesNoCancel;
    case PromptButtons::RetryCancel: return ui::MbButtons::RetryCancel;
    }
    return ui::MbButtons::Ok;
}

// Stop is the one icon whose name changes: it becomes Error.
ui::MbIcon icon(PromptIcon i)
{
    switch (i) {
    case PromptIcon::None: break;
    case PromptIcon::Question: return ui::MbIcon::Question;
    case PromptIcon::Exclamation: return ui::MbIcon::Exclamation;
    case PromptIcon::Information: return ui::MbIcon::Information;
    case PromptIcon::Stop: return ui::MbIcon::Error;
    }
    return ui::MbIcon::None;
}

PromptAnswer answer(ui::Answer a)
{
    switch (a) {
    case ui::Answer::Ok: break;
    case ui::Answer::Cancel: return PromptAnswer::Cancel;
    case ui::Answer::Yes: return PromptAnswer::Yes;
    case ui::Answer::No: return PromptAnswer::No;
    case ui::Answer::Retry: return PromptAnswer::Retry;
    }
    return PromptAnswer::Ok;
}

}  // namespace

// The returned function may outlive the widget, so it holds a QPointer, which turns null when the
// owner is destroyed instead of dangling.
Asker panelAsker(QWidget* owner)
{
    return [owner = QPointer<QWidget>(owner)](const Prompt& p) {
        return answer(ui::messageBox(owner, QString::fromStdString(p.text), QString::fromStdString(p.caption),
                                     buttons(p.buttons), icon(p.icon)));
    };
}

}  // namespace pelarin::logging
