/*
 * Leads the operator through deleting the long-term log or copying it to the USB drive, calling
 * the file operations between the questions. Both entry points ask through the callback they are
 * given and keep no state of their own. Sending runs from drive check to name question, copy,
 * report and deletion question, and a refusal or failure ends it at that step. LogDeleted is
 * returned only after a deletion that reported success.
 */
#include "logging/day_logger.h"

#include "logging/day_log.h"

namespace pelarin::logging {

namespace {

const Prompt kNoDrive {"Please instert flash card into USB port.", "USB FLASH CARD NOT PRESENT",
                       PromptButtons::RetryCancel, PromptIcon::Stop};
const Prompt kCopyFailed {"Could not copy file to flashdrive.", "FAILED TO COPY", PromptButtons::Ok, PromptIcon::Stop};
const Prompt kDeleteFailed {"Could not delete the data log file.", "FAILED TO DELETE", PromptButtons::Ok,
                            PromptIcon::Stop};
const Prompt kLogChanged {"The data log has grown since it was copied, so it was not deleted.  Send it to the USB "
                          "flash card again to take the new records along.",
                          "DATA LOG NOT DELETED", PromptButtons::Ok, PromptIcon::Exclamation};
const Prompt kCopyUnreadable {"The copy on the USB flash card could not be read back, so the data log was not "
                              "deleted.",
                              "DATA LOG NOT DELETED", PromptButtons::Ok, PromptIcon::Exclamation};

// No, Cancel and any other answer count as a refusal; only Yes goes on.
bool confirmed(const Asker& ask, const Prompt& question) { return ask(question) == PromptAnswer::Yes; }

}  // namespace

DayLoggerChange deleteDayLog(const platform::CePaths& paths, const Asker& ask)
{
    if (!confirmed(ask, {"Delete data log file?", "DELETE?", PromptButtons::YesNo, PromptIcon::Question}))
        return DayLoggerChange::None;
    if (DayLogDelete(paths)) return DayLoggerChange::LogDeleted;
    ask(kDeleteFailed);
    return DayLoggerChange::None;
}

DayLoggerChange sendDayLogToUsb(const platform::CePaths& paths, const platform::Clock& clock, const Asker& ask)
{
    // Each Retry looks for the drive again; another answer ends the action before the clock is
    // read.
    while (!paths.usbPresent()) {
        if (ask(kNoDrive) != PromptAnswer::Retry) return DayLoggerChange::None;
    }
    // The question names the file the copy really gets.
    const platform::LocalTime now = clock();
    const std::string name = dayLogCopyName(now);
    if (!confirmed(ask, {"Copy dryer data log file to usb flash drive as " + name + ".", "DATA LOG FILE TO USB FLASH CARD",
                         PromptButtons::YesNoCancel, PromptIcon::Information}))
        return DayLoggerChange::None;

    // Takes the same `now` as the question, since a second clock reading could give another name.
    const DayLogCopy copy = DayLogCopyToUsb(paths, now);
    // The drive can go between the check and the copy. Starting over asks for it again, then takes
    // a new time and asks about the new name.
    if (copy.result == UsbCopyResult::NoDrive) return sendDayLogToUsb(paths, clock, ask);
    if (copy.result != UsbCopyResult::Copied) {
        ask(kCopyFailed);
        return DayLoggerChange::None;
    }
    ask({copy.shortName, "Successfully copied following file to USB Flash Drive.", PromptButtons::Ok,
         PromptIcon::Information});
    if (!confirmed(ask, {"Copy successful.  Delete old data log file?", "DELETE?", PromptButtons::YesNo,
                         PromptIcon::Question}))
        return DayLoggerChange::None;

    // The log may have grown while the questions were open, so `copy` is handed on for a
    // comparison. The other three outcomes are reported and end as None.
    switch (DayLogDeleteAfterCopy(paths, copy)) {
    case DeleteAfterCopy::Deleted: return DayLoggerChange::LogDeleted;
    case DeleteAfterCopy::LogChanged: ask(kLogChanged); break;
    case DeleteAfterCopy::CopyUnreadable: ask(kCopyUnreadable); break;
    case DeleteAfterCopy::DeleteFailed: ask(kDeleteFailed); break;
    }
    return DayLoggerChange::None;
}

}  // namespace pelarin::logging
