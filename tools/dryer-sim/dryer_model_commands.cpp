// The dryer model's side of the node: what written records do, and the
// scenario commands that stand for the operator at the dryer and for faults.

#include "dryer_model.h"

#include "link/command_table.h"

#include <algorithm>

namespace dryersim {

using pelarin::link::CommandInfo;
using pelarin::link::Ending;
using pelarin::link::FieldId;
using pelarin::link::Source;

namespace {

constexpr std::uint8_t kRestoreBit = 0x01;  // ViewAndSelectFlags
constexpr std::uint8_t kSaveBit = 0x02;
constexpr std::uint8_t kKnobBit = 0x80;     // MeterControlFlags
constexpr std::uint8_t kDipswitchBit = 0x20;  // DryerModeFlags
constexpr std::uint8_t kMetricBit = 0x80;   // ViewAndSelectFlags

// The user settings the dryer saves and restores: every field a Set command
// writes and that stays as written.
bool isSetting(const CommandInfo& c)
{
    // SetMeterCommandBits is left out by name because its bits are orders, such as 0x08 that
    // clears the bushel total, and not a value to bring back later.
    return c.source == Source::Request && (c.ending == Ending::Echo || c.ending == Ending::ChangedEcho) &&
           c.id != pelarin::link::CommandId::SetMeterCommandBits;
}

// Tests the first byte of the field against a half-open range. A record at offset 10 with 4 bytes
// covers fields that start at 10 to 13; one that starts at 9 or at 14 does not count, even if the
// record overwrites part of it.
bool covers(std::uint16_t offset, std::size_t size, FieldId id)
{
    const std::size_t at = pelarin::link::fieldInfo(id).offset;
    return offset <= at && at < offset + size;
}

// Takes exactly one argument after the command word. On false, `on` keeps its old value, so
// callers must test the result before they use it.
bool onOff(const Words& w, bool& on)
{
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return false;
    on = w[1] == "on";
    return true;
}

}  // namespace

// Takes a record whole or not at all: one refused byte inside it turns away the lot before
// anything is written. Both counters are kept under the offset where the record starts, so with
// byte 120 refused, a record of 4 bytes at 118 is counted at 118.
void DryerModel::applyRecord(FrameImage& image, std::uint16_t offset, std::span<const std::uint8_t> data)
{
    if (offset >= image.size() || data.empty()) return;
    // Clipped to the image, so the scan below does not index past its last byte when a record runs
    // over the end.
    const std::size_t end = std::min<std::size_t>(offset + data.size(), image.size());
    for (std::size_t i = offset; i < end; ++i) {
        if (!refused_[i]) continue;
        ++recordsRefused_[offset];
        return;
    }
    // The record has to be in the image before the checks below, which read the new values back
    // with get.
    NodeBehaviour::applyRecord(image, offset, data);
    ++recordsApplied_[offset];
    // Bit 0x08 acts on each applied record that carries it, without comparing it to the earlier
    // value. The fraction in bushelTicks_ goes together with the total; otherwise a part of a
    // bushel from before the reset would count towards the new total.
    if (covers(offset, data.size(), FieldId::MeterCommandBits) && (get(FieldId::MeterCommandBits) & 0x08) != 0) {
        bushelTicks_ = 0.0;
        put(FieldId::TotalBushels, 0);
    }
    if (covers(offset, data.size(), FieldId::ViewAndSelectFlags)) applyOneShotRequests();
}

// Bits 0 and 1 of ViewAndSelectFlags: restore or save the user settings, then
// the dryer clears them.
void DryerModel::applyOneShotRequests()
{
    // Save comes before restore, so with both bits set the restore copies back what was just saved
    // and changes no setting. The flags are read once, here, and the last line writes them back
    // from this copy: 0x83 becomes 0x80, whatever the restore put in that byte.
    const auto flags = static_cast<std::uint8_t>(get(FieldId::ViewAndSelectFlags));
    if ((flags & kSaveBit) != 0) savedSettings_ = image_;
    // With nothing saved yet a restore changes no settings, but its bit is still cleared below.
    if ((flags & kRestoreBit) != 0 && savedSettings_) {
        for (const CommandInfo& c : pelarin::link::kCommands) {
            if (!isSetting(c)) continue;
            // The snapshot is a whole image, so a field has the same offset in both. Readings and
            // other fields that are not settings keep their present values.
            std::copy_n(savedSettings_->begin() + c.offset, c.size, image_.begin() + c.offset);
        }
    }
    put(FieldId::ViewAndSelectFlags, flags & ~(kSaveBit | kRestoreBit));
}

bool DryerModel::handle(const Words& w, std::ostream& out)
{
    // The three are tried in turn, and each returns true once it knows the first word, even when
    // it answered with an error. False therefore means an unknown command. They read w[0]
    // unchecked, so the list must not be empty.
    return scenario(w, out) || settingCommand(w, out) || writeCommand(w, out);
}

// The dryer's own events: warnings, start and stop, unloading, mode.
bool DryerModel::scenario(const Words& w, std::ostream& out)
{
    long node = 0;
    long warning = 0;
    bool on = false;
    if (w[0] == "warn") {
        if (w.size() == 2 && w[1] == "clear") {
            // Zero for both stands for no warning, which is why the numbers accepted below start
            // at 1.
            setShutdownWarning(0, 0);
            out << "ok warning cleared\n";
        } else if (w.size() == 3 && parseNumber(w[1], 1, 15, node) && parseNumber(w[2], 1, 255, warning)) {
            setShutdownWarning(static_cast<int>(node), static_cast<int>(warning));
            out << "ok warning " << node << " " << warning << ", dryer stopped\n";
        } else {
            out << "error: warn NODE NUMBER (node 1 to 15, number 1 to 255) | warn clear\n";
        }
        return true;
    }
    if (w[0] == "start" || w[0] == "stop") {
        if (w[0] == "start") start();
        else stop();
        // Reports the state after the call and not the request, so a stop that leads into the
        // cool-down answers "cooling down".
        out << "ok " << (running_ ? "running" : coolingDown_ ? "cooling down" : "stopped") << "\n";
        return true;
    }
    if (w[0] == "unload") {
        if (!onOff(w, on)) out << "error: unload on|off\n";
        else out << "ok unload " << ((unloadSwitch_ = on) ? "on" : "off") << "\n";
        return true;
    }
    if (w[0] == "load") {
        // Drying mode 1 is batch, as the mode command below writes it. In batch the phase command
        // governs loading instead.
        if (!onOff(w, on) || get(FieldId::DryingMode) == 1 || !running_) {
            out << "error: load on|off (continuous flow, running)\n";
            return true;
        }
        if (on) {
            // A run of 40 to 149 seconds. The draw comes from the model's own generator, so a seed
            // gives the same run again only if the same draws came before it.
            loadRunSeconds_ = 40 + static_cast<int>(random_() % 110);
            put(FieldId::LoadTimer, get(FieldId::OutOfGrainPreset));
        } else {
            loadRunSeconds_ = 0;
            // The next run starts after a pause of 90 to 239 seconds, so the bin does not begin to
            // fill again straight after "load off".
            loadIdleSeconds_ = 90 + static_cast<int>(random_() % 150);
        }
        writeOutputs();
        out << "ok load " << w[1] << "\n";
        return true;
    }
    if (w[0] == "phase") {
        static constexpr std::pair<const char*, BatchPhase> kPhases[] {{"fill", BatchPhase::Fill},
                                                                      {"dry", BatchPhase::Dry},
                                                                      {"loheat", BatchPhase::LoHeat},
                                                                      {"cool", BatchPhase::Cool},
                                                                      {"unload", BatchPhase::Unload}};
        // The word count is tested inside the search, so a lone "phase" matches nothing and w[1]
        // is not read.
        const auto* phase = std::find_if(std::begin(kPhases), std::end(kPhases),
                                         [&](const auto& p) { return w.size() == 2 && w[1] == p.first; });
        if (phase == std::end(kPhases) || get(FieldId::DryingMode) != 1) {
            out << "error: phase fill|dry|loheat|cool|unload (batch drying only)\n";
            return true;
        }
        lastDryingMode_ = 1;
        enterPhase(phase->second);
        // Set after enterPhase so that zero is the value that stays: a load run does not carry on
        // into a phase other than Fill.
        if (phase->second != BatchPhase::Fill) loadRunSeconds_ = 0;
        out << "ok phase " << w[1] << "\n";
        return true;
    }
    if (w[0] == "mode") {
        if (w.size() != 2 || (w[1] != "batch" && w[1] != "continuous")) {
            out << "error: mode batch|continuous\n";
            return true;
        }
        put(FieldId::DryingMode, w[1] == "batch" ? 1 : 0);
        out << "ok mode " << w[1] << "\n";
        return true;
    }
    return false;
}

// Switches and the knob on the dryer's control panel.
bool DryerModel::settingCommand(const Words& w, std::ostream& out)
{
    bool on = false;
    if (w[0] == "knob") {
        long speeds[3] {};
        // True only when all three speeds parse. "knob 80 50" is an error and changes nothing,
        // while "knob" alone works the knob and leaves the speeds as they are.
        const bool withSpeeds = w.size() == 4 && parseNumber(w[1], 0, 100, speeds[0]) &&
                                parseNumber(w[2], 0, 100, speeds[1]) && parseNumber(w[3], 0, 100, speeds[2]);
        if (w.size() != 1 && !withSpeeds) {
            out << "error: knob [HIGH MED LOW] (percent)\n";
            return true;
        }
        // The knob bit sits in the byte just before the speeds, byte 159 in the help text, so the
        // speeds take 160 to 162. The bit is toggled, not set: 0x05 becomes 0x85 and the reply is
        // 1, and the next knob command brings back 0x05 and 0.
        const std::size_t at = pelarin::link::fieldInfo(FieldId::MeterSpeedValues).offset;
        for (std::size_t i = 0; withSpeeds && i < 3; ++i) image_[at + i] = static_cast<std::uint8_t>(speeds[i]);
        image_[at - 1] ^= kKnobBit;
        out << "ok knob " << ((image_[at - 1] & kKnobBit) ? 1 : 0) << "\n";
        return true;
    }
    if (w[0] == "defaults" || w[0] == "metric") {
        if (!onOff(w, on)) {
            out << "error: " << w[0] << " on|off\n";
            return true;
        }
        setBits(w[0] == "defaults" ? FieldId::DryerModeFlags : FieldId::ViewAndSelectFlags,
                w[0] == "defaults" ? kDipswitchBit : kMetricBit, on);
        out << "ok " << w[0] << " " << w[1] << "\n";
        return true;
    }
    if (w[0] == "get") {
        // A wrong number of words gives the same empty result as an unknown name, so one error
        // line serves both.
        const auto id = w.size() == 2 ? pelarin::link::findField(w[1]) : std::nullopt;
        if (!id) out << "error: get FIELD (a StatusFrame field name, e.g. PlenumSetpoint1)\n";
        else out << "ok " << w[1] << " " << get(*id) << "\n";
        return true;
    }
    return false;
}

// Faults on the write path, and what the panel has written.
bool DryerModel::writeCommand(const Words& w, std::ostream& out)
{
    long offset = 0;
    if (w[0] == "refuse") {
        // The limit matches the 300 entries of refused_ and of the two counters; bitset::set
        // throws for a larger position.
        if (w.size() != 2 || !parseNumber(w[1], 0, 299, offset)) {
            out << "error: refuse OFFSET (0 to 299)\n";
            return true;
        }
        refused_.set(static_cast<std::size_t>(offset));
        out << "ok refusing writes to " << offset << "\n";
        return true;
    }
    if (w[0] == "accept") {
        // Lifting refusals leaves the counters alone, so "records" still shows what was turned
        // away before.
        if (w.size() == 2 && w[1] == "all") {
            refused_.reset();
        } else if (w.size() == 2 && parseNumber(w[1], 0, 299, offset)) {
            refused_.reset(static_cast<std::size_t>(offset));
        } else {
            out << "error: accept OFFSET|all\n";
            return true;
        }
        out << "ok accepting writes to " << w[1] << "\n";
        return true;
    }
    if (w[0] == "records") {
        if (w.size() != 2 || !parseNumber(w[1], 0, 299, offset)) {
            out << "error: records OFFSET (0 to 299)\n";
            return true;
        }
        // This is the start of a record and not a byte inside it: a record from 100 to 107 shows
        // under 100, and asking for 104 does not find it.
        const auto at = static_cast<std::size_t>(offset);
        out << "ok records " << offset << " applied " << recordsApplied_[at] << " refused " << recordsRefused_[at] << "\n";
        return true;
    }
    return false;
}

void DryerModel::help(std::ostream& out) const
{
    out << "  warn NODE NUMBER          raise a shutdown warning (node 1 to 15); the dryer stops\n"
           "  warn clear                clear the shutdown warning\n"
           "  start | stop              start the dryer, or stop it into the cool-down\n"
           "  unload on|off             the unload switch (continuous flow)\n"
           "  mode batch|continuous     the drying mode\n"
           "  phase fill|dry|loheat|cool|unload   move a batch on to that phase, its timer reloaded\n"
           "  load on|off               start a fill of the wet bin now, or end it (continuous flow)\n"
           "  knob [HIGH MED LOW]       work the metering-roll knob (toggles bit 7 of byte 159),\n"
           "                            optionally leaving new working speeds in percent\n"
           "  defaults on|off           the RESET DEFAULTS dipswitch\n"
           "  metric on|off             the metric units bit\n"
           "  get FIELD                 print one StatusFrame field by name\n"
           "  refuse OFFSET             ignore records that write that byte (the write stays pending)\n"
           "  accept OFFSET|all         take such records again\n"
           "  records OFFSET            records starting at OFFSET applied and refused so far\n";
}

}  // namespace dryersim
