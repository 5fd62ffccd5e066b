// What the slot finder of each module format tells of the loaded modules, for
// the slot writing that every format shares (ImportSlots.cpp).
#pragma once

#include <Pml/Visibility.h>

#include <cstddef>
#include <string>

namespace Pml {

// True when [Address, Address + Size) lies inside the image of one loaded
// module. Allocates nothing.
PML_HIDDEN bool InLoadedModule(const void* Address, std::size_t Size);

// The file of the loaded module whose image holds Address, for messages.
PML_HIDDEN std::string LoadedModulePath(const void* Address);

// Address as messages show it ("0x7f3a...").
PML_HIDDEN std::string AddressText(const void* Address);

} // namespace Pml
