#pragma once
// "DAY DATA LOGGER SETUP - 19": the long-term data logger on or off, its used
// space, DELETE DATA LOG FILE and SEND DATA LOG FILES TO USB FLASH CARD.
// Opened from the size warning and from the extended setup menu, always
// through DayLoggerDialog::run.

#include "logging/ui/logging_context.h"
#include "ui/modal.h"

class QLabel;
class QRadioButton;

namespace pelarin::logging {

class DayLoggerDialog : public ui::PanelDialog {
public:
    static constexpr int kOnRadio = 1060;
    static constexpr int kOffRadio = 1061;
    static constexpr int kUsedSpaceText = 1062;
    static constexpr int kDeleteButton = 1063;
    static constexpr int kSendButton = 1064;
    static constexpr int kExitButton = 1065;

    // Runs the dialog modally, centred on `owner`, 20 pixels above its
    // centre. From a click or a posted call, never from a timer or a paint.
    // While it is open already, nothing more opens.
    static int run(const LoggingContext& context, QWidget* owner);
    // The 12-second step: the open dialog, if any, shows the new figures.
    static void refreshOpen();
    static DayLoggerDialog* open();

    DayLoggerDialog(LoggingContext context, QRect owner);
    ~DayLoggerDialog() override;

    // The radio buttons follow the dryer (or the change still on its way to
    // it), the used space the last sample.
    void refresh();

private:
    void setLogging(bool on);
    void deleteLog();
    void sendToUsb();
    void afterChange(bool logDeleted);

    LoggingContext ctx_;
    QRadioButton* on_ = nullptr;
    QRadioButton* off_ = nullptr;
    QLabel* used_ = nullptr;
};

}  // namespace pelarin::logging
