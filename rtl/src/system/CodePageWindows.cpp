#include <rtl/CodePage.h>

#include <rtl/WinApi.h>

#include <climits>

namespace rtl {

TCodePageConverter::TCodePageConverter(unsigned CodePage) : FCodePage(CodePage) {}

TCodePageConverter::~TCodePageConverter() = default;

bool TCodePageConverter::Available() const
{
    return ::IsValidCodePage(FCodePage) != FALSE;
}

std::u16string TCodePageConverter::Decode(std::string_view Bytes) const
{
    if (!Available() || Bytes.empty())
        return {};
    const int size = static_cast<int>(Bytes.size());
    const int length = ::MultiByteToWideChar(FCodePage, 0, Bytes.data(), size, nullptr, 0);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    ::MultiByteToWideChar(FCodePage, 0, Bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}

std::string TCodePageConverter::Encode(std::u16string_view Text) const
{
    if (!Available() || Text.empty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(Text.data());
    const int size = static_cast<int>(Text.size());
    // UTF-8 takes no default character: every character has bytes there.
    const char* replacement = FCodePage == CP_UTF8 ? nullptr : "?";
    const int length = ::WideCharToMultiByte(FCodePage, 0, wide, size, nullptr, 0, replacement, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(FCodePage, 0, wide, size, bytes.data(), length, replacement, nullptr);
    return bytes;
}

} // namespace rtl

namespace rtl {

int AnsiToUtf16(std::string_view Text, WCHAR* Out, int Capacity)
{
    if (Text.empty())
        return 0;
    // A capacity of 0 would make the system measure instead.
    if (Capacity <= 0 || Text.size() > static_cast<std::size_t>(INT_MAX))
        return NoRoom;
    const int written =
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), Out, Capacity);
    if (written > 0)
        return written;
    return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? NoRoom : NotExact;
}

int Utf16ToAnsi(std::basic_string_view<WCHAR> Text, char* Out, int Capacity)
{
    if (Text.empty())
        return 0;
    if (Capacity <= 0 || Text.size() > static_cast<std::size_t>(INT_MAX))
        return NoRoom;
    // Fixed when the process starts (by its manifest, where it names UTF-8).
    static const UINT codePage = ::GetACP();
    const int size = static_cast<int>(Text.size());
    int written = 0;
    if (codePage == CP_UTF8) {
        // UTF-8 holds every character; only a lone surrogate fails. It takes
        // no default character to report.
        written =
            ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Text.data(), size, Out, Capacity, nullptr, nullptr);
    } else {
        // No best fit: a character outside the code page must not come out
        // as a look-alike or as '?', which would be another text.
        BOOL usedDefault = FALSE;
        written = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Text.data(), size, Out, Capacity, nullptr,
                                        &usedDefault);
        if (written > 0 && usedDefault)
            return NotExact;
    }
    if (written > 0)
        return written;
    return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? NoRoom : NotExact;
}

} // namespace rtl
