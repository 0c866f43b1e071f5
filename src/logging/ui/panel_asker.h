#pragma once
// The data-log flows' questions, asked with the panel's message box.

#include "logging/log_prompts.h"

class QWidget;

namespace pelarin::logging {

Asker panelAsker(QWidget* owner);

}  // namespace pelarin::logging
