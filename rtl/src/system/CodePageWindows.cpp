#include <rtl/CodePage.h>

#include <rtl/WinApi.h>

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
