// A DLL that exports a function under a name and an ordinal, and imports no
// LoadStringA.
extern "C" int OrdinalFunction()
{
    return 7;
}
