// The status refresh as the link thread runs it: 302 received bytes through
// the frame check, a valid frame into StatusRefresh, then the record builder's
// answer. Every refresh is checked against a model of its documented rules:
// a frame that fails its check changes nothing, and after a valid one every
// shadow byte is the frame's byte except where a rule keeps the old one; flags,
// RequestTable bytes and panel values change only as the rules say; the
// shutdown recorder sees only pairs from the frame. Every answer frame must be
// well-formed on the wire.
//
// Input: the prior state (StatusShadow 300, RequestTable 300, PendingWrites 11
// bytes of bits, 2 bytes of panel flags, LastViewBits, LastRecordedWarning
// node and number, RepeatHoldoff, LoadRunLowest u32, PreviousLoadSeconds u32),
// then steps, each an operation byte and its operands (see the switch below).

#include "frame_splitter.h"
#include "fuzz_support.h"
#include "link/command_table.h"
#include "link/crc16.h"
#include "link/dryer_state.h"
#include "link/field_table.h"
#include "link/frames.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

using namespace pelarin::link;
using pelarin::fuzz::Reader;

namespace {

constexpr std::size_t kMaxSteps = 48;

struct Snapshot {
    std::array<std::uint8_t, kFrameDataSize> shadow {};
    std::array<std::uint8_t, kFrameDataSize> request {};
    std::bitset<kCommandCount> pending;
    std::uint8_t meterScreenRequest = 0;
    std::uint8_t defaultsSwitchRequest = 0;
    std::uint8_t metricUnits = 0;
    std::uint8_t miscButtonLock = 0;
    std::uint8_t lastViewBits = 0;
    std::uint8_t lastNode = 0;
    std::uint8_t lastWarning = 0;
    std::uint32_t repeatHoldoff = 0;
    std::uint32_t loadRunLowest = 0;
    std::uint32_t previousLoadSeconds = 0;
    std::uint8_t meterSwitchChanged = 0;
    std::uint8_t viewApplyEnabled = 1;
    std::uint8_t meterSpeedViaScreen = 0;
    std::uint8_t defaultsWarningDismissed = 0;

    bool operator==(const Snapshot&) const = default;
};

Snapshot take(const DryerState& s)
{
    Snapshot n;
    for (std::size_t i = 0; i < kFrameDataSize; ++i) {
        n.shadow[i] = s.shadowByte(i);
        n.request[i] = s.requestByte(i);
    }
    for (std::size_t c = 0; c < kCommandCount; ++c) n.pending[c] = s.flagToken(c) != 0;
    const PanelValues& p = s.panel;
    n.meterScreenRequest = p.meterScreenRequest.load();
    n.defaultsSwitchRequest = p.defaultsSwitchRequest.load();
    n.metricUnits = p.metricUnits.load();
    n.miscButtonLock = p.miscButtonLock.load();
    n.lastViewBits = p.lastViewBits.load();
    n.lastNode = p.lastRecordedNode.load();
    n.lastWarning = p.lastRecordedWarning.load();
    n.repeatHoldoff = p.repeatHoldoff.load();
    n.loadRunLowest = p.loadRunLowest.load();
    n.previousLoadSeconds = p.previousLoadSeconds.load();
    n.meterSwitchChanged = p.meterSwitchChanged.load();
    n.viewApplyEnabled = p.viewApplyEnabled.load();
    n.meterSpeedViaScreen = p.meterSpeedViaScreen.load();
    n.defaultsWarningDismissed = p.defaultsWarningDismissed.load();
    return n;
}

void restore(DryerState& s, const Snapshot& n)
{
    for (std::size_t i = 0; i < kFrameDataSize; ++i) {
        s.setShadowByte(i, n.shadow[i]);
        s.setRequestByte(i, n.request[i]);
    }
    for (std::size_t c = 0; c < kCommandCount; ++c) {
        if (n.pending[c]) s.raiseFlag(c);
    }
    PanelValues& p = s.panel;
    p.meterScreenRequest = n.meterScreenRequest;
    p.defaultsSwitchRequest = n.defaultsSwitchRequest;
    p.metricUnits = n.metricUnits;
    p.miscButtonLock = n.miscButtonLock;
    p.lastViewBits = n.lastViewBits;
    p.lastRecordedNode = n.lastNode;
    p.lastRecordedWarning = n.lastWarning;
    p.repeatHoldoff = n.repeatHoldoff;
    p.loadRunLowest = n.loadRunLowest;
    p.previousLoadSeconds = n.previousLoadSeconds;
    p.meterSwitchChanged = n.meterSwitchChanged;
    p.viewApplyEnabled = n.viewApplyEnabled;
    p.meterSpeedViaScreen = n.meterSpeedViaScreen;
    p.defaultsWarningDismissed = n.defaultsWarningDismissed;
}

struct Invalidation {
    WindowId window;
    std::optional<Rect> region;
};

// Records what the refresh hands to the screens.
class Recorder : public LinkHandover {
public:
    void invalidate(WindowId window, std::optional<Rect> region, bool) override
    {
        invalidations.push_back({window, region});
    }
    void applyView() override { ++applyViews; }
    void updateBatchTimerButtons() override { ++batchButtonUpdates; }
    bool isWindowOpen(WindowId window) const override { return window == WindowId::MeterRollSpeed && meterScreenOpen; }
    void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId) override { shutdowns.push_back({nodeId, warningId}); }

    void clear()
    {
        invalidations.clear();
        applyViews = batchButtonUpdates = 0;
        shutdowns.clear();
    }
    bool quiet() const { return invalidations.empty() && applyViews == 0 && batchButtonUpdates == 0 && shutdowns.empty(); }

    bool meterScreenOpen = false;
    std::vector<Invalidation> invalidations;
    int applyViews = 0;
    int batchButtonUpdates = 0;
    std::vector<std::array<std::uint8_t, 2>> shutdowns;
};

constexpr std::size_t off(FieldId id) { return fieldInfo(id).offset; }
constexpr std::size_t cmd(CommandId id) { return commandIndex(id); }
bool timeCriterionOnly(std::uint8_t criteria) { return ((criteria >> 4) & 0x07) == 1; }

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

struct Expected {
    Snapshot after;
    int applyViews = 0;
    int batchButtonUpdates = 0;
    std::vector<std::array<std::uint8_t, 2>> shutdowns;
    bool outOfGrainRedraw = false;
};

// The refresh of one valid frame `f` on state `b`, rule by rule.
Expected model(const Snapshot& b, const std::uint8_t* f, bool meterScreenOpen)
{
    Expected e;
    Snapshot& a = e.after;
    a = b;
    const bool knob = b.meterSpeedViaScreen == 0;

    // The shadow takes every byte of the frame ...
    std::copy(f, f + kFrameDataSize, a.shadow.begin());
    // ... but a remaining time whose reload is pending keeps its old value,
    for (CommandId reload : {CommandId::ReloadDryTimer, CommandId::ReloadCoolTimer, CommandId::ReloadUnloadTimer,
                             CommandId::ReloadLoHeatTimer}) {
        const CommandInfo& c = commandInfo(reload);
        if (!b.pending[cmd(reload)]) continue;
        std::copy_n(b.shadow.begin() + c.offset, c.size, a.shadow.begin() + c.offset);
        if (sameBytes(f + c.offset, b.request.data() + c.offset, c.size)) a.pending[cmd(reload)] = false;
    }
    // byte 159 changes only when the knob's toggle bit does (knob mode only),
    // and bytes 160 to 162 are never written.
    const std::size_t mc = off(FieldId::MeterControlFlags);
    const bool toggled = ((f[mc] ^ b.shadow[mc]) & 0x80) != 0;
    a.shadow[mc] = knob && toggled ? f[mc] : b.shadow[mc];
    std::copy_n(b.shadow.begin() + mc + 1, 3, a.shadow.begin() + mc + 1);

    // The knob's working values follow the frame in the RequestTable.
    if (knob) {
        a.request[mc] = f[mc] & 0x3F;
        if (!b.pending[cmd(CommandId::SetMeterSpeedValues)]) std::copy_n(f + mc + 1, 3, a.request.begin() + mc + 1);
        if (toggled && !meterScreenOpen) a.meterScreenRequest = 1;
    }

    // What ends each pending command.
    for (const CommandInfo& c : kCommands) {
        const std::size_t i = cmd(c.id);
        if (!b.pending[i]) continue;
        switch (c.ending) {
        case Ending::Echo:
            if (sameBytes(a.shadow.data() + c.offset, b.request.data() + c.offset, c.size)) a.pending[i] = false;
            break;
        case Ending::ChangedEcho:
            if (f[c.offset] != b.shadow[c.offset] && f[c.offset] == b.request[c.offset]) a.pending[i] = false;
            break;
        case Ending::ReceivedEcho:
            if (c.id == CommandId::CopyMcSettingsFlags) {
                if (f[c.offset] == b.request[c.offset]) a.pending[i] = false;
            } else if (c.id == CommandId::CopyMeterSpeeds) {
                if (!knob && sameBytes(f + c.offset, b.request.data() + c.offset, c.size)) a.pending[i] = false;
            } else if (sameBytes(f + c.offset, a.request.data() + c.offset, c.size)) {
                a.pending[i] = false;  // SetMeterSpeedValues, against the values the knob left
            }
            break;
        case Ending::StoredSpeedsEcho:
            if (sameBytes(f + c.offset, a.shadow.data() + off(FieldId::MeterSpeedHigh), c.size)) a.pending[i] = false;
            break;
        case Ending::SentOneShotBits:
            // SetViewAndSelectFlags also ends on its echo.
            if (a.shadow[c.offset] == b.request[c.offset]) a.pending[i] = false;
            break;
        case Ending::SelectionEcho:
            // SetMeterControl: the selection (low six bits) is back; bits 6 and 7 are the dryer's.
            if (((f[c.offset] ^ b.request[c.offset]) & 0x3F) == 0) a.pending[i] = false;
            break;
        case Ending::RemainingTime:  // above
        case Ending::Sent: break;
        }
    }

    // DryingMode, then the fields after it in frame order.
    const std::size_t mode = off(FieldId::DryingMode);
    const std::size_t criteria = off(FieldId::DryingCriteriaFlags);
    if (f[mode] != b.shadow[mode]) {
        if (b.viewApplyEnabled == 1) ++e.applyViews;
        ++e.batchButtonUpdates;
        if (f[mode] != 1) a.miscButtonLock = 0;
        else if (timeCriterionOnly(b.shadow[criteria])) a.miscButtonLock = 1;
    }
    const std::size_t load = off(FieldId::LoadTimer);
    if (!sameBytes(f + load, b.shadow.data() + load, 2))
        a.loadRunLowest = std::min<std::uint32_t>(a.loadRunLowest, f[load] * 60u + f[load + 1]);
    const std::size_t motor = off(FieldId::MotorFlags);
    const std::size_t switches = off(FieldId::MoistureControlType);
    if (((f[motor] ^ b.shadow[motor]) & 0x80) != 0 && (b.shadow[switches] & 0x10) != 0) {
        const std::size_t presetAt = off(FieldId::OutOfGrainPreset);
        const std::int64_t preset = f[presetAt] * 60 + f[presetAt + 1];
        if ((f[motor] & 0x80) != 0) {
            a.loadRunLowest = static_cast<std::uint32_t>(preset + 1);
        } else {
            a.previousLoadSeconds = static_cast<std::uint32_t>(std::clamp<std::int64_t>(preset - a.loadRunLowest, 0, 86400));
            e.outOfGrainRedraw = true;
        }
    }
    if (f[switches] != b.shadow[switches]) {
        a.meterSwitchChanged = 1;
        a.miscButtonLock = f[mode] == 1 && ((f[switches] & 0x02) != 0 || timeCriterionOnly(b.shadow[criteria])) ? 1 : 0;
    }
    const std::size_t warning = off(FieldId::ShutdownWarningId);
    const std::size_t node = off(FieldId::ShutdownNodeId);
    if ((f[warning] != b.shadow[warning] || f[node] != b.shadow[node]) && f[warning] > 0) {
        const bool same = b.lastNode == f[node] && b.lastWarning == f[warning];
        if (!same || b.repeatHoldoff == 0) {
            a.repeatHoldoff = 100;
            e.shutdowns.push_back({f[node], f[warning]});
        }
        a.lastNode = f[node];
        a.lastWarning = f[warning];
    }
    const std::size_t unload = off(FieldId::UnloadMode);
    if (f[unload] != b.shadow[unload] && (b.shadow[unload] & 0x07) == 3 && (b.shadow[unload] & 0x80) != 0 &&
        (f[unload] & 0x80) == 0)
        a.pending[cmd(CommandId::CopyMeterSpeeds3)] = true;
    const std::size_t modeFlags = off(FieldId::DryerModeFlags);
    if (f[modeFlags] != b.shadow[modeFlags])
        a.defaultsSwitchRequest = (f[modeFlags] & 0x20) != 0 && b.defaultsWarningDismissed == 0 ? 1 : 0;
    const std::size_t bits = off(FieldId::MeterCommandBits);
    if ((b.request[bits] & 0x08) != 0) {
        a.pending[cmd(CommandId::SetMeterCommandBits)] = true;
        const std::size_t total = off(FieldId::TotalBushels);
        if (std::all_of(a.shadow.begin() + total, a.shadow.begin() + total + 4, [](std::uint8_t v) { return v == 0; }))
            a.request[bits] = b.request[bits] & ~0x08;
    }
    if (f[criteria] != b.shadow[criteria]) a.miscButtonLock = f[mode] == 1 && timeCriterionOnly(f[criteria]) ? 1 : 0;
    const std::size_t view = off(FieldId::ViewAndSelectFlags);
    if (f[view] != b.shadow[view]) {
        a.metricUnits = (f[view] & 0x80) != 0 ? 1 : 0;
        if (((f[view] ^ b.lastViewBits) & 0x40) != 0) ++e.applyViews;
        a.lastViewBits = f[view];
    }
    return e;
}

bool insidePanel(const Rect& r) { return 0 <= r.left && r.left < r.right && r.right <= 640 && 0 <= r.top && r.top < r.bottom && r.bottom <= 480; }

// One link cycle's reception: what the link thread does with `got` bytes.
void receive(DryerState& state, StatusRefresh& refresh, Recorder& ui, const std::uint8_t* frame, std::size_t got)
{
    const Snapshot before = take(state);
    ui.clear();
    if (!isValidStatusFrame(frame, got)) {
        FUZZ_CHECK(take(state) == before);
        FUZZ_CHECK(ui.quiet());
        return;
    }
    const Expected expected = model(before, frame, ui.meterScreenOpen);
    refresh.refresh(frame);
    const Snapshot after = take(state);

    FUZZ_CHECK(after.shadow == expected.after.shadow);
    FUZZ_CHECK(after.request == expected.after.request);
    FUZZ_CHECK(after.pending == expected.after.pending);
    FUZZ_CHECK(after == expected.after);
    FUZZ_CHECK(ui.shutdowns == expected.shutdowns);
    FUZZ_CHECK(ui.applyViews == expected.applyViews);
    FUZZ_CHECK(ui.batchButtonUpdates == expected.batchButtonUpdates);

    bool outOfGrain = false;
    for (const Invalidation& inv : ui.invalidations) {
        FUZZ_CHECK(inv.window < WindowId::Count);
        if (inv.region) FUZZ_CHECK(insidePanel(*inv.region));
        if (inv.window == WindowId::CustomView && inv.region) {
            FUZZ_CHECK(inv.region->right <= 400 && inv.region->bottom <= 175);
        }
        outOfGrain = outOfGrain || (inv.window == WindowId::OutOfGrainChild && !inv.region);
    }
    if (expected.outOfGrainRedraw) FUZZ_CHECK(outOfGrain);

    // A steady dryer repaints nothing, apart from the two setup screens while
    // their command is pending and the speed screen while the knob moves.
    if (std::equal(before.shadow.begin(), before.shadow.end(), frame)) {
        for (const Invalidation& inv : ui.invalidations) {
            const bool viewPending = before.pending[cmd(CommandId::SetViewAndSelectFlags)];
            const bool knobMoved = before.meterSpeedViaScreen == 0 && after.request != before.request;
            FUZZ_CHECK((viewPending && (inv.window == WindowId::ContinuousFlowSetup || inv.window == WindowId::StagedBatchSetup)) ||
                       (knobMoved && inv.window == WindowId::MeterRollSpeed));
        }
    }
}

// The record builder's answer: a record frame of at most 108 bytes whose
// records are the pending commands, in table order, with their bytes.
void answer(DryerState& state)
{
    const Snapshot before = take(state);
    std::array<std::uint8_t, kCommandFrameCapacity> tx {};
    RecordBuilder builder(state);
    const bool any = builder.build(tx.data());
    const Snapshot after = take(state);
    FUZZ_CHECK(any == before.pending.any());
    if (!any) {
        FUZZ_CHECK(after == before);
        return;
    }
    const std::size_t length = tx[0];
    FUZZ_CHECK(length >= 8 && length <= kCommandFrameCapacity);
    FUZZ_CHECK(tx[1] >= 1);

    std::size_t pos = kRecordStart;
    std::size_t next = 0;  // records come in command table order
    std::bitset<kCommandCount> packed;
    for (std::size_t r = 0; r < tx[1]; ++r) {
        FUZZ_CHECK(pos + 3 <= length - 2);
        const std::size_t offset = tx[pos] << 8 | tx[pos + 1];
        const std::size_t count = tx[pos + 2];
        FUZZ_CHECK(count >= 1 && count <= 5 && offset + count <= kFrameDataSize && pos + 3 + count <= length - 2);
        while (next < kCommandCount && !(before.pending[next] && kCommands[next].offset == offset && kCommands[next].size == count))
            ++next;
        FUZZ_CHECK(next < kCommandCount);
        const CommandInfo& c = kCommands[next];
        const auto& source = c.source == Source::Shadow ? before.shadow : before.request;
        const std::size_t from = c.source == Source::Shadow ? c.sourceOffset : c.offset;
        FUZZ_CHECK(sameBytes(tx.data() + pos + 3, source.data() + from, count));
        packed[next++] = true;
        pos += 3 + count;
    }
    FUZZ_CHECK(pos == length - 2);
    // A command waits for a later frame only when this one is full.
    if (length < kRecordLimit + 2) FUZZ_CHECK(packed == before.pending);
    for (const CommandInfo& c : kCommands) {
        const std::size_t i = cmd(c.id);
        const bool sent = c.ending == Ending::Sent || c.ending == Ending::SentOneShotBits;
        FUZZ_CHECK(after.pending[i] == (before.pending[i] && !(sent && packed[i])));
    }
    FUZZ_CHECK(after.shadow == before.shadow);

    // On the wire it is one panel frame the node's splitter takes whole.
    appendCheck(tx.data(), length - 2);
    dryersim::FrameSplitter splitter;
    splitter.feed(tx.data(), length);
    const auto frame = splitter.next();
    FUZZ_CHECK(frame && frame->kind == dryersim::FrameKind::Panel && frame->bytes.size() == length);
    FUZZ_CHECK(splitter.skippedBytes() == 0);
}

void patch(Reader& in, std::uint8_t* frame)
{
    const std::size_t n = in.u8() % 16;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = in.u16() % kFrameDataSize;
        frame[at] = in.u8();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    DryerState state;
    Snapshot start;
    in.fill(start.shadow.data(), kFrameDataSize);
    in.fill(start.request.data(), kFrameDataSize);
    for (std::size_t byte = 0; byte * 8 < kCommandCount; ++byte) {
        const std::uint8_t bits = in.u8();
        for (std::size_t b = 0; b < 8 && byte * 8 + b < kCommandCount; ++b) start.pending[byte * 8 + b] = (bits >> b) & 1;
    }
    const std::uint8_t flags = in.u8();
    const std::uint8_t flags2 = in.u8();
    start.meterSpeedViaScreen = flags & 0x01;
    start.viewApplyEnabled = (flags >> 1) & 0x01;
    start.defaultsWarningDismissed = (flags >> 2) & 0x01;
    start.metricUnits = (flags >> 4) & 0x01;
    start.miscButtonLock = (flags >> 5) & 0x01;
    start.meterSwitchChanged = (flags >> 6) & 0x01;
    start.meterScreenRequest = (flags >> 7) & 0x01;
    start.defaultsSwitchRequest = flags2 & 0x01;
    start.lastViewBits = in.u8();
    start.lastNode = in.u8();
    start.lastWarning = in.u8();
    start.repeatHoldoff = in.u8();
    start.loadRunLowest = in.u32();
    start.previousLoadSeconds = in.u32();
    restore(state, start);

    Recorder ui;
    ui.meterScreenOpen = (flags >> 3) & 0x01;
    StatusRefresh refresh(state, ui);

    std::array<std::uint8_t, kStatusFrameSize> frame {};
    std::size_t got = 0;
    for (std::size_t step = 0; step < kMaxSteps && !in.empty(); ++step) {
        const std::uint8_t op = in.u8();
        switch (op % 8) {
        case 0:  // raw bytes, possibly fewer than a frame
            in.fill(frame.data(), kStatusFrameSize);
            got = kStatusFrameSize - (in.u8() % 4 == 0 ? 1 + in.u16() % kStatusFrameSize : 0);
            break;
        case 1:  // any data with a good check
            in.fill(frame.data(), kFrameDataSize);
            break;
        case 2:  // the shown values with a few changes
            for (std::size_t i = 0; i < kFrameDataSize; ++i) frame[i] = state.shadowByte(i);
            patch(in, frame.data());
            break;
        case 3:  // the requested values (the dryer's echo) with a few changes
            for (std::size_t i = 0; i < kFrameDataSize; ++i) frame[i] = state.requestByte(i);
            patch(in, frame.data());
            break;
        case 4:  // the same bytes again
            break;
        case 5: {  // a screen queues a command
            const CommandInfo& c = kCommands[in.u8() % kCommandCount];
            if (c.source == Source::Request) {
                std::array<std::uint8_t, 5> value {};
                in.fill(value.data(), c.size);
                FUZZ_CHECK(queueBytes(state, c.id, std::span<const std::uint8_t>(value.data(), c.size)));
            } else {
                raise(state, c.id);
            }
            continue;
        }
        case 6: {  // the user-interface thread changes its panel bytes; seconds pass
            const std::uint8_t change = in.u8();
            if (change & 0x01) state.panel.meterSpeedViaScreen = state.panel.meterSpeedViaScreen ? 0 : 1;
            if (change & 0x02) state.panel.viewApplyEnabled = state.panel.viewApplyEnabled ? 0 : 1;
            if (change & 0x04) state.panel.defaultsWarningDismissed = 1;
            if (change & 0x08) ui.meterScreenOpen = !ui.meterScreenOpen;
            for (int s = 0; s < change >> 4; ++s) state.panel.secondTick();
            continue;
        }
        case 7:
            answer(state);
            continue;
        }
        if (op % 8 >= 1 && op % 8 <= 3) {
            appendCheck(frame.data(), kFrameDataSize);
            got = kStatusFrameSize;
            // A damaged byte on the line: the check must catch it.
            if (op & 0x80) frame[in.u16() % kStatusFrameSize] ^= static_cast<std::uint8_t>(1u << (in.u8() % 8));
        }
        receive(state, refresh, ui, frame.data(), got);
    }
    return 0;
}
