#pragma once
// One opening of the warning help dialog: the warning it shows, the frame of
// the door animation, and whether the picture is missing. The dialog loads
// and asks; this decides when.

#include "warnings/help_files.h"
#include "warnings/warning_catalogue.h"

#include <string>

namespace pelarin::warnings {

class HelpSession {
public:
    explicit HelpSession(WarningCode selection = {}) : selection_(selection) {}

    WarningCode selection() const { return selection_; }
    bool animated() const { return selection_ == kAnimatedWarning; }
    int frame() const { return frame_; }

    // FastTimer: the next animation frame, 0 to 6 and round again. True when
    // the picture is to be loaded again; false for a warning without
    // animation or while the picture is missing.
    bool stepAnimation();

    // False while the picture is missing: nothing is loaded until Retry.
    bool wantsPicture() const { return !pictureMissing_; }
    std::string pictureName() const { return helpPictureToShow(selection_, frame_); }

    // The picture did not load. True when the operator is to be asked now:
    // once per miss, never again while the question is open.
    bool pictureFailed();
    // Retry: the picture is tried again.
    void retry() { pictureMissing_ = false; }

private:
    WarningCode selection_;
    int frame_ = 0;
    bool pictureMissing_ = false;
};

}  // namespace pelarin::warnings
