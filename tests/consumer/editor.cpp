// Opens the editor on a translator when asked to (--show); built to check
// that an application links Phrasemill::PmlEdit from the installed package.
#include <Pml/Phrasemill.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    Pml::TPhrasemill translator(nullptr);
    translator.SetTranslation("Hello, world", "Hallo, Welt");
    if (argc > 1 && std::strcmp(argv[1], "--show") == 0)
        std::puts(translator.ShowEditor() ? "OK" : "Cancel");
    return 0;
}
