#pragma once
// Control ids of the loader's windows and dialogs (tests find controls by them).

namespace pelarin::bootloader::ui {

// Main window.
inline constexpr int kScanNetwork = 1001;
inline constexpr int kSelectProgram = 1002;
inline constexpr int kStartUpload = 1003;
inline constexpr int kExitToDryer = 1004;

// Dialog answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Scan dialog.
inline constexpr int kScanList = 1101;
inline constexpr int kScanAgain = 1102;
inline constexpr int kScanExit = 1103;

// Program-set selection.
inline constexpr int kSetList = 1201;
inline constexpr int kHexList = 1202;
inline constexpr int kMoveUp = 1203;
inline constexpr int kMoveDown = 1204;
inline constexpr int kAcceptExit = 1205;
inline constexpr int kNoSetText = 1206;

// Warning / error list.
inline constexpr int kWarningList = 1301;
inline constexpr int kWarningOk = 1302;

// Upload dialog.
inline constexpr int kUploadLog = 1401;
inline constexpr int kNodeList = 1402;
inline constexpr int kUploadStart = 1403;
inline constexpr int kUploadExit = 1404;
inline constexpr int kProgressBar = 1405;
inline constexpr int kProgressText = 1406;

}  // namespace pelarin::bootloader::ui
