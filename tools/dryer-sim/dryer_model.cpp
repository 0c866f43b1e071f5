/*
 * Simulates a dryer behind the frame image: plenum heat, grain temperature, moisture, unloading,
 * loading and the batch cycle. Settings are read from the image each time they are needed, so what
 * the panel writes takes effect on the next step. On each advance the continuous quantities move
 * by the exact time elapsed, then timers and sequences run once for each full second, and
 * writeOutputs puts the results into the image. start, stop and setShutdownWarning change the
 * running state between advances, and the following seconds carry out the fan sequence or the
 * cool-down.
 */
#include "dryer_model.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace dryersim {

using pelarin::link::FieldId;
using pelarin::link::plenumField;

namespace {

// Indexed by the NumFanHeaters code, which is not itself the number of fans: code 1 means two.
constexpr std::array<int, 5> kFansPerLayout {1, 2, 3, 4, 6};
// Indexed by the DryerLengthCode: code 4 is 16 feet.
constexpr std::array<int, 15> kDryerFeet {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 34, 36, 38, 40};
constexpr double kAmbient = 55.0;
constexpr double kPlenumSeconds = 25.0;  // how fast a plenum follows its burner
constexpr int kPurgeSeconds = 5;
constexpr int kIgniteSeconds = 3;

// Bits of the frame the model drives.
constexpr std::uint8_t kCoolDownBit = 0x02;    // DryerModeFlags
constexpr std::uint8_t kStartedBit = 0x40;     // DryerModeFlags
constexpr std::uint8_t kLoadRunBit = 0x80;     // MotorFlags
constexpr std::uint8_t kMeterRunBit = 0x08;    // MotorFlags
constexpr std::uint8_t kNotLoadingBit = 0x80;  // LoadUnloadFlags (with bit 5 always set)
constexpr std::uint8_t kUnloadingBit = 0x40;   // LoadUnloadFlags
constexpr std::uint8_t kResetCounterBit = 0x08;  // MeterCommandBits
// DryerRunState, bits 0 and 1: the panel reads 1 as cooling down.
constexpr int kRunStateStopped = 0;
constexpr int kRunStateCoolingDown = 1;
constexpr int kRunStateRunning = 2;

// Relaxes `value` towards `target` over `seconds` with time constant `tau`.
double follow(double value, double target, double seconds, double tau)
{
    // The exponential form gives the same result for one long step as for many short ones, and
    // never overshoots. With tau 25, a value of 55 heading for 200 reaches about 147 after 25
    // seconds.
    return value + (target - value) * (1.0 - std::exp(-seconds / tau));
}

}  // namespace

// Sets up a dryer that is already running and warm, so the first frames show normal operation and
// not a start. Everything not set here is zero.
DryerModel::DryerModel(std::uint32_t seed, FrameImage& image) : image_(image), random_(seed)
{
    image_.fill(0);
    // Must be set before the loop over the fans below, since fanCount reads it from the image.
    put(FieldId::NumFanHeaters, 1);
    put(FieldId::NumModules, 1);
    put(FieldId::DryerLengthCode, 4);
    for (auto [timer, preset, seconds] : {std::tuple {FieldId::DryTimer, FieldId::DryTimerPreset, 40 * 60},
                                          std::tuple {FieldId::LoHeatTimer, FieldId::LoHeatTimerPreset, 10 * 60},
                                          std::tuple {FieldId::CoolTimer, FieldId::CoolTimerPreset, 15 * 60},
                                          std::tuple {FieldId::UnloadTimer, FieldId::UnloadTimerPreset, 8 * 60}}) {
        // Timer and preset start equal, as at the beginning of a phase. The times are in seconds.
        put(timer, seconds);
        put(preset, seconds);
    }
    put(FieldId::OutOfGrainPreset, 15 * 60);
    put(FieldId::LoadDelayPreset, 30);
    put(FieldId::UnloadDelayPreset, 2 * 60);
    put(FieldId::FanDelayPreset, 5);
    put(FieldId::CoolDownPreset, 10 * 60);
    for (int n = 1; n <= kMaxFans; ++n) {
        const int setpoint = n == 1 ? 200 : n == 2 ? 190 : 180;
        put(plenumField(FieldId::PlenumSetpoint1, n), setpoint);
        put(plenumField(FieldId::BurnerDifferential1, n), 10);
        // Fans in use start at their setpoint and the rest at ambient temperature, which spares
        // the first minutes a warm-up.
        burners_[n - 1].temperature = n <= fanCount() ? setpoint : kAmbient;
        burners_[n - 1].fanOn = n <= fanCount();
    }
    put(FieldId::GrainTempSetpoint, 110);
    put(FieldId::UpperSetpoint, 220);
    put(FieldId::LowerSetpoint, 180);
    put(FieldId::MeterSpeedHigh, 80);
    put(FieldId::MeterSpeedMed, 50);
    put(FieldId::MeterSpeedLow, 20);
    put(FieldId::MeterControlFlags, 1);
    // Three speeds packed into one value, a byte each. stepUnloading reads them back byte by byte.
    put(FieldId::MeterSpeedValues, 20 << 16 | 50 << 8 | 80);
    put(FieldId::BushelCalibration, 100);
    // The counter is kept in 1/3600 bushel, so this is a start at 1234 bushels.
    bushelTicks_ = 1234.0 * 3600;
    put(FieldId::MoistureControlType, 0x10);
    put(FieldId::UnloadMode, 0x83);
    put(FieldId::DryerModeFlags, 0x80 | kStartedBit);
    put(FieldId::MoistureSetpoint, 155);
    put(FieldId::GrainType, 1);
    put(FieldId::PrinterBinNumber, 1);
    put(FieldId::MaxUnloadRate, 2000);
    put(FieldId::MinUnloadRate, 200);
    put(FieldId::PrinterFlags, 0x4000);
    put(FieldId::CenterAdjustMode, 0x80);
    put(FieldId::DryerTypeFlags, 0x80);
    put(FieldId::McBracketSettings, 0x05030201);
    put(FieldId::McSettingsFlags, 50);
    put(FieldId::ViewAndSelectFlags, 0x20);
    put(FieldId::DryerRunState, kRunStateRunning);
    put(FieldId::DataLogEnable, 1);
    put(FieldId::McAutoMinutes, 30);
    put(FieldId::LoadUnloadFlags, 0x20 | kNotLoadingBit);
    running_ = true;
    // Marks all fans as started, so everySecond does not run the start sequence for them again.
    fansStarted_ = fanCount();
    loadIdleSeconds_ = 20;
    writeOutputs();
}

std::int64_t DryerModel::get(FieldId id) const { return pelarin::link::readField(image_.data(), id); }

// Values beyond the field's range are held at its limit, as a register would.
void DryerModel::put(FieldId id, std::int64_t value)
{
    const auto range = pelarin::link::fieldRange(id);
    pelarin::link::writeField(image_.data(), id, std::clamp(value, range.min, range.max));
}

void DryerModel::setBits(FieldId id, std::uint8_t bits, bool on)
{
    // Changes the first byte of the field in place and leaves its other bits alone, so flags the
    // panel has set in the same byte survive.
    std::uint8_t& b = image_[pelarin::link::fieldInfo(id).offset];
    b = static_cast<std::uint8_t>(on ? b | bits : b & ~bits);
}

// -1 to 1, the same on every platform for a seed.
double DryerModel::noise() { return static_cast<double>(random_()) / 2147483647.5 - 1.0; }

int DryerModel::fanCount() const
{
    const auto code = static_cast<std::size_t>(get(FieldId::NumFanHeaters));
    // A code beyond the table counts as its last entry, so the result is always from 1 to 6 and
    // can be divided by.
    return kFansPerLayout[std::min(code, kFansPerLayout.size() - 1)];
}

bool DryerModel::unloading() const
{
    // In batch mode (DryingMode 1) the phase decides and the switch has no say. In the other modes
    // it is the switch alone.
    if (!running_) return false;
    if (get(FieldId::DryingMode) == 1) return phase_ == BatchPhase::Unload;
    return unloadSwitch_;
}

// Works on the model's own image_ and leaves the image parameter unused. Outputs are written last,
// so one frame shows the results of both the continuous step and the whole seconds.
void DryerModel::advance(FrameImage&, std::chrono::milliseconds elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    step(seconds);
    // The rest below a second is carried over: two calls of 700 ms run everySecond once, in the
    // second call, and leave 400 ms. A long call runs it several times.
    for (sinceSecond_ += elapsed; sinceSecond_ >= std::chrono::seconds(1); sinceSecond_ -= std::chrono::seconds(1))
        everySecond();
    writeOutputs();
}

void DryerModel::step(double seconds)
{
    stepBurners(seconds);
    stepGrain(seconds);
    stepUnloading(seconds);
}

void DryerModel::stepBurners(double seconds)
{
    const bool batch = get(FieldId::DryingMode) == 1;
    const bool heatPhase = !batch || phase_ == BatchPhase::Dry || phase_ == BatchPhase::LoHeat;
    // Low heat runs 20 degrees under the setpoint: 180 for a setpoint of 200.
    const double phaseDrop = batch && phase_ == BatchPhase::LoHeat ? 20.0 : 0.0;
    for (int n = 1; n <= kMaxFans; ++n) {
        Burner& b = burners_[n - 1];
        const double setpoint = static_cast<double>(get(plenumField(FieldId::PlenumSetpoint1, n))) - phaseDrop;
        // At least 1 either side, so that a differential of zero still leaves a band to cycle in.
        // With a differential of 10 and a setpoint of 200, high fire ends at 205 and returns at
        // 195.
        const double half = std::max<std::int64_t>(2, get(plenumField(FieldId::BurnerDifferential1, n))) / 2.0;
        const bool onOff = (get(plenumField(FieldId::BurnerMode1, n)) & 0x03) == 1;
        const bool lit = running_ && heatPhase && b.fanOn && b.purgeSeconds == 0 && b.igniteSeconds == 0;
        // A fan without fire, as during purge, ignition or cool-down, brings its plenum down to a
        // little above ambient.
        double target = b.fanOn ? kAmbient + 5.0 : kAmbient;
        if (lit) {
            // High fire overshoots the setpoint and low fire falls short, so the
            // burner cycles across its differential.
            if (b.temperature >= setpoint + half) b.highFire = false;
            if (b.temperature <= setpoint - half) b.highFire = true;
            // For a setpoint of 200 high fire heads for 240 and low fire for 170, both outside the
            // band, so the temperature must cross it. In on/off mode there is no low fire, and the
            // target is 60.
            target = b.highFire ? setpoint + 40.0 : (onOff ? kAmbient + 5.0 : setpoint - 30.0);
        }
        b.temperature = follow(b.temperature, target, seconds, kPlenumSeconds) + 0.2 * noise();
    }
}

void DryerModel::stepGrain(double seconds)
{
    double plenums = 0.0;
    for (int n = 1; n <= fanCount(); ++n) plenums += burners_[n - 1].temperature;
    plenums /= fanCount();
    const bool drying = running_ && burners_[0].fanOn;
    // An average plenum of 200 leads the grain to 0.45 * 200 + 20 = 110. It follows with a time
    // constant of 120 seconds, far slower than the plenums.
    grainTemp_ = follow(grainTemp_, drying ? 0.45 * plenums + 20.0 : kAmbient + 5.0, seconds, 120.0) + 0.05 * noise();

    moistureIn_ = follow(moistureIn_, 220.0, seconds, 600.0) + 0.3 * noise();
    // A wetter crop needs a slower roll; a faster roll brings wetter grain out.
    const double neededSpeed = 50.0 - (moistureIn_ - 220.0) / 4.0;
    // With 220 coming in the needed speed is 50, so a roll at 60 percent leads to 15 above the
    // setpoint. At 240 coming in the needed speed falls to 45.
    const double dried = static_cast<double>(get(FieldId::MoistureSetpoint)) + (speedPercent_ - neededSpeed) * 1.5;
    // Without drying, the outgoing moisture drifts towards the incoming one.
    moistureOut_ = follow(moistureOut_, drying ? dried : moistureIn_, seconds, 300.0) + 0.2 * noise();
    averageIn_ = follow(averageIn_, moistureIn_, seconds, 600.0);
    averageOut_ = follow(averageOut_, moistureOut_, seconds, 600.0);
}

void DryerModel::stepUnloading(double seconds)
{
    const auto mode = static_cast<std::uint8_t>(get(FieldId::UnloadMode));
    // Automatic needs bit 7 and a 3 or 4 in the low three bits, as in the 0x83 set by the
    // constructor.
    const bool automatic = (mode & 0x80) != 0 && ((mode & 0x07) == 3 || (mode & 0x07) == 4);
    const auto selection = std::min<std::int64_t>(get(FieldId::MeterControlFlags) & 0x3F, 2);
    if (automatic && get(FieldId::DryingMode) == 0) {
        // The moisture control slows the roll while the grain comes out too wet.
        const double error = static_cast<double>(get(FieldId::MoistureSetpoint)) - moistureOut_;
        // Sums the error over time, so the speed goes on changing until the setpoint is met. Grain
        // 10 above the setpoint takes off 0.2 percent a second. The lower limit of 5 keeps the
        // roll from stopping altogether.
        speedPercent_ = std::clamp(speedPercent_ + error * 0.02 * seconds, 5.0, 100.0);
    } else {
        // The bytes lie in the opposite order to the selection: 0 reads the third byte of the
        // field and 2 the first. Limiting the selection to 2 keeps this inside the field.
        const double working = image_[pelarin::link::fieldInfo(FieldId::MeterSpeedValues).offset + 2 - selection];
        speedPercent_ = follow(speedPercent_, working, seconds, 3.0);
    }
    put(FieldId::MeterSpeedMode, selection);
    put(FieldId::UnloadAutoManual, automatic ? 3 : 1);

    const bool on = unloading();
    const auto code = static_cast<std::size_t>(get(FieldId::DryerLengthCode));
    // 100 bushels an hour for each foot at full speed: 1600 for 16 feet. At 50 percent and a
    // calibration of 100 that gives 800.
    const double capacity = 100.0 * kDryerFeet[std::min(code, kDryerFeet.size() - 1)];
    const double bushelsPerHour = on ? speedPercent_ / 100.0 * capacity * get(FieldId::BushelCalibration) / 100.0 : 0.0;
    // In 1/3600 bushel, the counter grows by the bushels per hour every second.
    if ((get(FieldId::MeterCommandBits) & kResetCounterBit) != 0) bushelTicks_ = 0.0;
    else bushelTicks_ = std::min(bushelTicks_ + bushelsPerHour * seconds, 4294967295.0);
    put(FieldId::BushelsPerHour, std::lround(bushelsPerHour));
    // The roll shows 0 while not unloading, though speedPercent_ keeps its value for the next
    // unloading.
    put(FieldId::MeterRollRpm, on ? std::lround(speedPercent_ * 1.5) : 0);
}

void DryerModel::everySecond()
{
    // The panel changes the mode by writing into the image, so the change is found by comparing. A
    // batch then begins with filling, whatever phase was left from before.
    if (get(FieldId::DryingMode) != lastDryingMode_) {
        lastDryingMode_ = static_cast<std::uint8_t>(get(FieldId::DryingMode));
        loadRunSeconds_ = 0;
        if (lastDryingMode_ == 1) enterPhase(BatchPhase::Fill);
    }
    for (Burner& b : burners_) {
        // Purge runs out before ignition begins, so with 5 and 3 seconds a burner lights 8 seconds
        // after its fan. This loop stands before the fan start, so a new fan gets its full purge
        // time.
        if (b.purgeSeconds > 0) --b.purgeSeconds;
        else if (b.igniteSeconds > 0) --b.igniteSeconds;
    }
    if (running_ && fansStarted_ < fanCount()) {
        // Fans start one at a time. The delay counts down to 0 and the next fan starts a second
        // later: with a preset of 5 the fans are 6 seconds apart.
        if (fanStartDelay_ > 0) {
            put(FieldId::FanDelay, --fanStartDelay_);
        } else {
            Burner& b = burners_[fansStarted_++];
            b.fanOn = true;
            b.purgeSeconds = kPurgeSeconds;
            b.igniteSeconds = kIgniteSeconds;
            fanStartDelay_ = static_cast<int>(get(FieldId::FanDelayPreset));
        }
    }
    // The fans keep running until the timer is out, and only then does the dryer count as stopped.
    if (coolingDown_ && !countDown(FieldId::CoolDown)) {
        coolingDown_ = false;
        for (Burner& b : burners_) b.fanOn = false;
        setBits(FieldId::DryerModeFlags, kCoolDownBit, false);
        put(FieldId::DryerRunState, kRunStateStopped);
    }
    if (get(FieldId::McAutoMinutes) > 0 && running_ && ++learningSeconds_ >= 60) {
        learningSeconds_ = 0;
        put(FieldId::McAutoMinutes, get(FieldId::McAutoMinutes) - 1);
    }
    if (running_ && (get(FieldId::CenterAdjustMode) & 0x80) != 0)
        put(FieldId::CenterAdjustSeconds, (get(FieldId::CenterAdjustSeconds) + 1) % 3600);
    // Loading and batch timers stand still while the dryer is stopped.
    if (!running_) return;
    if (get(FieldId::DryingMode) == 1) stepBatch();
    else stepLoading();
}

// One second off a remaining time; false once it has run out.
bool DryerModel::countDown(FieldId timer)
{
    const std::int64_t left = get(timer);
    if (left > 0) put(timer, left - 1);
    // The second that takes the timer from 1 to 0 already counts as run out. A timer that starts
    // at 0 gives false at once, so a phase with a preset of 0 ends after one second.
    return left > 1;
}

// The wet bin is topped up now and then; the out-of-grain timer runs during each fill.
void DryerModel::stepLoading()
{
    if (loadRunSeconds_ > 0) {
        const bool grainLeft = countDown(FieldId::LoadTimer);
        // A fill ends by its own length or by the out-of-grain timer, whichever is first. Fills
        // last at most 149 seconds, so the default of 15 minutes is not reached, while a preset of
        // 30 seconds cuts every fill short.
        if (--loadRunSeconds_ == 0 || !grainLeft) {
            loadRunSeconds_ = 0;
            loadIdleSeconds_ = 90 + static_cast<int>(random_() % 150);
        }
        return;
    }
    if (loadIdleSeconds_ > 0) {
        --loadIdleSeconds_;
        return;
    }
    loadRunSeconds_ = 40 + static_cast<int>(random_() % 110);
    put(FieldId::LoadTimer, get(FieldId::OutOfGrainPreset));
}

void DryerModel::stepBatch()
{
    // The cycle is fill, dry, low heat, cool, unload and fill again. With the constructor's
    // presets it takes 1 + 40 + 10 + 15 + 8 = 74 minutes.
    switch (phase_) {
    case BatchPhase::Fill:
        // Shown counting down, but its end is not acted on: the 60 seconds set by enterPhase end
        // the filling.
        countDown(FieldId::LoadTimer);
        if (--loadRunSeconds_ <= 0) enterPhase(BatchPhase::Dry);
        return;
    case BatchPhase::Dry:
        // A low heat preset of 0 skips that phase and goes straight to cooling.
        if (!countDown(FieldId::DryTimer)) enterPhase(get(FieldId::LoHeatTimerPreset) > 0 ? BatchPhase::LoHeat : BatchPhase::Cool);
        return;
    case BatchPhase::LoHeat:
        if (!countDown(FieldId::LoHeatTimer)) enterPhase(BatchPhase::Cool);
        return;
    case BatchPhase::Cool:
        if (!countDown(FieldId::CoolTimer)) enterPhase(BatchPhase::Unload);
        return;
    case BatchPhase::Unload:
        if (countDown(FieldId::UnloadTimer)) return;
        // A batch counts once its unloading time is over.
        put(FieldId::BatchCount, get(FieldId::BatchCount) + 1);
        enterPhase(BatchPhase::Fill);
        return;
    }
}

// Each phase starts its timer from the preset.
void DryerModel::enterPhase(BatchPhase phase)
{
    phase_ = phase;
    switch (phase) {
    case BatchPhase::Fill:
        loadRunSeconds_ = 60;
        put(FieldId::LoadTimer, get(FieldId::OutOfGrainPreset));
        return;
    case BatchPhase::Dry: put(FieldId::DryTimer, get(FieldId::DryTimerPreset)); return;
    case BatchPhase::LoHeat: put(FieldId::LoHeatTimer, get(FieldId::LoHeatTimerPreset)); return;
    case BatchPhase::Cool: put(FieldId::CoolTimer, get(FieldId::CoolTimerPreset)); return;
    case BatchPhase::Unload: put(FieldId::UnloadTimer, get(FieldId::UnloadTimerPreset)); return;
    }
}

// Turns every fan off and lets everySecond bring them on again in sequence, the first at the next
// full second. A batch begins anew with filling and does not resume where it stopped.
void DryerModel::start()
{
    running_ = true;
    coolingDown_ = false;
    fansStarted_ = 0;
    fanStartDelay_ = 0;
    for (Burner& b : burners_) b.fanOn = false;
    setBits(FieldId::DryerModeFlags, kStartedBit, true);
    setBits(FieldId::DryerModeFlags, kCoolDownBit, false);
    put(FieldId::DryerRunState, kRunStateRunning);
    put(FieldId::CoolDown, 0);
    put(FieldId::McAutoMinutes, 30);
    loadIdleSeconds_ = 10;
    if (get(FieldId::DryingMode) == 1) enterPhase(BatchPhase::Fill);
}

// Burners out at once; the fans run on for the cool-down time.
void DryerModel::stop()
{
    // A second stop during the cool-down must not start its timer again.
    if (!running_) return;
    running_ = false;
    coolingDown_ = true;
    loadRunSeconds_ = 0;
    // Clears a purge or ignition under way. fanOn is left alone, since the fans have to run
    // through the cool-down.
    for (Burner& b : burners_) b.purgeSeconds = b.igniteSeconds = 0;
    setBits(FieldId::DryerModeFlags, kStartedBit, false);
    setBits(FieldId::DryerModeFlags, kCoolDownBit, true);
    put(FieldId::DryerRunState, kRunStateCoolingDown);
    put(FieldId::CoolDown, get(FieldId::CoolDownPreset));
}

void DryerModel::setShutdownWarning(int node, int warning)
{
    put(FieldId::ShutdownNodeId, node);
    put(FieldId::ShutdownWarningId, warning);
    // A warning of 0 only clears the two fields. It does not start the dryer again, which takes a
    // call of start.
    if (warning > 0) stop();
}

// Everything the model computes goes into the image here.
void DryerModel::writeOutputs()
{
    for (int n = 1; n <= kMaxFans; ++n) {
        const Burner& b = burners_[n - 1];
        const bool heatPhase = get(FieldId::DryingMode) != 1 || phase_ == BatchPhase::Dry || phase_ == BatchPhase::LoHeat;
        // The same condition as in stepBurners, worked out again because everySecond may have
        // changed the phase, the fans or the purge since then.
        const bool lit = running_ && heatPhase && b.fanOn && b.purgeSeconds == 0 && b.igniteSeconds == 0;
        const bool onOff = (get(plenumField(FieldId::BurnerMode1, n)) & 0x03) == 1;
        // Low fire in on/off mode means no flame, so it is not reported as firing.
        const bool firing = lit && (b.highFire || !onOff);
        put(plenumField(FieldId::PlenumTemp1, n), std::lround(b.temperature));
        // Bit 0 is the fan, bit 1 the flame and bit 2 high fire: 3 is a fan with low fire, 7 one
        // with high fire.
        put(plenumField(FieldId::BurnerState1, n), (b.fanOn ? 1 : 0) | (firing ? 2 : 0) | (firing && b.highFire ? 4 : 0));
        put(plenumField(FieldId::BurnerSensor1, n), (b.fanOn ? 1 : 0) | (firing ? 2 : 0));
        const FieldId flags = plenumField(FieldId::BurnerFlags1, n);
        setBits(flags, 0x01, running_ && b.purgeSeconds > 0);
        // Shown only after the purge, so the purge and ignition bits are never set together.
        setBits(flags, 0x02, running_ && b.purgeSeconds == 0 && b.igniteSeconds > 0);
    }
    put(FieldId::GrainTempA, std::lround(grainTemp_));
    // The three sensors share one modelled temperature and differ by fixed amounts.
    put(FieldId::GrainTempB, std::lround(grainTemp_ - 3.0));
    put(FieldId::GrainTempC, std::lround(grainTemp_ + 4.0));
    put(FieldId::MoistureIn, std::lround(moistureIn_));
    put(FieldId::MoistureOut, std::lround(moistureOut_));
    put(FieldId::MoistureInTemp, std::lround(kAmbient * 10.0));
    put(FieldId::MoistureOutTemp, std::lround(grainTemp_ * 10.0));
    put(FieldId::MoistureTrend247, std::lround(averageIn_));
    put(FieldId::MoistureTrend249, std::lround(averageOut_));

    const bool unloadingNow = unloading();
    const bool loading = running_ && loadRunSeconds_ > 0;
    put(FieldId::TotalBushels, static_cast<std::int64_t>(bushelTicks_));
    put(FieldId::MeterRollSpeedPercent, static_cast<std::int64_t>(speedPercent_));
    // The part after the point of the percentage above: 47.6 gives 47 there and 6 here. Both are
    // cut off, not rounded, so that they fit together.
    put(FieldId::MeterRollSpeedTenths, static_cast<std::int64_t>(speedPercent_ * 10.0) % 10);
    put(FieldId::UnloadSpeedStep, get(FieldId::MeterSpeedMode) * 2);
    setBits(FieldId::LoadUnloadFlags, kUnloadingBit, unloadingNow);
    // This bit has the opposite sense and is set while nothing is being loaded.
    setBits(FieldId::LoadUnloadFlags, kNotLoadingBit, !loading);
    setBits(FieldId::LoadUnloadFlags2, 0x01, unloadingNow);
    setBits(FieldId::MotorFlags, kMeterRunBit, unloadingNow);
    setBits(FieldId::MotorFlags, kLoadRunBit, loading);
    setBits(FieldId::LoadStatusFlags, 0x01, loading);
}

std::unique_ptr<DryerBehaviour> makeDryerModel(const SimOptions& options, FrameImage& image)
{
    return std::make_unique<DryerModel>(options.seed, image);
}

}  // namespace dryersim
