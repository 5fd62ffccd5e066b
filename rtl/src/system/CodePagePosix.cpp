#include <rtl/CodePage.h>

#include <rtl/WinApi.h>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace rtl {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The iconv name of a code page ("UTF-8", "CP1255", "ISO-8859-8"); empty when
// iconv has none that matches.
std::string IconvName(unsigned CodePage)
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

// The character set of the user's locale, as iconv names it.
std::string LocaleCharset()
{
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charset;
}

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

TCodePageConverter::TCodePageConverter(unsigned CodePage) : FCodePage(CodePage)
{
    std::string name = IconvName(CodePage);
    if (!name.empty() && CodePage == ::GetACP()) {
        const std::string charset = LocaleCharset();
        if (!charset.empty())
            name = charset;
    }
    FDecoder = Open("UTF-16LE", name);
    FEncoder = Open(name, "UTF-16LE");
}

TCodePageConverter::~TCodePageConverter()
{
    if (FDecoder != nullptr)
        ::iconv_close(static_cast<iconv_t>(FDecoder));
    if (FEncoder != nullptr)
        ::iconv_close(static_cast<iconv_t>(FEncoder));
}

bool TCodePageConverter::Available() const
{
    return FDecoder != nullptr && FEncoder != nullptr;
}

std::u16string TCodePageConverter::Decode(std::string_view Bytes) const
{
    if (!Available())
        return {};
    static const char16_t replacement = u'\xFFFD';
    const std::string utf16 =
        Convert(FDecoder, Bytes, std::string_view(reinterpret_cast<const char*>(&replacement), 2), 1);
    return std::u16string(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2);
}

std::string TCodePageConverter::Encode(std::u16string_view Text) const
{
    if (!Available())
        return {};
    return Convert(FEncoder, std::string_view(reinterpret_cast<const char*>(Text.data()), Text.size() * 2), "?", 2);
}

} // namespace rtl
