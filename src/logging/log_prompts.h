#pragma once
// The questions and messages of the data-log screens, asked through one
// function so that the flows stay plain logic: the screens answer them with
// the panel's message box, tests with a table of answers.

#include <functional>
#include <string>

namespace pelarin::logging {

enum class PromptButtons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class PromptIcon { None, Question, Exclamation, Information, Stop };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct Prompt {
    std::string text;
    std::string caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
};

using Asker = std::function<PromptAnswer(const Prompt&)>;

}  // namespace pelarin::logging
