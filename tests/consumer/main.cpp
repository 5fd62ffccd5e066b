#include "hello_res.h" // generated from hello.rc: declares ResStr_IDS_HELLO

#include <Pml/Phrasemill.h>

#include <cstdio>

int main()
{
    std::puts(LoadResString(&ResStr_IDS_HELLO).c_str()); // Hello, world

    Pml::TPhrasemill translator(nullptr);
    translator.SetLocale(1031);
    translator.SetTranslation("Hello, world", "Hallo, Welt");
    std::puts(LoadResString(&ResStr_IDS_HELLO).c_str()); // Hallo, Welt
}
