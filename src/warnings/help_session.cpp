/*
 * Paces the help animation, whose frame advances even while a missing picture holds back reloads
 * and repeated questions.
 */
#include "warnings/help_session.h"

namespace pelarin::warnings {

bool HelpSession::stepAnimation()
{
    if (!animated()) return false;
    frame_ = (frame_ + 1) % kHelpAnimFrames;
    return !pictureMissing_;
}

bool HelpSession::pictureFailed()
{
    if (pictureMissing_) return false;
    pictureMissing_ = true;
    return true;
}

}  // namespace pelarin::warnings
