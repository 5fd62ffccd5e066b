/*
 * Converts between a code page's bytes and Qt strings, both ways. Code page 65001 goes through
 * Qt's UTF-8 codec. Code page 28591, and any code page whose converter is not available, goes
 * through Latin-1. Every other code page goes through FConverter's UTF-16 conversion. Decode and
 * Encode choose the same path for a given code page, so text read in comes back out as the same
 * bytes.
 */
#include <PmlEdit/CodePageText.h>

namespace PmlEdit {

namespace {

// Qt converts these itself, invalid UTF-8 shown as U+FFFD.
bool QtConverts(unsigned CodePage)
{
    return CodePage == 65001 || CodePage == 28591;
}

} // namespace

TCodePageText::TCodePageText(unsigned CodePage) : FCodePage(CodePage), FConverter(CodePage) {}

QString TCodePageText::Decode(std::string_view Bytes) const
{
    if (FCodePage == 65001)
        return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    if (QtConverts(FCodePage) || !FConverter.Available())
        return QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    const std::u16string text = FConverter.Decode(Bytes);
    // QChar and char16_t each hold one UTF-16 unit, so the converter's result is wrapped unit for
    // unit.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string TCodePageText::Encode(const QString& Text) const
{
    QByteArray bytes;
    if (FCodePage == 65001) {
        bytes = Text.toUtf8();
    } else if (QtConverts(FCodePage) || !FConverter.Available()) {
        bytes = Text.toLatin1();
    } else {
        return FConverter.Encode(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                                     static_cast<std::size_t>(Text.size())));
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace PmlEdit
