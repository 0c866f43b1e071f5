/*
 * Declares the adapter through which the periodic tasks reach the windows, using nothing but a
 * reference to the main window.
 */
#pragma once
// The periodic tasks' view of the screens.

#include "shell/logic/periodic_tasks.h"
#include "shell/main_window.h"

namespace pelarin::shell {

class QtPeriodicPort : public PeriodicPort {
public:
    explicit QtPeriodicPort(MainWindow& main) : main_(main) {}

    void invalidate(link::WindowId window, std::optional<link::Rect> region, bool erase) override;
    bool isVisible(link::WindowId window) const override;
    bool isHeld(HeldButton button) const override;
    // Returns before the user has answered, so whatever `answered` captures must still be valid
    // when it runs.
    void askYesNo(const std::string& text, const std::string& caption, std::function<void(bool)> answered) override;
    void setWarningWindowShown(bool shown) override;
    void closeWarningHelpFromWarningWindow() override;
    void stepWarningHelpAnimation() override;
    int heldButtonOf(link::WindowId screen, std::span<const int> ids) const override;
    void sendCommand(link::WindowId screen, int id) override;
    void setButtonVisible(link::WindowId menu, int id, bool visible) override;
    // Only what moved or changed on the picture.
    void repaintDryerPicture() override;

private:
    // Not owned; the main window must outlive this port and any question it has posted.
    MainWindow& main_;
};

}  // namespace pelarin::shell
