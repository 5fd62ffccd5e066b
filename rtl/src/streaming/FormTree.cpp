/*
 * Provides the in-memory form model: values tagged with a stream value type, objects with their
 * properties and children, and helpers that name value types and source positions for error
 * messages. The From* factories choose the smallest value type that holds their argument, so a
 * model built in code carries the types a form file would. Float values are kept only as encoded
 * bytes, and FloatValue decodes them on demand. Equality compares every stored field except
 * Position, so two trees read from different places can compare equal.
 */
#include <rtl/FormTree.h>

#include "streaming/Utf16.h"

#include "streaming/FloatBytes.h"
#include "classes/Identifiers.h"

namespace rtl {

std::string ValueTypeName(TValueType Type)
{
    // The table is indexed by the numeric value of TValueType, so its order must follow the enum's
    // values.
    static const char* const Names[] = {
        "vaNull",     "vaList", "vaInt8",    "vaInt16", "vaInt32",      "vaExtended", "vaString",     "vaIdent",
        "vaFalse",    "vaTrue", "vaBinary",  "vaSet",   "vaLString",    "vaNil",      "vaCollection", "vaSingle",
        "vaCurrency", "vaDate", "vaWString", "vaInt64", "vaUTF8String", "vaUString",  "vaQWord",
    };
    // Types past the end of the table are printed as a number: 30 gives "value type 30".
    if (Type < sizeof Names / sizeof Names[0])
        return Names[Type];
    return "value type " + std::to_string(static_cast<unsigned>(Type));
}

std::string DescribePosition(const std::string& SourceName, const TSourcePosition& Position)
{
    if (Position.IsText())
        return SourceName.empty() ? "line " + std::to_string(Position.Line)
                                  : SourceName + ":" + std::to_string(Position.Line);
    const std::string offset = "offset " + std::to_string(Position.Offset);
    return SourceName.empty() ? offset : SourceName + ": " + offset;
}

TFormValue TFormValue::OfType(TValueType Type)
{
    TFormValue value;
    value.Type = Type;
    return value;
}

TFormValue TFormValue::FromInteger(std::int64_t Value)
{
    TFormValue value;
    value.Int = Value;
    // The smallest type that holds the value is chosen: 100 is vaInt8, 1000 is vaInt16, 100000 is
    // vaInt32 and 5000000000 is vaInt64.
    if (Value >= -128 && Value <= 127)
        value.Type = vaInt8;
    else if (Value >= -32768 && Value <= 32767)
        value.Type = vaInt16;
    else if (Value >= INT32_MIN && Value <= INT32_MAX)
        value.Type = vaInt32;
    else
        value.Type = vaInt64;
    return value;
}

TFormValue TFormValue::FromString(std::string_view Value)
{
    TFormValue value;
    // Strings of up to 255 bytes use vaString and longer ones use vaLString. The size counts
    // bytes, not characters.
    value.Type = Value.size() <= 255 ? vaString : vaLString;
    value.Bytes = Value;
    return value;
}

TFormValue TFormValue::FromIdent(std::string_view Ident)
{
    // The four reserved words are matched regardless of case and become their own value types with
    // no text, so "TRUE" becomes vaTrue rather than an identifier.
    if (SameText(Ident, "nil"))
        return OfType(vaNil);
    if (SameText(Ident, "False"))
        return OfType(vaFalse);
    if (SameText(Ident, "True"))
        return OfType(vaTrue);
    if (SameText(Ident, "Null"))
        return OfType(vaNull);
    TFormValue value;
    value.Type = vaIdent;
    value.Bytes = Ident;
    return value;
}

TFormValue TFormValue::FromBoolean(bool Value)
{
    return OfType(Value ? vaTrue : vaFalse);
}

TFormValue TFormValue::FromExtended(long double Value)
{
    TFormValue value;
    value.Type = vaExtended;
    value.Bytes = EncodeExtended(Value);
    return value;
}

TFormValue TFormValue::FromSingle(float Value)
{
    TFormValue value;
    value.Type = vaSingle;
    value.Bytes = EncodeSingle(Value);
    return value;
}

TFormValue TFormValue::FromDate(double Value)
{
    TFormValue value;
    value.Type = vaDate;
    value.Bytes = EncodeDouble(Value);
    return value;
}

// Currency is a scaled integer: 1.5 is passed as 15000.
TFormValue TFormValue::FromCurrency(std::int64_t TenThousandths)
{
    TFormValue value;
    value.Type = vaCurrency;
    value.Int = TenThousandths;
    return value;
}

TFormValue TFormValue::FromBinary(std::string_view Data)
{
    TFormValue value;
    value.Type = vaBinary;
    value.Bytes = Data;
    return value;
}

// Any type that is not a float returns 0, integers included. Their Int field is not converted.
long double TFormValue::FloatValue() const
{
    switch (Type) {
    case vaExtended:
        return DecodeExtended(Bytes);
    case vaSingle:
        return DecodeSingle(Bytes);
    case vaDate:
        return DecodeDouble(Bytes);
    default:
        return 0;
    }
}

bool operator==(const TFormValue& A, const TFormValue& B)
{
    return A.Type == B.Type && A.Int == B.Int && A.Bytes == B.Bytes && A.Wide == B.Wide && A.Items == B.Items &&
           A.Elements == B.Elements && A.Collection == B.Collection;
}

const TFormProperty* TFormObject::FindProperty(std::string_view PropertyName) const
{
    // The first case-insensitive match wins, so a later property with the same name cannot be
    // reached through this lookup.
    for (const TFormProperty& property : Properties)
        if (SameText(property.Name, PropertyName))
            return &property;
    return nullptr;
}

TFormProperty* TFormObject::FindProperty(std::string_view PropertyName)
{
    // The non-const overload reuses the const search. Casting away const is valid here because the
    // object itself is non-const.
    return const_cast<TFormProperty*>(static_cast<const TFormObject&>(*this).FindProperty(PropertyName));
}

bool operator==(const TFormObject& A, const TFormObject& B)
{
    return A.Flags == B.Flags && A.ChildPosType == B.ChildPosType && A.ChildPos == B.ChildPos &&
           A.ClassName == B.ClassName && A.Name == B.Name && A.Properties == B.Properties && A.Children == B.Children;
}

bool TFormValue::IsString() const
{
    switch (Type) {
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString:
    case vaUString:
        return true;
    default:
        return false;
    }
}

std::string TFormValue::Text() const
{
    // UTF-16 values are held in Wide and converted to UTF-8 on each call. Every other type returns
    // Bytes as it is.
    return Type == vaWString || Type == vaUString ? Utf16ToUtf8(Wide) : Bytes;
}

} // namespace rtl
