/* The library the sample program imports from, by name and by ordinal. */
__declspec(dllexport) int SampleByName(void)
{
    return 1;
}

__declspec(dllexport) int SampleByOrdinal(void)
{
    return 2;
}
