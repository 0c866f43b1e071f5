#pragma once
// "GRAPH SETUP - 25": the horizontal scale of the graph, 1, 2, 4 or 8 hours.

#include "ui/modal.h"

#include <array>

class QRadioButton;

namespace pelarin::logging {

class GraphSetupDialog : public ui::PanelDialog {
public:
    static constexpr int kAccepted = 1;
    static constexpr int kAcceptButton = 1;  // ACCEPT/EXIT
    // The scale keys, 1 HOUR to 8 HOUR, and their radio buttons.
    static constexpr std::array<int, 4> kScaleKeys {1010, 1011, 1012, 1013};
    static constexpr std::array<int, 4> kScaleRadios {1020, 1021, 1022, 1023};

    // Opens on `graphScale` (a value outside 0-3 shows 1 HOUR), centred on `parent`.
    GraphSetupDialog(int graphScale, QRect parent);

    // The checked scale, 0 when none is checked.
    int chosenScale() const;

private:
    void check(int scale);

    std::array<QRadioButton*, 4> radios_ {};
};

}  // namespace pelarin::logging
