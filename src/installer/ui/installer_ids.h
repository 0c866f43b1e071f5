#pragma once
// Control ids and pictures of the installer's windows.

namespace pelarin::installer {

// The four picture buttons of the main window.
inline constexpr int kStartDryerButton = 1001;
inline constexpr int kBootLoaderButton = 1002;
inline constexpr int kCopyFromUsbButton = 1003;
inline constexpr int kExitToWindowsButton = 1004;

inline constexpr int kAboutOk = 1101;

inline constexpr int kSearchWaitText = 1201;
inline constexpr int kSearchProgress = 1202;
inline constexpr int kSearchHint1 = 1203;
inline constexpr int kSearchHint2 = 1204;
inline constexpr int kCancelSearch = 1205;

inline constexpr int kSetList = 1301;
inline constexpr int kSetUp = 1302;
inline constexpr int kSetDown = 1303;
inline constexpr int kSetNewest = 1304;
inline constexpr int kBottomFileText = 1305;
inline constexpr int kCopyToDryer = 1306;
inline constexpr int kSelectCancel = 1307;

inline constexpr int kCopyLog = 1401;
inline constexpr int kCopyCancel = 1402;
inline constexpr int kCopyOk = 1403;

// Pictures: the installer's resource numbers overlap the panel's, so they are
// kept at 16000 + number (src/ui/picture_tables/installer.inc).
constexpr int installerPicture(int number) { return 16000 + number; }
inline constexpr int kBootLoaderDown = installerPicture(106);
inline constexpr int kBootLoaderUp = installerPicture(107);
inline constexpr int kExitToWindowsDown = installerPicture(108);
inline constexpr int kExitToWindowsUp = installerPicture(109);
inline constexpr int kCopyFromUsbDown = installerPicture(110);
inline constexpr int kCopyFromUsbUp = installerPicture(111);
inline constexpr int kBackgroundPicture = installerPicture(113);
inline constexpr int kStartDryerDown = installerPicture(116);
inline constexpr int kStartDryerUp = installerPicture(117);
inline constexpr int kAboutPicture = 16001;  // no resource number

}  // namespace pelarin::installer
