// The class registry: the classes a form reader can construct by the class
// name a form file gives.
#pragma once

#include <rtl/Streams.h>

#include <string>
#include <string_view>

namespace rtl {

class TClassInfo;

// Adds Info under its class name. Registering the same description again
// changes nothing. Registering a different description under a name already
// taken hides the earlier one until the later is unregistered: every module
// (the program and each plug-in) registers its own classes while it is
// loaded, and the most recently loaded module's class wins.
void RegisterClass(const TClassInfo& Info);
// Removes that description; one that is not registered changes nothing.
void UnregisterClass(const TClassInfo& Info);

// The registered class of that name (compared without case), or null.
const TClassInfo* GetClass(std::string_view ClassName);
// The same, but throws EClassNotFound ("Class TX not found") for an
// unknown name.
const TClassInfo& FindClass(std::string_view ClassName);

// Keeps a class registered for as long as this object lives: a module holds
// one as a static object for each class it offers to form files.
class TClassRegistration {
public:
    explicit TClassRegistration(const TClassInfo& Info) : FInfo(Info) { RegisterClass(Info); }
    ~TClassRegistration() { UnregisterClass(FInfo); }
    TClassRegistration(const TClassRegistration&) = delete;
    TClassRegistration& operator=(const TClassRegistration&) = delete;

private:
    const TClassInfo& FInfo;
};

} // namespace rtl
