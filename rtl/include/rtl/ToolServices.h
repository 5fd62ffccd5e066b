// The development environment's services, as far as components see them.
#pragma once

#include <string>

namespace rtl {

class TIToolServices {
public:
    virtual ~TIToolServices() = default;
    // The full path of the project file being edited.
    virtual std::string GetProjectName() = 0;
};

// Null in an application. A designer host sets it before it loads a
// component package, and resets it after unloading the package.
extern TIToolServices* ToolServices;

} // namespace rtl
