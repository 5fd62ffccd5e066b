/* A program whose import tables the PE reader's tests read as data: by name
   from user32 and kernel32, by name and by ordinal from a library of its
   own. */
#include <windows.h>

__declspec(dllimport) int SampleByName(void);
int SampleByOrdinal(void);

int main(void)
{
    char narrow[8];
    WCHAR wide[8];
    LoadStringA(GetModuleHandleA(0), 1, narrow, 8);
    LoadStringW(GetModuleHandleA(0), 1, wide, 8);
    return SampleByName() + SampleByOrdinal();
}
