// The parts of a properties-file line that saves and loads both read.
// Private to the properties file's sources.
#pragma once

#include <rtl/SysUtils.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Pml::PropertiesLines {

inline constexpr auto npos = std::string_view::npos;
// A locale text longer than this is cut before conversion.
inline constexpr std::size_t MaxLocaleText = 255;
// Keys and values longer than this are cut on loading.
inline constexpr std::size_t MaxKeyOrValue = 4095;

// True when the text before the line's first "." is Prefix ("#1" + owner).
inline bool IsOwnerLine(std::string_view Line, std::string_view Prefix)
{
    const std::size_t dot = Line.find('.');
    return dot != npos && Line.substr(0, dot) == Prefix;
}

// True when the line has the shape of some owner's line: "#1", then a "."
// and a "%" before its first "=".
inline bool IsPropertiesLine(std::string_view Line)
{
    const std::size_t equals = Line.find('=');
    if (!Line.starts_with("#1") || equals == npos)
        return false;
    const std::string_view head = Line.substr(0, equals);
    return head.find('.') != npos && head.find('%') != npos;
}

// The text before the first "=", empty when there is none.
inline std::string_view HeadOf(std::string_view Line)
{
    const std::size_t equals = Line.find('=');
    return equals == npos ? std::string_view() : Line.substr(0, equals);
}

// The text after the head's first "%", or the whole head without one.
inline std::string_view LocaleTextOf(std::string_view Head)
{
    const std::size_t percent = Head.find('%');
    return percent == npos ? Head : Head.substr(percent + 1, MaxLocaleText);
}

// The text after the first "=" (callers only ask lines that have one).
inline std::string_view ValueOf(std::string_view Line)
{
    return Line.substr(Line.find('=') + 1);
}

[[noreturn]] inline void ThrowAtLine(const std::string& FileName, std::size_t LineIndex, const rtl::Exception& Error)
{
    throw rtl::EConvertError(FileName + ":" + rtl::IntToStr(static_cast<long long>(LineIndex) + 1) + ": " +
                             Error.Message());
}

inline int LocaleOfLine(std::string_view Head, const std::string& FileName, std::size_t LineIndex)
{
    try {
        return rtl::StrToInt(LocaleTextOf(Head));
    } catch (const rtl::EConvertError& error) {
        ThrowAtLine(FileName, LineIndex, error);
    }
}

} // namespace Pml::PropertiesLines
