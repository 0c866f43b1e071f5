#include "extensions.h"

namespace dryersim {

namespace {

// Until the loader side is modelled, loader frames get no answer.
class SilentNetwork : public LoaderResponder {
public:
    std::optional<std::vector<std::uint8_t>> answer(const std::vector<std::uint8_t>&) override { return std::nullopt; }
    bool handle(const Words&, std::ostream&) override { return false; }
    void help(std::ostream&) const override {}
};

}  // namespace

std::unique_ptr<LoaderResponder> makeLoaderNetwork(const SimOptions&) { return std::make_unique<SilentNetwork>(); }

}  // namespace dryersim
