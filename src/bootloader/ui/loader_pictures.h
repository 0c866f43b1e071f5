/*
 * Numbers the pictures that LoaderWindow puts on its buttons, up and down for each step; scan and
 * exit have no disabled picture although they can be disabled too.
 */
#pragma once
// Picture ids of the loader's screens (table: ui/picture_tables/bootloader.inc).

namespace pelarin::bootloader::ui {

inline constexpr int kScanUp = 15001;
inline constexpr int kScanDown = 15002;
inline constexpr int kSelectUp = 15003;
inline constexpr int kSelectDown = 15004;
inline constexpr int kSelectDisabled = 15005;
inline constexpr int kUploadUp = 15006;
inline constexpr int kUploadDown = 15007;
inline constexpr int kUploadDisabled = 15008;
inline constexpr int kExitUp = 15009;
inline constexpr int kExitDown = 15010;
inline constexpr int kSplashPicture = 15011;

}  // namespace pelarin::bootloader::ui
