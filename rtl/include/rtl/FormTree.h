// The form model: one form file (binary or text) as a tree of objects, each
// with its filer flags, class name, name, properties and children, every
// value kept exactly as stored. Nothing here knows the classes a form
// names, so a form read and written again comes out unchanged, whatever it
// holds. The binary and text forms (BinaryForm.h, TextForm.h) read and
// write it; the reader and writer of live components (Filer.h) work on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Value types of the component stream; the numbers are the type bytes of
// the binary form.
enum TValueType : std::uint8_t {
    vaNull = 0,     // end of a list; as a property value, a null value
    vaList = 1,     // values up to a vaNull
    vaInt8 = 2,     // 1-byte signed integer
    vaInt16 = 3,    // 2-byte signed integer, little-endian
    vaInt32 = 4,    // 4-byte signed integer
    vaExtended = 5, // 10-byte x87 extended float
    vaString = 6,   // string of up to 255 bytes, 1-byte length
    vaIdent = 7,    // identifier, 1-byte length
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,  // 4-byte length and the bytes
    vaSet = 11,     // element names, each with a 1-byte length, up to an empty one
    vaLString = 12, // string with a 4-byte length
    vaNil = 13,
    vaCollection = 14, // items (an optional order integer, then a list of properties) up to a vaNull
    vaSingle = 15,     // 4-byte float
    vaCurrency = 16,   // 8-byte integer counting ten-thousandths
    vaDate = 17,       // 8-byte double: days since 30 December 1899
    vaWString = 18,    // UTF-16 string: 4-byte count of code units, then the units
    vaInt64 = 19,      // 8-byte signed integer
    vaUTF8String = 20, // UTF-8 string with a 4-byte length
    vaUString = 21,    // UTF-16 string like vaWString
    vaQWord = 22,      // 8-byte unsigned integer
};

// How deep a form may nest: components inside components (the root is
// level 1), and lists and collections inside one property's value. The
// readers refuse deeper forms and the writers deeper trees, instead of
// running out of stack on a hostile or broken file; no form a designer
// makes comes near.
inline constexpr int MaxFormNesting = 256;

// The two kinds of form files: the binary component stream (BinaryForm.h)
// and its text twin (TextForm.h).
enum class TFormFormat { Binary, Text };

// The type's name as messages show it ("vaInt8").
std::string ValueTypeName(TValueType Type);

// Flags of a component header (the prefix byte $F0 or'ed with them).
enum TFilerFlag : unsigned {
    ffInherited = 1, // the component comes from an ancestor form
    ffChildPos = 2,  // a child position follows the prefix
    ffInline = 4,    // an inline frame
};
using TFilerFlags = unsigned;

// Where an element starts in the form it was read from: the line of a text
// form (counted from 1), or the byte offset in a binary stream. Elements
// made in memory have neither.
struct TSourcePosition {
    std::uint32_t Line = 0;
    std::uint64_t Offset = 0;
    bool IsText() const { return Line != 0; }
};

// "form.txt:12", "form.bin: offset 4711", "line 12" or "offset 4711".
std::string DescribePosition(const std::string& SourceName, const TSourcePosition& Position);

struct TFormProperty;
struct TFormCollectionItem;

// One value. The member that holds its payload depends on Type:
//   Int       vaInt8 .. vaInt64, vaCurrency; vaQWord as its bit pattern
//   Bytes     vaString, vaLString, vaUTF8String, vaIdent, vaBinary; and the
//             raw little-endian bytes of vaExtended (10), vaSingle (4) and
//             vaDate (8), so that no float is ever rounded on the way
//   Wide      vaWString, vaUString
//   Items     vaList
//   Elements  vaSet
//   Collection vaCollection
struct TFormValue {
    TValueType Type = vaNull;
    std::int64_t Int = 0;
    std::string Bytes;
    std::u16string Wide;
    std::vector<TFormValue> Items;
    std::vector<std::string> Elements;
    std::vector<TFormCollectionItem> Collection;
    TSourcePosition Position;

    // Values as the writer stores them: integers in the smallest type that
    // holds them, strings as vaString up to 255 bytes and vaLString beyond,
    // True, False, nil and Null as their own types.
    static TFormValue FromInteger(std::int64_t Value);
    static TFormValue FromString(std::string_view Value);
    static TFormValue FromIdent(std::string_view Ident);
    static TFormValue FromBoolean(bool Value);
    static TFormValue FromExtended(long double Value);
    static TFormValue FromSingle(float Value);
    static TFormValue FromDate(double Value);
    static TFormValue FromCurrency(std::int64_t TenThousandths);
    static TFormValue FromBinary(std::string_view Data);
    static TFormValue OfType(TValueType Type);

    // The float a vaExtended, vaSingle or vaDate value holds.
    long double FloatValue() const;
    // True for the string types; Text() is then the string as the reader
    // of live components gives it: the bytes as stored, a UTF-16 string in
    // UTF-8.
    bool IsString() const;
    std::string Text() const;

    // Equal types and payloads; positions do not count.
    friend bool operator==(const TFormValue& A, const TFormValue& B);
};

struct TFormProperty {
    std::string Name; // a dotted path for properties of nested objects: Translations.Strings
    TFormValue Value;
    TSourcePosition Position;

    friend bool operator==(const TFormProperty& A, const TFormProperty& B)
    {
        return A.Name == B.Name && A.Value == B.Value;
    }
};

struct TFormCollectionItem {
    // The optional order number before an item: vaNull when there is none,
    // else the integer type it was stored with (vaInt8 .. vaInt32).
    TValueType OrderType = vaNull;
    std::int64_t Order = 0;
    std::vector<TFormProperty> Properties;
    TSourcePosition Position;

    friend bool operator==(const TFormCollectionItem& A, const TFormCollectionItem& B)
    {
        return A.OrderType == B.OrderType && A.Order == B.Order && A.Properties == B.Properties;
    }
};

struct TFormObject {
    TFilerFlags Flags = 0;
    // With ffChildPos: the position, and the integer type it was stored
    // with (vaInt8 .. vaInt32).
    TValueType ChildPosType = vaNull;
    std::int64_t ChildPos = 0;
    std::string ClassName;
    std::string Name;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
    TSourcePosition Position;

    // The property of that name (compared without case), or null.
    const TFormProperty* FindProperty(std::string_view PropertyName) const;
    TFormProperty* FindProperty(std::string_view PropertyName);

    friend bool operator==(const TFormObject& A, const TFormObject& B);
};

} // namespace rtl
