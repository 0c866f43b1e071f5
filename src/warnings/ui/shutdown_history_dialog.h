#pragma once
// "Shutdown History -29": the recorded shutdowns in three sort orders, the
// help of a listed warning, the copy to the USB drive, and the clear reached
// by holding EXIT for five seconds. Every look at the store goes through the
// recorder, one operation after another.

#include "ui/modal.h"
#include "warnings/shutdown_recorder.h"
#include "warnings/warning_catalogue.h"

#include <functional>

class QCheckBox;
class QTreeWidget;

namespace pelarin::warnings {

enum ShutdownHistoryControl : int {
    kHistoryList = 1105,
    kHistoryExit = 1107,
    kHistoryClear = 1108,
    kHistorySortByWarning = 1109,
    kHistoryCopyToUsb = 1110,
    kHistorySortByTime = 1111,
    kHistorySortByNode = 1112,
    kHistoryShowHelp = 1113,
    kHistorySortedByWarning = 1045,
    kHistorySortedByTime = 1046,
    kHistorySortedByNode = 1047,
};

inline constexpr const char* kHistoryTitle = "Shutdown History -29";

class ShutdownHistoryDialog : public ui::PanelDialog {
public:
    struct Hooks {
        // EXIT was released: true when it had been held long enough to clear
        // (the periodic tasks keep the countdown and restart it).
        std::function<bool()> takeClearGesture;
        // Runs the help of a listed warning over this screen.
        std::function<void(WarningCode, ui::PanelWindow* over)> showHelp;
    };

    ShutdownHistoryDialog(ShutdownRecorder& recorder, Hooks hooks);

    // Runs the screen modally, centred on the panel; nothing while it is open.
    void run(QWidget* owner);

    SortOrder sortOrder() const { return order_; }
    QTreeWidget* list() const { return list_; }

private:
    void fill(SortOrder order);
    void showHelp();
    void copyToUsb();
    void exitPressed();
    void clearHistory();
    // A store that failed or was kept aside is told in a box.
    void tell(const StoreResult& result);

    ShutdownRecorder& recorder_;
    Hooks hooks_;
    SortOrder order_ = SortOrder::ByTime;
    QTreeWidget* list_ = nullptr;
    QCheckBox* sortedBy_[3] {};
};

}  // namespace pelarin::warnings
