/*
 * Keeps the screen cursor in module state; setting it stores the value, then calls
 * OnScreenCursorChange when one is assigned.
 */
#include <Pml/Cursor.h>

namespace Pml {

namespace {
TCursor CurrentCursor = crDefault;
} // namespace

std::function<void(TCursor)> OnScreenCursorChange;

TCursor ScreenCursor()
{
    return CurrentCursor;
}

void SetScreenCursor(TCursor Value)
{
    CurrentCursor = Value;
    if (OnScreenCursorChange)
        OnScreenCursorChange(Value);
}

} // namespace Pml
