#pragma once
// Where a dialog opens: centred over its owner, optionally raised, and then
// moved (never cut) so that the whole dialog lies on the 640 × 480 screen.

namespace pelarin::setup {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Box&, const Box&) = default;
};

inline constexpr Box kScreen {0, 0, 640, 480};

// A dialog of `width` × `height` (outer size) over `owner`, `raise` pixels above centre.
Box placeOver(const Box& owner, int width, int height, int raise = 0, const Box& screen = kScreen);

}  // namespace pelarin::setup
