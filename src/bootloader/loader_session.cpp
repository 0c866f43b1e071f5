/*
 * Keeps the highlight valid while the list of program sets changes, and turns a highlighted set
 * into the choice an upload works from. The choice is stored here and also passed to the loader,
 * so accept() and prepareUpload() update both together. The questions are built from what the
 * loader reports at the moment of the call.
 */
#include "bootloader/loader_session.h"

#include <algorithm>

namespace pelarin::bootloader {

// --- the selection list

void SetSelection::refresh(const platform::CePaths& paths)
{
    const auto disk = paths.map("\\Hard Disk");
    setSets(disk ? listProgramSets(*disk) : std::vector<std::string> {});
}

void SetSelection::setSets(std::vector<std::string> sets)
{
    // Taken before sets_ is replaced, because highlighted() reads the name out of the old list.
    const std::optional<std::string> before = highlighted();
    const int place = highlight_;
    sets_ = std::move(sets);
    if (sets_.empty()) {
        highlight_ = -1;
        return;
    }
    if (before) {
        const auto found = std::find(sets_.begin(), sets_.end(), *before);
        if (found != sets_.end()) {
            highlight_ = static_cast<int>(found - sets_.begin());
            return;
        }
    }
    // The old set is gone or there was none, so the place is kept and clamped: place 3 with two
    // sets left gives 1. A former -1 becomes 0, the first set.
    setHighlight(std::max(place, 0));
}

void SetSelection::setHighlight(int index)
{
    if (sets_.empty()) {
        highlight_ = -1;
        return;
    }
    highlight_ = std::clamp(index, 0, static_cast<int>(sets_.size()) - 1);
}

// The clamp in setHighlight() stops both moves at the ends of the list; they do not wrap round.
void SetSelection::moveUp() { setHighlight(highlight_ - 1); }

void SetSelection::moveDown() { setHighlight(highlight_ + 1); }

std::optional<std::string> SetSelection::highlighted() const
{
    if (highlight_ < 0 || highlight_ >= static_cast<int>(sets_.size())) return std::nullopt;
    return sets_[static_cast<std::size_t>(highlight_)];
}

// --- the session

bool LoaderSession::accept(const SetSelection& selection)
{
    const auto set = selection.highlighted();
    // Without a highlight an earlier choice stays in force.
    if (!set) return false;
    chosen_ = *set;
    loader_.SelectProgramSet(*set);
    return true;
}

std::optional<LoaderSession::Refusal> LoaderSession::prepareUpload()
{
    if (!chosen_) return std::nullopt;
    const auto disk = paths_.map("\\Hard Disk");
    if (!disk || !isProgramSet(*disk, *chosen_)) {
        // The text copies the name, so it must be built before chosen_ is reset.
        Refusal refusal {*chosen_ + " is no longer on the disk.\nPress SELECT PROGRAM and choose a program set.",
                         std::string(kSetGoneTitle)};
        chosen_.reset();
        loader_.SelectProgramSet({});
        return refusal;
    }
    loader_.SelectProgramSet(*chosen_);
    const auto& slots = loader_.nodeSlots();
    const bool anyPresent = std::any_of(slots.begin(), slots.end(), [](const NodeSlot& s) { return s.present; });
    // This refusal keeps the choice, so the same set can be tried again after a new scan.
    if (!anyPresent) return Refusal {std::string(kNoNodeText), std::string(kNoNodeTitle)};
    return std::nullopt;
}

std::string LoaderSession::stopQuestion() const
{
    std::string text = "The upload is still running.  Stop it now?";
    if (const auto node = loader_.nodeInProgress()) {
        text += "\n";
        text += nodeName(*node);
        text += " will be left unprogrammed.";
    }
    return text;
}

std::optional<std::string> LoaderSession::exitQuestion() const
{
    const auto nodes = loader_.nodesLeftHalfWritten();
    if (nodes.empty()) return std::nullopt;
    std::string names;
    for (const std::uint8_t node : nodes) {
        names += names.empty() ? "" : ", ";
        names += nodeName(node);
    }
    const bool one = nodes.size() == 1;
    return "NOT PROGRAMMED: " + names + ".\n" + (one ? "This node was" : "These nodes were") +
           " left half-written by the last upload and must be programmed again before the dryer is started.";
}

// --- hand-over

bool startLauncher(const platform::CePaths& paths, const platform::Environment& environment)
{
    const auto launcher = paths.map(kLauncher);
    // The test comes first because an unmapped path leaves nothing to dereference.
    return launcher && platform::startDetached(*launcher, {}, environment);
}

}  // namespace pelarin::bootloader
