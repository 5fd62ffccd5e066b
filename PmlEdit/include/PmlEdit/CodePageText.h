// Texts are bytes in the system code page (GetACP); the widgets show
// QStrings. One converter per editor decodes for display and encodes what the
// user typed back. A text the user did not change is never encoded again, so
// bytes the code page cannot decode survive an editing session untouched.
#pragma once

#include <Pml/Visibility.h>

#include <QString>

#include <string>
#include <string_view>

namespace PmlEdit {

class PML_HIDDEN TCodePageText {
public:
    // CodePage as GetACP gives it: 65001 (UTF-8), 125x, 2859x, 20127 ...
    // Charset, when given, is the character set the bytes are really in (an
    // Arabic locale in ISO-8859-6 reports 1256, whose letters lie elsewhere).
    explicit TCodePageText(unsigned CodePage, const std::string& Charset = {});
    ~TCodePageText();
    TCodePageText(const TCodePageText&) = delete;
    TCodePageText& operator=(const TCodePageText&) = delete;

    unsigned CodePage() const { return FCodePage; }
    // Bytes that are not valid in the code page show as U+FFFD.
    QString Decode(std::string_view Bytes) const;
    // Characters the code page cannot hold become '?'.
    std::string Encode(const QString& Text) const;

    // The iconv name of a code page ("UTF-8", "CP1255", "ISO-8859-8"); empty
    // when Latin-1 stands in (US-ASCII and unknown pages: every byte keeps a
    // character of its own).
    static std::string IconvName(unsigned CodePage);
    // The character set of the user's locale, as iconv names it.
    static std::string SystemCharset();

private:
    unsigned FCodePage;
    void* FDecoder; // iconv_t, or null for UTF-8 and Latin-1
    void* FEncoder;
};

} // namespace PmlEdit
