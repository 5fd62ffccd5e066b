// The application-wide mouse cursor, as far as the translator unit needs it:
// long file work shows the hourglass and then puts back the cursor it found.
// These layers have no window system, so the cursor is a plain value of the
// module; a GUI layer sets OnScreenCursorChange to show each change.
#pragma once

#include <Pml/Visibility.h>

#include <functional>

namespace Pml {

// Cursor shapes, with the values of the classic platform.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

PML_HIDDEN TCursor ScreenCursor();
// Sets the cursor and reports the change through OnScreenCursorChange.
PML_HIDDEN void SetScreenCursor(TCursor Value);
extern PML_HIDDEN std::function<void(TCursor)> OnScreenCursorChange;

// Shows the hourglass while it lives and restores the cursor that was shown
// before, also when an exception ends the work.
class PML_HIDDEN TBusyCursor {
public:
    TBusyCursor() : FSaved(ScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~TBusyCursor() { SetScreenCursor(FSaved); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FSaved;
};

} // namespace Pml
