#pragma once
// Takes a valid StatusFrame over into the StatusShadow field by field, in
// offset order, asks the windows that show a changed field to repaint, ends
// the pending commands the dryer has echoed, and runs the few rules that a
// change of state triggers. It never paints, opens a window or allocates.
// Its writes to the StatusShadow are one sequence (DryerState::snapshot).

#include "link/dryer_state.h"
#include "link/field_table.h"
#include "link/handover.h"
#include "link/window_ids.h"

#include <cstdint>
#include <optional>

namespace pelarin::link {

class StatusRefresh {
public:
    StatusRefresh(DryerState& state, LinkHandover& handover) : state_(state), handover_(handover) {}
    // `frame` holds the 300 data bytes of an accepted StatusFrame.
    void refresh(const std::uint8_t* frame);

private:
    void applyRule(const std::uint8_t* frame, const FieldInfo& f);
    bool differs(const std::uint8_t* frame, const FieldInfo& f) const;
    void copy(const std::uint8_t* frame, const FieldInfo& f);
    void redraw(const FieldInfo& f);
    bool takeOver(const std::uint8_t* frame, const FieldInfo& f);
    void endEchoes(const FieldInfo& f);
    void endIfReceived(const std::uint8_t* frame, std::size_t command);

    void dryingMode(const std::uint8_t* frame, const FieldInfo& f);
    void remainingTime(const std::uint8_t* frame, const FieldInfo& f);
    void loadTimer(const std::uint8_t* frame, const FieldInfo& f);
    void motorFlags(const std::uint8_t* frame, const FieldInfo& f);
    void meterSpeedSetpoint(const std::uint8_t* frame, const FieldInfo& f);
    void meterControl(const std::uint8_t* frame);
    void followKnob(const std::uint8_t* frame);
    void endIfSelectionEchoed(const std::uint8_t* frame);
    void moistureControlType(const std::uint8_t* frame, const FieldInfo& f);
    void shutdownWarning(const std::uint8_t* frame);
    void unloadMode(const std::uint8_t* frame, const FieldInfo& f);
    void dryerModeFlags(const std::uint8_t* frame, const FieldInfo& f);
    void repeatBushelReset();
    void dryingCriteriaFlags(const std::uint8_t* frame, const FieldInfo& f);
    void viewAndSelectFlags(const std::uint8_t* frame, const FieldInfo& f);

    DryerState& state_;
    LinkHandover& handover_;
};

// The area of plenum `plenum` (1 to 6) in the plenum panel (CUSTOM_VIEW_WINDOW,
// 400 × 175) for a layout code (NumFanHeaters) and DryerTypeFlags; nothing
// when that layout does not show the plenum.
std::optional<Rect> plenumPanelArea(std::uint8_t numFanHeaters, std::uint8_t dryerTypeFlags, int plenum);

}  // namespace pelarin::link
