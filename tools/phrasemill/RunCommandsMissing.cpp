// phrasemill run and collect work through the dynamic loader's LD_PRELOAD,
// which this system does not have.
#include "Commands.h"
#include "RunCommands.h"

namespace phrasemill {

int Run(const TCommandLine&, std::ostream&)
{
    throw ENotBuiltIn("run needs Linux: it works through the dynamic loader's LD_PRELOAD");
}

int Collect(const TCommandLine&, std::ostream&)
{
    throw ENotBuiltIn("collect needs Linux: it works through the dynamic loader's LD_PRELOAD");
}

} // namespace phrasemill
