#include "installer/copy_worker.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

using namespace pelarin;
using namespace pelarin::installer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class Worker : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::makeProgramSet(usb, "VAV_IROVO_D101", "a");
        fs::create_directories(disk);
    }
    CopyJob job(std::chrono::milliseconds pause) { return {"VAV_IROVO_D101", usb, disk, pause}; }

    // Collects events until `until` says stop or ten seconds pass.
    std::vector<CopyEvent> collect(CopyWorker& worker, const std::function<bool(const CopyEvent&)>& until)
    {
        std::vector<CopyEvent> all;
        for (int i = 0; i < 1000; ++i) {
            for (auto& e : worker.takeEvents()) {
                // The matching event is the last one returned; later events of the same batch are
                // dropped, having already left the queue.
                all.push_back(e);
                if (until(e)) return all;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "no such event";
        return all;
    }
    static bool finished(const CopyEvent& e) { return e.kind == CopyEvent::Kind::Finished; }

    // usb and disk are initialised from dir, so dir must stay declared before them.
    test::TempDir dir;
    fs::path usb = dir / "usb";
    fs::path disk = dir / "disk";
};

}  // namespace

TEST_F(Worker, RunsOneJobAtATimeAndReportsThroughItsQueue)
{
    CopyWorker worker;
    ASSERT_TRUE(worker.start(job(0ms)));
    EXPECT_FALSE(worker.start(job(0ms)));

    const auto events = collect(worker, finished);

    EXPECT_EQ(events.back().report.outcome, CopyOutcome::Complete);
    EXPECT_EQ(events.front().kind, CopyEvent::Kind::Stage);
    EXPECT_EQ(events[events.size() - 2].line, "NOTE:  Remove USB flash drive!");
    // Whoever sees the Finished event may start the next job at once, without waitIdle.
    EXPECT_FALSE(worker.busy());
    EXPECT_TRUE(worker.start(job(0ms)));
    collect(worker, finished);
}

TEST_F(Worker, CancelEndsTheOneSecondPauseAndRemovesOnlyTheStagingFolder)
{
    CopyWorker worker;
    // A pause this long would hold the test up to its time-out if CANCEL had to wait it out.
    ASSERT_TRUE(worker.start(job(1h)));
    // Waiting for this line makes sure the cancel meets a copy under way.
    collect(worker, [](const CopyEvent& e) { return e.line.find("Copying") != std::string::npos; });

    worker.cancel();
    worker.waitIdle();

    // The events stay queued after the worker is idle, so Finished can still be collected here.
    const auto events = collect(worker, finished);
    EXPECT_EQ(events.back().report.outcome, CopyOutcome::Cancelled);
    EXPECT_TRUE(fs::is_empty(disk));
}

TEST_F(Worker, EndingTheProgramDuringACopyStopsItCleanly)
{
    {
        CopyWorker worker;
        ASSERT_TRUE(worker.start(job(1h)));
        collect(worker, [](const CopyEvent& e) { return e.line.find("Copying") != std::string::npos; });
    }
    // Looked at straight after the destructor, which therefore has to end the copy and clear its
    // files before it returns.
    EXPECT_TRUE(fs::is_empty(disk));
}
