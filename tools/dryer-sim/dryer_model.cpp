#include "extensions.h"

namespace dryersim {

namespace {

// Until the dryer is modelled the node only stores what it is sent.
class PlainDryer : public DryerBehaviour {
public:
    bool handle(const Words&, std::ostream&) override { return false; }
    void help(std::ostream&) const override {}
};

}  // namespace

std::unique_ptr<DryerBehaviour> makeDryerModel(const SimOptions&, FrameImage&) { return std::make_unique<PlainDryer>(); }

}  // namespace dryersim
