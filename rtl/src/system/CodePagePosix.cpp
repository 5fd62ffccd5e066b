/*
 * Converts between UTF-16 and a code page through iconv, in two ways. TCodePageConverter opens a
 * decoder and an encoder for one code page. Through Convert, it puts U+FFFD or '?' in place of
 * whatever it cannot convert, so a conversion goes on to the end of its input. AnsiToUtf16 and
 * Utf16ToAnsi work on the process's charset and replace nothing: they give NotExact at the first
 * bad character and NoRoom when the caller's buffer is short. Those two use the strict UTF-8 code
 * here when the locale's charset is UTF-8. Otherwise they use iconv converters that each thread
 * opens for itself on first use.
 */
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

// iconv_open's failure value; Open turns it into nullptr, while the thread converters keep it as
// their mark for "not opened".
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The iconv name of a code page ("UTF-8", "CP1255", "ISO-8859-8"); empty when
// iconv has none that matches.
std::string IconvName(unsigned CodePage)
{
    // Names only the code pages listed here: 1252 gives "CP1252", 28598 gives "ISO-8859-8" (28598
    // - 28590 = 8); 28603 and 28605 lie outside that run and are named apart.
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
    // An empty name takes LC_CTYPE from the environment, so the answer does not depend on whether
    // the program called setlocale.
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    // Copied into a std::string before freelocale, since the string nl_langinfo_l returns belongs
    // to the locale object.
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charset;
}

void* Open(const std::string& To, const std::string& From)
{
    // An empty name means iconv has no match, so no converter is tried.
    if (To.empty() || From.empty())
        return nullptr;
    const iconv_t converter = ::iconv_open(To.c_str(), From.c_str());
    return converter == NoConverter ? nullptr : converter;
}

// Runs Input through Converter; a byte or character it cannot convert is
// replaced by Replacement and skipped (Skip bytes of input).
std::string Convert(void* Converter, std::string_view Input, std::string_view Replacement, std::size_t Skip)
{
    // Resets the conversion state first, so that nothing left over from an earlier call on this
    // reused converter carries into this one.
    const auto handle = static_cast<iconv_t>(Converter);
    ::iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::string output;
    // Four output bytes per input byte plus slack fits most conversions in one pass; when it does
    // not, iconv stops with E2BIG, the loop appends what fit and calls again on the rest.
    std::vector<char> chunk(4 * Input.size() + 16);
    char* in = const_cast<char*>(Input.data());
    std::size_t inLeft = Input.size();
    while (inLeft > 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t done = ::iconv(handle, &in, &inLeft, &out, &outLeft);
        output.append(chunk.data(), chunk.size() - outLeft);
        // Any other error (a sequence that cannot be converted, or one cut short at the end) costs
        // one Replacement and Skip bytes of input; min keeps a short tail from stepping past the
        // end.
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

// Both converters are opened here and kept for the object's life; either may be nullptr, which
// Available reports.
TCodePageConverter::TCodePageConverter(unsigned CodePage) : FCodePage(CodePage)
{
    std::string name = IconvName(CodePage);
    // For the process's own code page the locale's charset name is preferred, so the converter
    // matches the text the system produces; a code page iconv has no name for stays unavailable.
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

// Both directions must have opened; one working direction alone does not count.
bool TCodePageConverter::Available() const
{
    return FDecoder != nullptr && FEncoder != nullptr;
}

std::u16string TCodePageConverter::Decode(std::string_view Bytes) const
{
    if (!Available())
        return {};
    // U+FFFD goes in as its two bytes in memory order, one replacement for each input byte that
    // cannot be decoded.
    static const char16_t replacement = u'\xFFFD';
    const std::string utf16 =
        Convert(FDecoder, Bytes, std::string_view(reinterpret_cast<const char*>(&replacement), 2), 1);
    // The byte count is halved to code units; an odd trailing byte would be dropped.
    return std::u16string(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2);
}

std::string TCodePageConverter::Encode(std::u16string_view Text) const
{
    if (!Available())
        return {};
    // Each UTF-16 unit (2 bytes) that the code page cannot take becomes one '?'.
    return Convert(FEncoder, std::string_view(reinterpret_cast<const char*>(Text.data()), Text.size() * 2), "?", 2);
}

} // namespace rtl

namespace rtl {

namespace {

// Surrogate ranges of UTF-16: a high unit D800-DBFF starts a pair, a low unit DC00-DFFF ends it.
constexpr bool IsHighSurrogate(char32_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
int DecodeUtf8(std::string_view Text, WCHAR* Out, int Capacity)
{
    // Returns the UTF-16 units written, NotExact at the first malformed sequence, or NoRoom when
    // Out is full; Out may hold part of the result either way.
    int written = 0;
    for (std::size_t i = 0; i < Text.size();) {
        const auto byte = [&](std::size_t At) { return static_cast<unsigned char>(Text[At]); };
        const unsigned lead = byte(i);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // Leads 0xC0 and 0xC1 only start overlong forms and 0xF5-0xFF only values above U+10FFFF,
        // so they fail here, as do continuation bytes 0x80-0xBF in the lead position.
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return NotExact;
        }
        // A sequence cut off by the end of Text fails rather than reading past it.
        if (Text.size() - i < length)
            return NotExact;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return NotExact;
            // Each continuation byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
            code = code << 6 | (byte(i + k) & 0x3F);
        }
        // minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (code < minimum || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code))
            return NotExact;
        const int units = code >= 0x10000 ? 2 : 1;
        if (Capacity - written < units)
            return NoRoom;
        if (units == 2) {
            // U+1F600 is 0xF600 after subtracting 0x10000; its top ten bits 0x3D give D83D and its
            // low ten bits 0x200 give DE00.
            Out[written++] = static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
            Out[written++] = static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            Out[written++] = static_cast<WCHAR>(code);
        }
        i += length;
    }
    return written;
}

// Returns bytes written, NotExact for a lone or out-of-order surrogate, or NoRoom when Out is
// short.
int EncodeUtf8(std::basic_string_view<WCHAR> Text, char* Out, int Capacity)
{
    int written = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t code = Text[i];
        if (IsHighSurrogate(code)) {
            if (i + 1 == Text.size() || !IsLowSurrogate(Text[i + 1]))
                return NotExact;
            // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i consumes the low
            // unit.
            code = 0x10000 + ((code - 0xD800) << 10) + (Text[++i] - 0xDC00);
        } else if (IsLowSurrogate(code)) {
            return NotExact;
        }
        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (Capacity - written < length)
            return NoRoom;
        char* out = Out + written;
        if (length == 1) {
            out[0] = static_cast<char>(code);
        } else {
            static constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
            // Fills continuation bytes from the end, six bits at a time, then ORs what is left
            // into the lead: U+20AC gives AC, then 82, then E0 | 2 = E2.
            for (int k = length - 1; k > 0; --k, code >>= 6)
                out[k] = static_cast<char>(0x80 | (code & 0x3F));
            out[0] = static_cast<char>(leads[length] | code);
        }
        written += length;
    }
    return written;
}

// The code page's character set as iconv names it, read once.
const std::string& ProcessCharset()
{
    // Read once for the process, so a later change of locale is not seen; with no locale charset
    // it falls back to iconv's name for ASCII.
    static const std::string charset = [] {
        std::string name = LocaleCharset();
        return name.empty() ? std::string("ANSI_X3.4-1968") : name;
    }();
    return charset;
}

bool ProcessCharsetIsUtf8()
{
    // Only the exact spelling "UTF-8" takes the hand-written path; any other name goes through
    // iconv.
    static const bool utf8 = ProcessCharset() == "UTF-8";
    return utf8;
}

// iconv converters are not to be shared between threads: each thread opens
// its own pair on its first conversion of a code page other than UTF-8.
class TThreadConverters {
public:
    ~TThreadConverters()
    {
        for (iconv_t converter : {FToUtf16, FFromUtf16})
            if (converter != NoConverter)
                ::iconv_close(converter);
    }
    // A failed iconv_open leaves NoConverter, so the next call tries again, and ConvertExactly
    // turns this one into NotExact.
    iconv_t ToUtf16()
    {
        if (FToUtf16 == NoConverter)
            FToUtf16 = ::iconv_open("UTF-16LE", ProcessCharset().c_str());
        return FToUtf16;
    }
    iconv_t FromUtf16()
    {
        if (FFromUtf16 == NoConverter)
            FFromUtf16 = ::iconv_open(ProcessCharset().c_str(), "UTF-16LE");
        return FFromUtf16;
    }

private:
    iconv_t FToUtf16 = NoConverter;
    iconv_t FFromUtf16 = NoConverter;
};
// Its destructor closes the thread's converters when that thread ends.
thread_local TThreadConverters ThreadConverters;

// One call of iconv over the whole input: it stops at the first byte or
// character it cannot convert (no transliteration is asked for).
int ConvertExactly(iconv_t Converter, const char* In, std::size_t InSize, char* Out, std::size_t OutSize)
{
    if (Converter == NoConverter)
        return NotExact;
    ::iconv(Converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(In);
    char* out = Out;
    std::size_t inLeft = InSize;
    std::size_t outLeft = OutSize;
    // E2BIG means Out is too small (NoRoom); EILSEQ or EINVAL, a bad or cut-off sequence, means
    // NotExact.
    if (::iconv(Converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return errno == E2BIG ? NoRoom : NotExact;
    // A character held back in case a combining mark follows.
    if (::iconv(Converter, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return errno == E2BIG ? NoRoom : NotExact;
    // A count of bytes, not characters; callers scale it.
    return static_cast<int>(OutSize - outLeft);
}

} // namespace

int AnsiToUtf16(std::string_view Text, WCHAR* Out, int Capacity)
{
    // A negative capacity fails here before it could turn into a huge size_t.
    if (Capacity < 0)
        return NoRoom;
    if (ProcessCharsetIsUtf8())
        return DecodeUtf8(Text, Out, Capacity);
    const int bytes = ConvertExactly(ThreadConverters.ToUtf16(), Text.data(), Text.size(), reinterpret_cast<char*>(Out),
                                     static_cast<std::size_t>(Capacity) * sizeof(WCHAR));
    // Error codes pass through; a byte count is halved to UTF-16 units (6 bytes give 3).
    return bytes < 0 ? bytes : bytes / static_cast<int>(sizeof(WCHAR));
}

int Utf16ToAnsi(std::basic_string_view<WCHAR> Text, char* Out, int Capacity)
{
    if (Capacity < 0)
        return NoRoom;
    if (ProcessCharsetIsUtf8())
        return EncodeUtf8(Text, Out, Capacity);
    // Capacity is already in bytes here; only the input size is doubled from units to bytes.
    return ConvertExactly(ThreadConverters.FromUtf16(), reinterpret_cast<const char*>(Text.data()),
                          Text.size() * sizeof(WCHAR), Out, static_cast<std::size_t>(Capacity));
}

} // namespace rtl
