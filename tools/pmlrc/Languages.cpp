/*
 * Works out the language of a LANGUAGE statement from its two token lists. It keeps the text as
 * written, for messages and for comparison, and a locale number when both parts evaluate. Windows
 * language and sublanguage names are swapped for their values from the built-in table before the
 * integer evaluator runs. Two languages are the same by locale when both have one, and otherwise
 * by spelling.
 */
#include "Languages.h"

#include "IntegerExpression.h"

#include <string_view>
#include <vector>

namespace pmlrc {

namespace {

// A name and its value in the table below.
struct TNamedValue {
    std::string_view Name;
    int Value;
};

// The language names of the Windows headers, which scripts use but this
// tool does not read (they are system headers).
constexpr TNamedValue LanguageNames[] = {
    {"LANG_NEUTRAL", 0x00},
    {"LANG_INVARIANT", 0x7f},
    {"LANG_AFRIKAANS", 0x36},
    {"LANG_ALBANIAN", 0x1c},
    {"LANG_ARABIC", 0x01},
    {"LANG_ARMENIAN", 0x2b},
    {"LANG_AZERI", 0x2c},
    {"LANG_BASQUE", 0x2d},
    {"LANG_BELARUSIAN", 0x23},
    {"LANG_BENGALI", 0x45},
    {"LANG_BULGARIAN", 0x02},
    {"LANG_CATALAN", 0x03},
    {"LANG_CHINESE", 0x04},
    {"LANG_CROATIAN", 0x1a},
    {"LANG_CZECH", 0x05},
    {"LANG_DANISH", 0x06},
    {"LANG_DIVEHI", 0x65},
    {"LANG_DUTCH", 0x13},
    {"LANG_ENGLISH", 0x09},
    {"LANG_ESTONIAN", 0x25},
    {"LANG_FAEROESE", 0x38},
    {"LANG_FARSI", 0x29},
    {"LANG_PERSIAN", 0x29},
    {"LANG_FINNISH", 0x0b},
    {"LANG_FRENCH", 0x0c},
    {"LANG_GALICIAN", 0x56},
    {"LANG_GEORGIAN", 0x37},
    {"LANG_GERMAN", 0x07},
    {"LANG_GREEK", 0x08},
    {"LANG_GUJARATI", 0x47},
    {"LANG_HEBREW", 0x0d},
    {"LANG_HINDI", 0x39},
    {"LANG_HUNGARIAN", 0x0e},
    {"LANG_ICELANDIC", 0x0f},
    {"LANG_INDONESIAN", 0x21},
    {"LANG_ITALIAN", 0x10},
    {"LANG_JAPANESE", 0x11},
    {"LANG_KANNADA", 0x4b},
    {"LANG_KAZAK", 0x3f},
    {"LANG_KONKANI", 0x57},
    {"LANG_KOREAN", 0x12},
    {"LANG_LATVIAN", 0x26},
    {"LANG_LITHUANIAN", 0x27},
    {"LANG_MACEDONIAN", 0x2f},
    {"LANG_MALAY", 0x3e},
    {"LANG_MARATHI", 0x4e},
    {"LANG_MONGOLIAN", 0x50},
    {"LANG_NORWEGIAN", 0x14},
    {"LANG_POLISH", 0x15},
    {"LANG_PORTUGUESE", 0x16},
    {"LANG_PUNJABI", 0x46},
    {"LANG_ROMANIAN", 0x18},
    {"LANG_RUSSIAN", 0x19},
    {"LANG_SANSKRIT", 0x4f},
    {"LANG_SERBIAN", 0x1a},
    {"LANG_SLOVAK", 0x1b},
    {"LANG_SLOVENIAN", 0x24},
    {"LANG_SPANISH", 0x0a},
    {"LANG_SWAHILI", 0x41},
    {"LANG_SWEDISH", 0x1d},
    {"LANG_SYRIAC", 0x5a},
    {"LANG_TAMIL", 0x49},
    {"LANG_TATAR", 0x44},
    {"LANG_TELUGU", 0x4a},
    {"LANG_THAI", 0x1e},
    {"LANG_TURKISH", 0x1f},
    {"LANG_UKRAINIAN", 0x22},
    {"LANG_URDU", 0x20},
    {"LANG_UZBEK", 0x43},
    {"LANG_VIETNAMESE", 0x2a},
    {"SUBLANG_NEUTRAL", 0x00},
    {"SUBLANG_DEFAULT", 0x01},
    {"SUBLANG_SYS_DEFAULT", 0x02},
    {"SUBLANG_ARABIC_SAUDI_ARABIA", 0x01},
    {"SUBLANG_ARABIC_EGYPT", 0x03},
    {"SUBLANG_CHINESE_TRADITIONAL", 0x01},
    {"SUBLANG_CHINESE_SIMPLIFIED", 0x02},
    {"SUBLANG_CHINESE_HONGKONG", 0x03},
    {"SUBLANG_CHINESE_SINGAPORE", 0x04},
    {"SUBLANG_CHINESE_MACAU", 0x05},
    {"SUBLANG_DUTCH", 0x01},
    {"SUBLANG_DUTCH_BELGIAN", 0x02},
    {"SUBLANG_ENGLISH_US", 0x01},
    {"SUBLANG_ENGLISH_UK", 0x02},
    {"SUBLANG_ENGLISH_AUS", 0x03},
    {"SUBLANG_ENGLISH_CAN", 0x04},
    {"SUBLANG_ENGLISH_NZ", 0x05},
    {"SUBLANG_ENGLISH_EIRE", 0x06},
    {"SUBLANG_ENGLISH_SOUTH_AFRICA", 0x07},
    {"SUBLANG_ENGLISH_INDIA", 0x10},
    {"SUBLANG_FRENCH", 0x01},
    {"SUBLANG_FRENCH_BELGIAN", 0x02},
    {"SUBLANG_FRENCH_CANADIAN", 0x03},
    {"SUBLANG_FRENCH_SWISS", 0x04},
    {"SUBLANG_FRENCH_LUXEMBOURG", 0x05},
    {"SUBLANG_FRENCH_MONACO", 0x06},
    {"SUBLANG_GERMAN", 0x01},
    {"SUBLANG_GERMAN_SWISS", 0x02},
    {"SUBLANG_GERMAN_AUSTRIAN", 0x03},
    {"SUBLANG_GERMAN_LUXEMBOURG", 0x04},
    {"SUBLANG_GERMAN_LIECHTENSTEIN", 0x05},
    {"SUBLANG_ITALIAN", 0x01},
    {"SUBLANG_ITALIAN_SWISS", 0x02},
    {"SUBLANG_JAPANESE_JAPAN", 0x01},
    {"SUBLANG_KOREAN", 0x01},
    {"SUBLANG_NORWEGIAN_BOKMAL", 0x01},
    {"SUBLANG_NORWEGIAN_NYNORSK", 0x02},
    {"SUBLANG_PORTUGUESE", 0x02},
    {"SUBLANG_PORTUGUESE_BRAZILIAN", 0x01},
    {"SUBLANG_SERBIAN_LATIN", 0x02},
    {"SUBLANG_SERBIAN_CYRILLIC", 0x03},
    {"SUBLANG_SPANISH", 0x01},
    {"SUBLANG_SPANISH_MEXICAN", 0x02},
    {"SUBLANG_SPANISH_MODERN", 0x03},
    {"SUBLANG_SWEDISH", 0x01},
    {"SUBLANG_SWEDISH_FINLAND", 0x02},
    {"SUBLANG_CZECH_CZECH_REPUBLIC", 0x01},
    {"SUBLANG_DANISH_DENMARK", 0x01},
    {"SUBLANG_FINNISH_FINLAND", 0x01},
    {"SUBLANG_GREEK_GREECE", 0x01},
    {"SUBLANG_HEBREW_ISRAEL", 0x01},
    {"SUBLANG_HUNGARIAN_HUNGARY", 0x01},
    {"SUBLANG_POLISH_POLAND", 0x01},
    {"SUBLANG_RUSSIAN_RUSSIA", 0x01},
    {"SUBLANG_TURKISH_TURKEY", 0x01},
    {"SUBLANG_UKRAINIAN_UKRAINE", 0x01},
};

// Joins tokens as written, with a space between words but none before a punctuator. A token that
// came from a macro expansion shows its Macro instead of its text, so messages use the script's
// own words.
std::string Spelled(std::span<const TToken> Tokens)
{
    std::string text;
    for (const TToken& token : Tokens)
        text += (text.empty() || token.Kind == TTokenKind::Punctuator ? "" : " ") +
                (token.Expansion != 0 ? token.Macro : token.Text);
    return text;
}

// The value of one argument, with the Windows names put in; nothing when a
// name is unknown or the expression does not read.
std::optional<int> ValueOf(std::span<const TToken> Tokens)
{
    // Works on a copy, so the caller's tokens keep their names for Spelled.
    std::vector<TToken> tokens(Tokens.begin(), Tokens.end());
    for (TToken& token : tokens) {
        if (token.Kind != TTokenKind::Identifier)
            continue;
        bool known = false;
        // A name found in the table becomes a Number token holding its decimal value, which the
        // evaluator reads as decimal in this dialect.
        for (const TNamedValue& named : LanguageNames)
            if (token.Text == named.Name) {
                token.Kind = TTokenKind::Number;
                token.Text = std::to_string(named.Value);
                known = true;
            }
        // Any other identifier makes the value unknown, and the language then keeps only its
        // spelling.
        if (!known)
            return std::nullopt;
    }
    // An empty argument has no value.
    if (tokens.empty())
        return std::nullopt;
    try {
        const TExpressionValue value =
            EvaluateExpression(tokens, TExpressionDialect::StringIdentifier, tokens.front().Where);
        // Trailing tokens the expression did not take make the whole value unknown rather than a
        // partial one.
        if (value.TokensUsed != tokens.size())
            return std::nullopt;
        return static_cast<int>(value.Value);
    } catch (const EScriptError&) {
        return std::nullopt;
    }
}

} // namespace

// When both locales are known they decide, so "LANG_GERMAN, SUBLANG_GERMAN" and "0x07, 0x01" are
// the same language. Otherwise the spellings must match exactly.
bool TLanguage::Same(const TLanguage& Other) const
{
    if (Locale && Other.Locale)
        return *Locale == *Other.Locale;
    return Spelling == Other.Spelling;
}

// Example: "LANG_GERMAN, SUBLANG_GERMAN (1031)"; without a locale, only the spelling.
std::string TLanguage::Describe() const
{
    if (Unstated())
        return "the default language";
    return Spelling + (Locale ? " (" + std::to_string(*Locale) + ")" : "");
}

TLanguage LanguageOf(std::span<const TToken> Primary, std::span<const TToken> Sub)
{
    TLanguage language;
    language.Spelling = Spelled(Primary) + ", " + Spelled(Sub);
    const std::optional<int> primary = ValueOf(Primary);
    const std::optional<int> sub = ValueOf(Sub);
    // The sublanguage takes the bits from 10 up and the primary language the bits below.
    // SUBLANG_GERMAN (1) and LANG_GERMAN (7) give (1 << 10) | 7 = 1031. The locale is set only
    // when both parts evaluate.
    if (primary && sub)
        language.Locale = (*sub << 10) | *primary;
    return language;
}

} // namespace pmlrc
