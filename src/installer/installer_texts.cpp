#include "installer/installer_texts.h"

namespace pelarin::installer {

namespace {

std::string replaced(std::string_view text, std::string_view marker, std::string_view value)
{
    std::string s(text);
    if (const auto at = s.find(marker); at != std::string::npos) s.replace(at, marker.size(), value);
    return s;
}

}  // namespace

Question startFailedQuestion(std::string_view program)
{
    return {replaced("Make sure %s.exe file is properly installed in directory \"Hard Disk\".", "%s", program),
            replaced(" Could not execute %s Program!       ", "%s", program), Buttons::Ok, Icon::None};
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
    return {replaced("One program file was found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy this dryer "
                     "program to the dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tONLY PROGRAM FOUND: %s \n\n ",
                     "%s", set),
            " COPY PROGRAM FILE FROM USB FLASH DRIVE?", Buttons::YesNoCancel, Icon::Question};
}

Question severalSetsQuestion(std::size_t count, std::string_view mostRecent)
{
    const std::string text = replaced(
        "Multiple (%d) program files were found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy the most "
        "recent dryer program found to the dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tMOST RECENT PROGRAM FOUND: %s \n\n "
        "\t\t\t\t\t\t\t\t\t\t(Pressing YES is recommended.)\n \t\t\t\t\t\t\t\t\t\t(Press NO to choose from a list.)",
        "%d", std::to_string(count));
    return {replaced(text, "%s", mostRecent), " COPY PROGRAM FILE FROM USB FLASH DRIVE?", Buttons::YesNoCancel,
            Icon::Question};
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

Question deleteSetQuestion(std::string_view set)
{
    return {std::string(set), "Delete the following?", Buttons::YesNo, Icon::Exclamation};
}

Question lowMemoryQuestion(std::uint64_t freeKb)
{
    return {replaced("Memory is low (%d kB) due to old dryer program files. \n It is recommended that all but one of "
                     "the old files \n be deleted.  Delete the old files?",
                     "%d", std::to_string(freeKb)),
            " REMOVE OLD DRYER FILES?", Buttons::YesNo, Icon::Exclamation};
}

Question deleteFailedQuestion(std::string_view set, std::string_view reason)
{
    return {"Could not delete all of " + std::string(set) + " from the Hard Disk:\n" + std::string(reason),
            " COULD NOT DELETE OLD DRYER FILES", Buttons::Ok, Icon::Exclamation};
}

namespace log {

std::string copying(std::string_view set, std::string_view file)
{
    return "Copying " + std::string(set) + "\\" + std::string(file) + " to Hard Disk of Dryer.  Please wait.";
}

std::string skipped(std::string_view set, std::string_view file, std::string_view why)
{
    return "   Skipped " + std::string(set) + "\\" + std::string(file) + ": " + std::string(why) + ".";
}

std::string failed(std::string_view what, std::string_view file, std::string_view reason)
{
    return "   FAILED: could not " + std::string(what) + " " + std::string(file) + " (" + std::string(reason) + ").";
}

std::string missing(std::string_view file)
{
    return "   FAILED: " + std::string(file) + " is not in the program set.";
}

std::string notEnoughSpace(std::uint64_t neededKb, std::uint64_t freeKb)
{
    return "   FAILED: not enough space on the Hard Disk (" + std::to_string(neededKb) + " kB needed, " +
           std::to_string(freeKb) + " kB free).";
}

std::string incomplete(int problems)
{
    return "       TRANSFER INCOMPLETE: " + std::to_string(problems) + (problems == 1 ? " file" : " files") +
           " could not be installed (see above).  PRESS OK.";
}

}  // namespace log

}  // namespace pelarin::installer
