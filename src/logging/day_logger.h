#pragma once
// The work behind the buttons of "DAY DATA LOGGER SETUP - 19": deleting the
// long-term log and sending it to the USB flash drive, with their questions
// and messages. Every deletion is asked first, a failure is said so, and the
// log is deleted after a copy only while it is still exactly what the drive
// holds.

#include "logging/log_prompts.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"

namespace pelarin::logging {

enum class DayLoggerChange { None, LogDeleted };

// "DELETE DATA LOG FILE".
DayLoggerChange deleteDayLog(const platform::CePaths& paths, const Asker& ask);

// "SEND DATA LOG FILES TO USB FLASH CARD"; the copy is named from the time
// the operator is asked.
DayLoggerChange sendDayLogToUsb(const platform::CePaths& paths, const platform::Clock& clock, const Asker& ask);

}  // namespace pelarin::logging
