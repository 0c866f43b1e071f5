#pragma once
// "MODIFYING BURNER DIFFERENTIAL SETTINGS - 15": pick a plenum, then the
// differential (1 to 5 degrees F) its burner keeps around the setpoint.

#include "setup/logic/working_copy.h"
#include "setup/table_dialog.h"

namespace pelarin::setup {

class BurnerDifferentialDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "MODIFYING BURNER DIFFERENTIAL SETTINGS - 15";
    // PLENUM #1 to #6, and the differentials 1 to 5.
    static constexpr std::array<int, 6> kPlenumButtons {1092, 1090, 1088, 1105, 1104, 1103};
    static constexpr std::array<int, 5> kDegreeButtons {1102, 1101, 1100, 1099, 1098};
    static constexpr int kHelp = 1094;
    static constexpr int kAcceptExit = 1108;

    explicit BurnerDifferentialDialog(link::DryerState& state);

    void run(QWidget* owner);
    int selected() const { return selected_; }
    int differential(int plenum) const;

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    WorkingCopy copy_;
    int selected_ = 1;
};

}  // namespace pelarin::setup
