#pragma once
// A running dryer behind the Display I/O node: fans and burners, plenum and
// grain temperatures, moisture, loading and unloading, the metering roll and
// bushel counter, batch phases and the cool-down after a stop. The frame
// image is the node's memory: settings are read from it at every step, so a
// record the panel writes takes effect at once. Deterministic for a seed.

#include "extensions.h"
#include "link/field_table.h"

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

namespace dryersim {

class DryerModel : public DryerBehaviour {
public:
    // Writes the starting image: a continuous-flow dryer with two
    // fan/heaters, running and unloading.
    DryerModel(std::uint32_t seed, FrameImage& image);

    void applyRecord(FrameImage& image, std::uint16_t offset, std::span<const std::uint8_t> data) override;
    void advance(FrameImage& image, std::chrono::milliseconds elapsed) override;
    bool handle(const Words& words, std::ostream& out) override;
    void help(std::ostream& out) const override;

    enum class BatchPhase : std::uint8_t { Fill, Dry, LoHeat, Cool, Unload };

    bool running() const { return running_; }
    bool unloading() const;
    BatchPhase batchPhase() const { return phase_; }

private:
    static constexpr int kMaxFans = 6;

    struct Burner {
        double temperature = 60.0;
        bool highFire = true;
        int purgeSeconds = 0;   // purging before ignition
        int igniteSeconds = 0;  // igniting
        bool fanOn = false;
    };

    std::int64_t get(pelarin::link::FieldId id) const;
    void put(pelarin::link::FieldId id, std::int64_t value);
    void setBits(pelarin::link::FieldId id, std::uint8_t bits, bool on);
    double noise();
    int fanCount() const;

    void step(double seconds);
    void stepBurners(double seconds);
    void stepGrain(double seconds);
    void stepUnloading(double seconds);
    void everySecond();
    void stepLoading();
    void stepBatch();
    bool countDown(pelarin::link::FieldId timer);
    void enterPhase(BatchPhase phase);

    void start();
    void stop();
    void setShutdownWarning(int node, int warning);
    void applyOneShotRequests();
    void writeOutputs();

    bool scenario(const Words& w, std::ostream& out);
    bool settingCommand(const Words& w, std::ostream& out);
    bool writeCommand(const Words& w, std::ostream& out);

    FrameImage& image_;
    std::mt19937 random_;
    std::array<Burner, kMaxFans> burners_ {};
    bool running_ = false;
    bool coolingDown_ = false;
    bool unloadSwitch_ = true;
    int fanStartDelay_ = 0;      // seconds until the next fan starts
    int fansStarted_ = 0;
    std::uint8_t lastDryingMode_ = 0;
    BatchPhase phase_ = BatchPhase::Fill;
    int loadIdleSeconds_ = 0;    // until the next load run
    int loadRunSeconds_ = 0;     // left of the current load run
    int learningSeconds_ = 0;    // towards the next McAutoMinutes step
    double grainTemp_ = 90.0;
    double moistureIn_ = 220.0;  // tenths of a percent
    double moistureOut_ = 155.0;
    double speedPercent_ = 50.0;
    double bushelTicks_ = 0.0;   // 1/3600 bushel, fractional part kept here
    double averageIn_ = 220.0;
    double averageOut_ = 155.0;
    std::chrono::milliseconds sinceSecond_ {0};

    std::bitset<300> refused_;
    std::array<std::uint32_t, 300> recordsApplied_ {};
    std::array<std::uint32_t, 300> recordsRefused_ {};
    std::optional<FrameImage> savedSettings_;
};

}  // namespace dryersim
