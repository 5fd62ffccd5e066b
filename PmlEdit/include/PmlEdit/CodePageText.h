// Texts are bytes in the system code page (GetACP); the widgets show
// QStrings. One converter per editor decodes for display and encodes what the
// user typed back. A text the user did not change is never encoded again, so
// bytes the code page cannot decode survive an editing session untouched.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/CodePage.h>

#include <QString>

#include <string>
#include <string_view>

namespace PmlEdit {

class PML_HIDDEN TCodePageText {
public:
    // CodePage as GetACP gives it: 65001 (UTF-8), 125x, 2859x, 20127 ...
    // Code pages the system cannot convert show as Latin-1: every byte keeps
    // a character of its own.
    explicit TCodePageText(unsigned CodePage);

    unsigned CodePage() const { return FCodePage; }
    // Bytes that are not valid in the code page show as U+FFFD.
    QString Decode(std::string_view Bytes) const;
    // Characters the code page cannot hold become '?'.
    std::string Encode(const QString& Text) const;

private:
    unsigned FCodePage;
    rtl::TCodePageConverter FConverter; // for code pages other than UTF-8 and Latin-1
};

} // namespace PmlEdit
