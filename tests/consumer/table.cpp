// Edits a table through the editor's working copy, without a dialog; built
// to check that a tool links Phrasemill::PmlEditModel from the installed
// package with Qt Core alone.
#include <PmlEdit/CodePageText.h>
#include <PmlEdit/WorkingCopy.h>

#include <Pml/Table.h>

#include <cstdio>
#include <string>

int main()
{
    Pml::TTable table(1031);
    table.SetTranslation("Hello, world", "");
    const PmlEdit::TCodePageText utf8(65001);
    PmlEdit::TWorkingCopy copy(utf8);
    copy.Open(table, std::string("Form1"));
    copy.Commit(copy.RowOf("Hello, world"), "Hallo, Welt");
    copy.WriteBack();
    std::puts(std::string(table.TranslationOf("Hello, world")).c_str()); // Hallo, Welt
    return 0;
}
