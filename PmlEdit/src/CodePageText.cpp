#include <PmlEdit/CodePageText.h>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <vector>

namespace PmlEdit {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

void* Open(const std::string& To, const std::string& From)
{
    if (To.empty() || From.empty())
        return nullptr;
    const iconv_t converter = ::iconv_open(To.c_str(), From.c_str());
    return converter == NoConverter ? nullptr : converter;
}

// Runs Input through Converter; a byte or character it cannot convert is
// replaced by Replacement and skipped (Skip bytes of input).
std::string Convert(void* Converter, std::string_view Input, std::string_view Replacement, std::size_t Skip)
{
    const auto handle = static_cast<iconv_t>(Converter);
    ::iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::string output;
    std::vector<char> chunk(4 * Input.size() + 16);
    char* in = const_cast<char*>(Input.data());
    std::size_t inLeft = Input.size();
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t done = ::iconv(handle, &in, &inLeft, &out, &outLeft);
        output.append(chunk.data(), chunk.size() - outLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            output.append(Replacement);
            const std::size_t step = std::min(Skip, inLeft);
            in += step;
            inLeft -= step;
        }
    }
    // Some code pages (1255, 1258) hold a character back in case a combining
    // mark follows; flush it.
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    ::iconv(handle, nullptr, nullptr, &out, &outLeft);
    output.append(chunk.data(), chunk.size() - outLeft);
    return output;
}

} // namespace

std::string TCodePageText::IconvName(unsigned CodePage)
{
    if (CodePage == 65001)
        return "UTF-8";
    if (CodePage >= 1250 && CodePage <= 1258)
        return "CP" + std::to_string(CodePage);
    if (CodePage >= 28591 && CodePage <= 28599)
        return "ISO-8859-" + std::to_string(CodePage - 28590);
    if (CodePage == 28603)
        return "ISO-8859-13";
    if (CodePage == 28605)
        return "ISO-8859-15";
    return {};
}

std::string TCodePageText::SystemCharset()
{
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charset;
}

TCodePageText::TCodePageText(unsigned CodePage, const std::string& Charset)
    : FCodePage(CodePage), FDecoder(nullptr), FEncoder(nullptr)
{
    const std::string name = Charset.empty() || IconvName(CodePage).empty() ? IconvName(CodePage) : Charset;
    if (CodePage != 65001 && CodePage != 28591) {
        FDecoder = Open("UTF-16LE", name);
        FEncoder = Open(name, "UTF-16LE");
    }
}

TCodePageText::~TCodePageText()
{
    if (FDecoder != nullptr)
        ::iconv_close(static_cast<iconv_t>(FDecoder));
    if (FEncoder != nullptr)
        ::iconv_close(static_cast<iconv_t>(FEncoder));
}

QString TCodePageText::Decode(std::string_view Bytes) const
{
    if (FCodePage == 65001)
        return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    if (FDecoder == nullptr)
        return QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    static const char16_t replacement = u'\xFFFD';
    const std::string utf16 =
        Convert(FDecoder, Bytes, std::string_view(reinterpret_cast<const char*>(&replacement), 2), 1);
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size() / 2));
}

std::string TCodePageText::Encode(const QString& Text) const
{
    if (FCodePage == 65001) {
        const QByteArray bytes = Text.toUtf8();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (FEncoder == nullptr) {
        const QByteArray bytes = Text.toLatin1();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    const std::string_view utf16(reinterpret_cast<const char*>(Text.utf16()),
                                 static_cast<std::size_t>(Text.size()) * 2);
    return Convert(FEncoder, utf16, "?", 2);
}

} // namespace PmlEdit
