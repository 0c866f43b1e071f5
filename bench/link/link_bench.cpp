// The link thread's per-cycle work: the status refresh on an unchanged frame
// and on one where every field changed, and the record builder with every
// command pending. Allocations are counted by a replaced operator new and
// reported as the "allocs" counter (per iteration); the refresh makes none.

#include "link/command_table.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"
#include "counting_handover.h"
#include "counting_new.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace pelarin::link;
using pelarin::link::test::CountingHandover;

namespace {

using Frame = std::array<std::uint8_t, kFrameDataSize>;

Frame pattern(std::uint8_t seed)
{
    Frame f {};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(seed + i * 13);
    return f;
}

void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(test::allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_RefreshUnchangedFrame(benchmark::State& state)
{
    DryerState dryer;
    CountingHandover handover;
    StatusRefresh refresh(dryer, handover);
    const Frame frame = pattern(1);
    refresh.refresh(frame.data());
    handover.calls = 0;
    const long before = test::allocationCount();
    for (auto _ : state) refresh.refresh(frame.data());
    reportAllocations(state, before);
    state.counters["handovers"] = benchmark::Counter(static_cast<double>(handover.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshUnchangedFrame);

// Every byte differs from the shadow at every refresh.
void BM_RefreshEveryFieldChanged(benchmark::State& state)
{
    DryerState dryer;
    CountingHandover handover;
    StatusRefresh refresh(dryer, handover);
    const Frame a = pattern(1);
    Frame b = a;
    for (auto& byte : b) byte = static_cast<std::uint8_t>(~byte);
    bool flip = false;
    const long before = test::allocationCount();
    for (auto _ : state) {
        refresh.refresh((flip = !flip) ? b.data() : a.data());
    }
    reportAllocations(state, before);
    state.counters["handovers"] = benchmark::Counter(static_cast<double>(handover.calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshEveryFieldChanged);

// Every command pending: the frame fills to position 100; the commands ended
// when sent are raised again so that each build sees all 81.
void BM_BuildEveryFlagRaised(benchmark::State& state)
{
    DryerState dryer;
    RecordBuilder builder(dryer);
    std::array<std::uint8_t, kCommandFrameCapacity> out {};
    for (const CommandInfo& c : kCommands) raise(dryer, c.id);
    const long before = test::allocationCount();
    for (auto _ : state) {
        raise(dryer, CommandId::SetClock);
        raise(dryer, CommandId::SetPrinterCommand);
        raise(dryer, CommandId::SetViewAndSelectFlags);
        benchmark::DoNotOptimize(builder.build(out.data()));
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    state.counters["frameBytes"] = out[0];
}
BENCHMARK(BM_BuildEveryFlagRaised);

}  // namespace

BENCHMARK_MAIN();
