#pragma once
// "Select Data Log Sample Time - 35": the short-term log's sample time, 1, 5,
// 10 or 15 minutes, and CLEAR TABLE.

#include "logging/ui/logging_context.h"
#include "ui/modal.h"

#include <array>
#include <functional>

class QRadioButton;

namespace pelarin::logging {

class SampleTimeDialog : public ui::PanelDialog {
public:
    static constexpr int kAcceptButton = 1;  // ACCEPT / EXIT
    static constexpr int kClearTableButton = 1040;
    static constexpr std::array<int, 4> kTimeKeys {1041, 1042, 1043, 1044};
    static constexpr std::array<int, 4> kTimeRadios {1051, 1052, 1053, 1054};

    // Centred on `owner` (surface pixels), 20 pixels above its centre. A
    // sample time the dialog does not offer is replaced by 5 and stored.
    SampleTimeDialog(LoggingContext context, QRect owner);

    // Called after CLEAR TABLE deleted the table.
    void setOnClear(std::function<void()> onClear) { onClear_ = std::move(onClear); }

private:
    void choose(int index);
    void accept();
    void clearTable();
    void storeMinutes(int minutes);

    LoggingContext ctx_;
    std::array<QRadioButton*, 4> radios_ {};
    std::function<void()> onClear_;
};

}  // namespace pelarin::logging
