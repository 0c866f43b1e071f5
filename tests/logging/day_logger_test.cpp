/*
 * Plays an operator through the delete and send-to-USB dialogues, then checks the prompts, the
 * returned change and the files left behind. The dialogue functions get their answers through an
 * Asker callback, so a script can stand in for the screen. A hook can change the disk while a
 * prompt is open, as when a drive is inserted or a record arrives. The tests start from a log of
 * three 16-byte records, 48 bytes.
 */
#include "log_test_files.h"
#include "logging/day_log.h"
#include "logging/day_logger.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;

// Answers the prompts in turn and keeps what was asked; `beforeAnswer`
// runs before the answer to the prompt with that caption.
class ScriptedOperator {
public:
    explicit ScriptedOperator(std::deque<PromptAnswer> answers) : answers_(std::move(answers)) {}
    // The callback holds a pointer to this object, so the operator has to stay in place for as
    // long as the callback is used.
    Asker asker()
    {
        return [this](const Prompt& p) {
            asked.push_back(p);
            // The second condition covers a script without a hook: calling an empty std::function
            // throws. The hook runs again whenever its caption comes back.
            if (p.caption == whileAsking.first && whileAsking.second) whileAsking.second();
            // A prompt with just an Ok button uses up no scripted answer, so a script lists the
            // decisions alone. An exhausted script also answers Ok instead of reading from an
            // empty deque.
            if (p.buttons == PromptButtons::Ok || answers_.empty()) return PromptAnswer::Ok;
            const auto a = answers_.front();
            answers_.pop_front();
            return a;
        };
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> c;
        for (const auto& p : asked) c.push_back(p.caption);
        return c;
    }
    std::vector<Prompt> asked;
    std::pair<std::string, std::function<void()>> whileAsking;

private:
    std::deque<PromptAnswer> answers_;
};

class DayLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int percent = 0;
        for (std::uint8_t i = 1; i <= 3; ++i) {
            DayLogRecord r;
            r.bytes.fill(i);
            DayLogAppend(disk.paths, r, true, percent);
        }
    }
    void appendRecord()
    {
        int percent = 0;
        DayLogAppend(disk.paths, DayLogRecord {}, true, percent);
    }

    test::LogDisk disk;
    // A fixed time makes the copy's file name match copyName.
    platform::Clock clock = [] { return test::at(2007, 3, 15, 14, 5, 9); };
    const std::string copyName = "LongTermDataLog07_03_15_14_05_09.DAT";
};

TEST_F(DayLoggerTest, DeleteAsksFirst)
{
    ScriptedOperator no({PromptAnswer::No});
    EXPECT_EQ(deleteDayLog(disk.paths, no.asker()), DayLoggerChange::None);
    EXPECT_TRUE(fs::exists(disk.dayLog()));
    EXPECT_EQ(no.captions(), std::vector<std::string> {"DELETE?"});
    EXPECT_EQ(no.asked[0].text, "Delete data log file?");

    ScriptedOperator yes({PromptAnswer::Yes});
    EXPECT_EQ(deleteDayLog(disk.paths, yes.asker()), DayLoggerChange::LogDeleted);
    EXPECT_FALSE(fs::exists(disk.dayLog()));
}

TEST_F(DayLoggerTest, NoDriveAsksToInsertItAndRetries)
{
    // Nothing inserts the drive here, so Retry leads to the same prompt again and Cancel ends the
    // loop.
    ScriptedOperator op({PromptAnswer::Retry, PromptAnswer::Cancel});
    EXPECT_EQ(sendDayLogToUsb(disk.paths, clock, op.asker()), DayLoggerChange::None);
    EXPECT_EQ(op.captions(), (std::vector<std::string> {"USB FLASH CARD NOT PRESENT", "USB FLASH CARD NOT PRESENT"}));
    EXPECT_EQ(op.asked[0].text, "Please instert flash card into USB port.");
    EXPECT_EQ(op.asked[0].icon, PromptIcon::Stop);

    ScriptedOperator inserted({PromptAnswer::Retry, PromptAnswer::No});
    // The folder appears before Retry is returned, so the next check finds the drive and the
    // dialogue moves on to the copy question, which No declines.
    inserted.whileAsking = {"USB FLASH CARD NOT PRESENT", [&] { fs::create_directories(disk.usb); }};
    sendDayLogToUsb(disk.paths, clock, inserted.asker());
    EXPECT_EQ(inserted.captions(),
              (std::vector<std::string> {"USB FLASH CARD NOT PRESENT", "DATA LOG FILE TO USB FLASH CARD"}));
    EXPECT_TRUE(fs::is_empty(disk.usb)) << "No copies nothing";
}

TEST_F(DayLoggerTest, CopyThenDeleteWhenUnchanged)
{
    fs::create_directories(disk.usb);
    // Two answers serve three prompts: one for the copy and one for the delete. The success notice
    // between them should take none.
    ScriptedOperator op({PromptAnswer::Yes, PromptAnswer::Yes});
    EXPECT_EQ(sendDayLogToUsb(disk.paths, clock, op.asker()), DayLoggerChange::LogDeleted);
    EXPECT_EQ(op.captions(), (std::vector<std::string> {"DATA LOG FILE TO USB FLASH CARD",
                                                        "Successfully copied following file to USB Flash Drive.",
                                                        "DELETE?"}));
    EXPECT_EQ(op.asked[0].text, "Copy dryer data log file to usb flash drive as " + copyName + ".");
    EXPECT_EQ(op.asked[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(op.asked[1].text, copyName);
    EXPECT_EQ(op.asked[2].text, "Copy successful.  Delete old data log file?");
    EXPECT_EQ(test::sizeOf(disk.usb / copyName), 48u);
    EXPECT_FALSE(fs::exists(disk.dayLog()));
}

TEST_F(DayLoggerTest, ARecordWrittenWhileAskingKeepsTheLog)
{
    fs::create_directories(disk.usb);
    ScriptedOperator op({PromptAnswer::Yes, PromptAnswer::Yes});
    // The record arrives after the copy was made but before Yes is returned. The log then holds 64
    // bytes against 48 on the drive, so deleting it would lose the new record.
    op.whileAsking = {"DELETE?", [&] { appendRecord(); }};
    EXPECT_EQ(sendDayLogToUsb(disk.paths, clock, op.asker()), DayLoggerChange::None);
    EXPECT_EQ(op.captions().back(), "DATA LOG NOT DELETED");
    EXPECT_EQ(test::sizeOf(disk.dayLog()), 64u) << "the new record is kept";
    EXPECT_EQ(test::sizeOf(disk.usb / copyName), 48u);
}

TEST_F(DayLoggerTest, AFailedCopyIsSaidAndNothingIsAskedToDelete)
{
    fs::create_directories(disk.usb);
    // A file already under the target name makes the copy fail. Its 5 bytes show afterwards that
    // it was not overwritten.
    test::makeSparse(disk.usb / copyName, 5);
    ScriptedOperator op({PromptAnswer::Yes});
    EXPECT_EQ(sendDayLogToUsb(disk.paths, clock, op.asker()), DayLoggerChange::None);
    EXPECT_EQ(op.captions(), (std::vector<std::string> {"DATA LOG FILE TO USB FLASH CARD", "FAILED TO COPY"}));
    EXPECT_EQ(op.asked[1].text, "Could not copy file to flashdrive.");
    EXPECT_EQ(test::sizeOf(disk.usb / copyName), 5u);
    EXPECT_TRUE(fs::exists(disk.dayLog()));
}

}  // namespace
}  // namespace pelarin::logging
