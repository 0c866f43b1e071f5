/*
 * Numbers that tie the setup screens' buttons to their actions and faces. The menu tables pair a
 * control id with a picture number, and the screen uses the id to find the button, its action and
 * its permission, so ids on one screen must differ. Picture numbers go up in steps of at least
 * two, because the screen takes the number after the released face as the pressed one.
 */
#pragma once
// Control ids of the setup screens and the pictures of their buttons (the
// pictures have no resource numbers of their own; the setup range is
// 14000 to 14999, each pressed face one above its released face).

namespace pelarin::setup {

// The timer selection screen.
inline constexpr int kTimerSelectExit = 34836;
inline constexpr int kLoadDelayButton = 34832;
inline constexpr int kOutOfGrainButton = 34833;
// The ids have fan delay before unload delay, but the pictures run the other way (14004 unload,
// 14006 fan), so a picture cannot be worked out from an id's offset.
inline constexpr int kFanDelayButton = 34834;
inline constexpr int kUnloadDelayButton = 34835;
inline constexpr int kCoolDownButton = 34838;

// The temperature selection screen.
inline constexpr int kTempSelectExit = 34837;
// The ids count down as the plenum number goes up: plenum n is 34854 - n, so plenum 3 is 34851.
inline constexpr int kPlenum1Button = 34853;  // down to plenum 6 at 34848
inline constexpr int kPlenum1LoButton = 36969;
inline constexpr int kPlenum1HiButton = 36970;
inline constexpr int kPlenum2LoButton = 36971;
inline constexpr int kPlenum2HiButton = 36972;
inline constexpr int kGrainTempButton = 34854;
// Hi comes before Lo here, the reverse of the plenum pairs above.
inline constexpr int kGrainHiButton = 36966;
inline constexpr int kGrainLoButton = 36967;

// The hardware setup menu.
inline constexpr int kSetupSelectionExit = 34879;
inline constexpr int kDryingModeButton = 34865;
inline constexpr int kMcSetupButton = 34883;
inline constexpr int kUnloadParametersButton = 36974;
inline constexpr int kPlenumTempManagerButton = 36975;
// The hardware menu refuses clicks on this id while burner mode is not available.
inline constexpr int kBurnerModeButton = 34867;
inline constexpr int kCalibrateMoistureButton = 36976;
inline constexpr int kExtendedSetupButton = 36977;

// The extended setup menu.
inline constexpr int kExtendedSetupExit = 36980;
inline constexpr int kDiagnosticsButton = 36978;
inline constexpr int kDifferentialButton = 36979;
inline constexpr int kPrinterSetupButton = 36981;
inline constexpr int kMeterRollReverseButton = 36991;
inline constexpr int kSamplerCycleRateButton = 37010;
inline constexpr int kBphCalibrationButton = 36983;
inline constexpr int kSetTimeDateButton = 36984;
inline constexpr int kTempScaleButton = 36985;
inline constexpr int kDryerModelButton = 36982;
inline constexpr int kDataLoggerSetupButton = 36987;
inline constexpr int kUserSavedDefaultsButton = 36989;
// Starts hidden, like kSamplerCycleRateButton, and is shown when the menu inputs call for it.
inline constexpr int kBatchesButton = 36990;

// The batch drying window's timer buttons.
inline constexpr int kBatchDry = 36958;
inline constexpr int kBatchHiHeat = 36959;
inline constexpr int kBatchLoHeat = 36960;
inline constexpr int kBatchCool = 36961;
inline constexpr int kBatchUnload = 36962;

// Pictures (src/ui/picture_tables/setup.inc).
namespace picture {
inline constexpr int kLoadDelay = 14000;
inline constexpr int kOutOfGrain = 14002;
inline constexpr int kUnloadDelay = 14004;
inline constexpr int kFanDelay = 14006;
inline constexpr int kCoolDown = 14008;
// Plenum 6 is 14010 + 2 * 5 = 14020 with its pressed face at 14021, so the six pairs end just
// below kPlenum1Lo.
inline constexpr int kPlenum1 = 14010;  // plenum n at 14010 + 2 (n - 1)
inline constexpr int kPlenum1Lo = 14022;
inline constexpr int kPlenum1Hi = 14024;
inline constexpr int kPlenum2Lo = 14026;
inline constexpr int kPlenum2Hi = 14028;
inline constexpr int kGrainTemp = 14030;
inline constexpr int kGrainHi = 14032;
inline constexpr int kGrainLo = 14034;
inline constexpr int kDryingMode = 14040;
inline constexpr int kMcSetup = 14042;
inline constexpr int kUnloadParameters = 14044;
inline constexpr int kPlenumTempManager = 14046;
inline constexpr int kBurnerMode = 14048;
// The hardware menu sets this as an override on the burner mode button while that mode is not
// available, and sets the override to 0 otherwise.
inline constexpr int kBurnerModeGreyed = 14050;
inline constexpr int kCalibrateMoisture = 14052;
inline constexpr int kExtendedSetup = 14054;
inline constexpr int kDiagnostics = 14060;
inline constexpr int kDifferential = 14062;
inline constexpr int kPrinterSetup = 14064;
inline constexpr int kMeterRollReverse = 14066;
inline constexpr int kSamplerCycleRate = 14068;
inline constexpr int kBphCalibration = 14070;
inline constexpr int kSetTimeDate = 14072;
inline constexpr int kTempScale = 14074;
inline constexpr int kDryerModel = 14076;
inline constexpr int kDataLoggerSetup = 14078;
inline constexpr int kUserSavedDefaults = 14080;
inline constexpr int kBatches = 14082;
inline constexpr int kMoistureControlSetup = 14090;
}  // namespace picture

}  // namespace pelarin::setup
