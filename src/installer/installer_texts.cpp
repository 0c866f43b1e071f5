/*
 * Builds the wording of the installer's message boxes and copy log, keeping no state and touching
 * no disk. Each question function returns a complete Question by value: text, caption, buttons and
 * icon, in that order. Fixed wording goes in as literals, while wording with a name or number
 * passes through filled, which replaces markers, or through cat, which only joins pieces. The
 * functions in log return single lines with no line break at the end.
 */
#include "installer/installer_texts.h"

#include <initializer_list>

namespace pelarin::installer {

namespace {

// `text` with its markers ("%s", "%d") filled in order by `values`; what a
// value brings in is not searched for markers.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string s;
    // Everything before `from` is already dealt with. For "(%d) %s" with "3" and "A", the first
    // marker is at 1, so "(" and "3" are appended and `from` becomes 3; the second is at 5, which
    // adds ") " and "A" and gives "(3) A".
    std::size_t from = 0;
    for (const std::string_view value : values) {
        // A marker takes two characters, so the search stops one short of the end: text[at + 1]
        // stays in range and a lone '%' at the end is plain text.
        std::size_t at = from;
        while (at + 1 < text.size() && !(text[at] == '%' && (text[at + 1] == 's' || text[at + 1] == 'd'))) ++at;
        // No marker is left, so the remaining values are dropped.
        if (at + 1 >= text.size()) break;
        s.append(text.substr(from, at - from)).append(value);
        from = at + 2;
    }
    // Adds the text after the last filled marker, including markers that got no value. `from` is
    // at most text.size(), where substr gives an empty view instead of throwing.
    return s.append(text.substr(from));
}

// The parts one after the other.
std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string s;
    for (const std::string_view part : parts) s.append(part);
    return s;
}

}  // namespace

// The name goes in without its extension, which the text adds: "StartDryer" gives "StartDryer.exe"
// in the text and "StartDryer" in the caption.
Question startFailedQuestion(std::string_view program)
{
    return {filled("Make sure %s.exe file is properly installed in directory \"Hard Disk\".", {program}),
            filled(" Could not execute %s Program!       ", {program}), Buttons::Ok, Icon::None};
}

Question fileManagerFailedQuestion()
{
    return {"Make sure a file manager is installed to show the Hard Disk folder.",
            " Could not execute Explorer Program!       ", Buttons::Ok, Icon::None};
}

Question exitToWindowsQuestion()
{
    return {"Exit to windows? (Dryer Program will not Start.)\n \t\t\t\t\t\t\t\t\t\t  To start dryer later, either: "
            "\n\t\t\t\t\t\t\t\t\t\t      1. Cycle power, or,\n \t\t\t\t\t\t\t\t\t\t\t  2. Use Dryer Icon on desktop.",
            " EXITING TO WINDOWS", Buttons::YesNo, Icon::Exclamation};
}

Question noDriveQuestion()
{
    return {"USB flash drive was not found.  Be sure the \n \t\t\t\t\t\t\t\t\t\tUSB flash drive is inserted in the slot "
            "behind display. \n\n \t\t\t\t\t\t\t\t\t\tDo you wish to search for the USB drive?",
            " NO USB FLASH DRIVE FOUND", Buttons::YesNo, Icon::Information};
}

Question noSetsQuestion()
{
    return {"No program files found on the USB flash drive. \n \t\t\t\t\t\t\t\t\t\t\tMake sure any dryer program files "
            "are in the ROOT \n \t\t\t\t\t\t\t\t\t\t\tdirectory of the flash drive.",
            " NO PROGRAM FILES FOUND ON USB FLASH DRIVE.", Buttons::RetryCancel, Icon::Information};
}

Question oneSetQuestion(std::string_view set)
{
    return {filled("One program file was found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy this dryer "
                   "program to the dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tONLY PROGRAM FOUND: %s \n\n ",
                   {set}),
            " COPY PROGRAM FILE FROM USB FLASH DRIVE?", Buttons::YesNoCancel, Icon::Question};
}

// The values must stand in the order of the markers, the count before the name. The string made by
// to_string lives until filled has returned, so the view of it stays valid.
Question severalSetsQuestion(std::size_t count, std::string_view mostRecent)
{
    return {filled("Multiple (%d) program files were found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy the "
                   "most recent dryer program found to the dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tMOST RECENT PROGRAM FOUND: "
                   "%s \n\n \t\t\t\t\t\t\t\t\t\t(Pressing YES is recommended.)\n \t\t\t\t\t\t\t\t\t\t(Press NO to choose from a "
                   "list.)",
                   {std::to_string(count), mostRecent}),
            " COPY PROGRAM FILE FROM USB FLASH DRIVE?", Buttons::YesNoCancel, Icon::Question};
}

Question driveFoundQuestion()
{
    return {"A USB flash drive was found. \n Do you wish to search for dryer program files now?", " USB FLASH CARD FOUND",
            Buttons::YesNo, Icon::Question};
}

Question driveNotDetectedQuestion()
{
    return {"A USB flash drive cannot be found.\n Some large flash drives can take in excess of 90 seconds to detect. "
            "\n\n Press RETRY if you suspect this is the problem.",
            " COULD NOT DETECT A USB FLASH DRIVE", Buttons::RetryCancel, Icon::Exclamation};
}

Question tooManyOldSetsQuestion()
{
    return {"More than one OLD set of dryer files were found on \n the Dryer's hard disk.  It is recommended that all "
            "but one \n be deleted.  Delete the old files?",
            " TOO MANY OLD DRYER PROGRAM FILES!", Buttons::YesNo, Icon::Exclamation};
}

// The box has only the set's name as its text; the question itself is the caption.
Question deleteSetQuestion(std::string_view set)
{
    return {std::string(set), "Delete the following?", Buttons::YesNo, Icon::Exclamation};
}

Question lowMemoryQuestion(std::uint64_t freeKb)
{
    return {filled("Memory is low (%d kB) due to old dryer program files. \n It is recommended that all but one of "
                   "the old files \n be deleted.  Delete the old files?",
                   {std::to_string(freeKb)}),
            " REMOVE OLD DRYER FILES?", Buttons::YesNo, Icon::Exclamation};
}

Question deleteFailedQuestion(std::string_view set, std::string_view reason)
{
    return {cat({"Could not delete all of ", set, " from the Hard Disk:\n", reason}),
            " COULD NOT DELETE OLD DRYER FILES", Buttons::Ok, Icon::Exclamation};
}

namespace log {

std::string copying(std::string_view set, std::string_view file)
{
    return cat({"Copying ", set, "\\", file, " to Hard Disk of Dryer.  Please wait."});
}

// `why` comes without a full stop, which is added here: "a link" ends the line as ": a link."
std::string skipped(std::string_view set, std::string_view file, std::string_view why)
{
    return cat({"   Skipped ", set, "\\", file, ": ", why, "."});
}

// `what` must fit after "could not", such as "read" or "put in place".
std::string failed(std::string_view what, std::string_view file, std::string_view reason)
{
    return cat({"   FAILED: could not ", what, " ", file, " (", reason, ")."});
}

std::string missing(std::string_view file)
{
    return cat({"   FAILED: ", file, " is not in the program set."});
}

// Both figures are already in kB, so any rounding is up to the caller.
std::string notEnoughSpace(std::uint64_t neededKb, std::uint64_t freeKb)
{
    return cat({"   FAILED: not enough space on the Hard Disk (", std::to_string(neededKb), " kB needed, ",
                std::to_string(freeKb), " kB free)."});
}

// The count picks the noun: 1 gives "1 file", 2 gives "2 files".
std::string incomplete(int problems)
{
    return cat({"       TRANSFER INCOMPLETE: ", std::to_string(problems), problems == 1 ? " file" : " files",
                " could not be installed (see above).  PRESS OK."});
}

}  // namespace log

}  // namespace pelarin::installer
