// TMethod: the value of an event property. A form stores an event as the
// name of a method of its root component (OnTranslate = Form1Translate), so
// the event keeps that name beside the callable it is bound to.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace rtl {

template <class Signature>
struct TMethod {
    // The name of the root's method, as the form stores it; empty when the
    // event is not set. A name that the root does not publish is kept, so a
    // form passes through unchanged, and Code stays empty.
    std::string Name;
    std::function<Signature> Code;

    TMethod() = default;
    TMethod(std::string AName, std::function<Signature> ACode) : Name(std::move(AName)), Code(std::move(ACode)) {}

    // True when Code can be called.
    explicit operator bool() const { return static_cast<bool>(Code); }

    template <class... TArgs>
    decltype(auto) operator()(TArgs&&... Args) const
    {
        return Code(std::forward<TArgs>(Args)...);
    }
};

} // namespace rtl
