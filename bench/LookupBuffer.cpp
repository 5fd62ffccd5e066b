#include "LookupBuffer.h"

namespace PmlBench {

char LookupBuffer[4096];

} // namespace PmlBench
