// Handlers that Qt calls (a click, a key, a menu entry) must not let an
// exception out: it would cross Qt's event loop, which does not unwind, and
// end the program. Guarded runs such a handler and hands what it throws to
// Report, so the handler ends where it failed (its RAII undoing what it held)
// and the window stays open to say so. Called directly (tests, scripts) the
// handlers throw as ever; only their connections to Qt go through here.
//
// Header-only and free of Qt, so the designer host shares it without linking
// the editor.
#pragma once

#include <exception>
#include <utility>

namespace PmlEdit {

template <class THandler, class TReport>
void Guarded(THandler&& Handler, TReport&& Report)
{
    try {
        std::forward<THandler>(Handler)();
    } catch (const std::exception& Error) {
        std::forward<TReport>(Report)(Error);
    }
}

} // namespace PmlEdit
