// The class registry: the classes a form reader can construct by the class
// name a form file gives.
#pragma once

#include <rtl/Modules.h>
#include <rtl/Streams.h>

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TClassInfo;

// Adds Info under its class name, as a class of module Module (by default
// the module whose code makes the call). Registering the same description
// again changes nothing. Every module (the program and each plug-in)
// registers its own classes while it is loaded, so one name may stand for
// several descriptions: a lookup prefers the one of the module it is made
// for, else the most recently registered.
void RegisterClass(const TClassInfo& Info, HINSTANCE Module = ModuleHInstance());
// Removes that description; one that is not registered changes nothing.
void UnregisterClass(const TClassInfo& Info);

// The registered class of that name (compared without case), or null: the
// one module Module registered when there is one, else the most recently
// registered. A translator class, for instance, is registered by every
// module that holds the translator unit, and a form that module loads must
// get that module's class, whose translators work on that module's strings.
const TClassInfo* GetClass(std::string_view ClassName, HINSTANCE Module = ModuleHInstance());
// The same, but throws EClassNotFound ("Class TX not found") for an
// unknown name.
const TClassInfo& FindClass(std::string_view ClassName, HINSTANCE Module = ModuleHInstance());

// Every registered description, in the order of registration: what a
// designer offers, or checks a palette against.
std::vector<const TClassInfo*> GetRegisteredClasses();

// Keeps a class registered for as long as this object lives: a module holds
// one as a static object for each class it offers to form files.
class TClassRegistration {
public:
    // The module defaults to the one whose code constructs this object.
    explicit TClassRegistration(const TClassInfo& Info, HINSTANCE Module = ModuleHInstance()) : FInfo(Info)
    {
        RegisterClass(Info, Module);
    }
    ~TClassRegistration() { UnregisterClass(FInfo); }
    TClassRegistration(const TClassRegistration&) = delete;
    TClassRegistration& operator=(const TClassRegistration&) = delete;

private:
    const TClassInfo& FInfo;
};

} // namespace rtl
