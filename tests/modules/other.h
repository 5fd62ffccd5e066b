// A shared library that loads its own strings and knows nothing of
// translators.
#pragma once

#include <string>

std::string OtherLoadResString(unsigned Identifier);
std::string OtherLoadStringA(unsigned Identifier);
