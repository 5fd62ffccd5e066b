// A DLL that loads its own strings and holds no translator unit: the
// program's translators leave its strings alone.
#include "loads.h"
#include "modules.h"

OTHER_EXPORT int other_load(int Call, unsigned Identifier, char* Buffer, int BufferMax)
{
    return LoadHere(static_cast<TCall>(Call), Identifier, Buffer, BufferMax);
}
