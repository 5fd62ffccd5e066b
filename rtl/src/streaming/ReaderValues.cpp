// TReader's typed values: the next value of the form, taken as the type
// that a property or a DefineProperty handler asks for, read through the
// object reader straight into what asks for it. The components and the
// references resolved after them are in Reader.cpp.
#include <rtl/Filer.h>

#include <rtl/Collection.h>
#include <rtl/TypInfo.h>

#include <cmath>
#include <cstdint>

namespace rtl {

// ----------------------------------------------------------------- values

bool TReader::HasValue() const
{
    // Without an open frame there is no value to read.
    if (FFrames.empty())
        return false;
    const TFrame& frame = FFrames.back();
    // A list frame has values until the driver's next value is vaNull (the text reader gives
    // vaNull at ')'); any other frame holds one value, available until it is taken.
    return frame.IsList ? FDriver->NextValue() != vaNull : !frame.Taken;
}

TValueType TReader::Take()
{
    // Raises when nothing is left. So each typed reader below can check the type with NextValue
    // and then call Take, knowing a value is there.
    if (!HasValue())
        ValueError("a value");
    // The position is recorded before the driver moves past the value, so a later ValueError
    // points at where the value starts.
    FPosition = FDriver->ValuePosition();
    // Marks the single value of a non-list frame as used, which turns HasValue false. A list frame
    // stays open until ReadValue or ReadListEnd pops it.
    if (!FFrames.back().IsList)
        FFrames.back().Taken = true;
    // Take only claims the value and returns its type. The caller then makes the driver call that
    // reads or skips the value's contents.
    return FDriver->NextValue();
}

TValueType TReader::NextValue() const
{
    return HasValue() ? FDriver->NextValue() : vaNull;
}

bool TReader::EndOfList() const
{
    return !HasValue();
}

TValueType TReader::ReadValue()
{
    // At a list's end, ReadValue closes the list, pops its frame and returns vaNull. A caller
    // walking values with ReadValue therefore sees vaList when a list opens and vaNull when it
    // closes.
    if (!FFrames.empty() && FFrames.back().IsList && !HasValue()) {
        FDriver->EndList();
        FFrames.pop_back();
        return vaNull;
    }
    const TValueType type = Take();
    if (type == vaList) {
        FDriver->BeginList();
        // A new list frame has IsList set and Taken clear.
        FFrames.push_back({true, false});
    } else {
        // Any value that is not a list is consumed without being decoded.
        FDriver->SkipValue();
    }
    return type;
}

void TReader::SkipValue()
{
    Take();
    FDriver->SkipValue();
}

const TFormValue& TReader::ReadFormValue()
{
    Take();
    // Reset first so that no field of the previous value carries over into this one.
    FValue = TFormValue();
    FDriver->ReadValue(FValue);
    return FValue;
}

void TReader::ReadListBegin()
{
    // Checked first because at a list's end ReadValue would close the enclosing list instead of
    // failing.
    if (NextValue() != vaList)
        ValueError("a list");
    ReadValue();
}

void TReader::ReadListEnd()
{
    if (FFrames.empty() || !FFrames.back().IsList)
        PropertyError("no list to end");
    // The list must be exhausted; values still left in it are an error rather than being skipped.
    if (HasValue())
        ValueError("the end of the list");
    FDriver->EndList();
    FFrames.pop_back();
}

std::string_view TReader::ReadStringView()
{
    switch (NextValue()) {
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString:
    case vaUString:
        Take();
        return FDriver->ReadText();
    default:
        ValueError("a string");
    }
}

std::string TReader::ReadString()
{
    return std::string(ReadStringView());
}

int TReader::ReadInteger()
{
    switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
        Take();
        return static_cast<int>(FDriver->ReadInteger());
    case vaInt64: {
        // Captured before Take and the read move past the value, so that the range error points at
        // the value itself.
        const TSourcePosition position = FDriver->ValuePosition();
        Take();
        const std::int64_t value = FDriver->ReadInteger();
        // For example, an Int64 value of 2147483647 is returned, and 2147483648 raises TypeError.
        if (value >= INT32_MIN && value <= INT32_MAX)
            return static_cast<int>(value);
        TypeError("a 32-bit integer", vaInt64, position);
    }
    default:
        ValueError("a 32-bit integer");
    }
}

std::int64_t TReader::ReadInt64()
{
    switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
    // vaQWord gives its bit pattern as int64; the text reader turns 18446744073709551615 into -1.
    case vaQWord:
        Take();
        return FDriver->ReadInteger();
    default:
        ValueError("an integer");
    }
}

bool TReader::ReadBoolean()
{
    switch (NextValue()) {
    case vaTrue:
        // Booleans carry no contents, so skipping the value consumes it whole.
        SkipValue();
        return true;
    case vaFalse:
        SkipValue();
        return false;
    default:
        ValueError("True or False");
    }
}

std::string TReader::ReadIdent()
{
    switch (NextValue()) {
    case vaIdent:
        Take();
        return std::string(FDriver->ReadBytes());
    case vaNil:
        SkipValue();
        return "nil";
    case vaFalse:
        SkipValue();
        return "False";
    case vaTrue:
        SkipValue();
        return "True";
    case vaNull:
        // vaNull from NextValue means either that no value is left or that the value is the Null
        // identifier; HasValue tells the two apart.
        if (!HasValue())
            break;
        SkipValue();
        return "Null";
    default:
        break;
    }
    ValueError("an identifier");
}

long double TReader::ReadFloat()
{
    switch (const TValueType type = NextValue()) {
    case vaExtended:
    case vaSingle:
    case vaDate: {
        Take();
        TFormValue value;
        value.Type = type;
        // The stored bytes are decoded by TFormValue according to the type, so single and date
        // values are widened to long double on the same path.
        value.Bytes = FDriver->ReadFloatBytes();
        return value.FloatValue();
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        Take();
        // Integers are accepted where a float is asked for.
        return static_cast<long double>(FDriver->ReadInteger());
    default:
        ValueError("a float");
    }
}

float TReader::ReadSingle()
{
    return static_cast<float>(ReadFloat());
}

double TReader::ReadDate()
{
    return static_cast<double>(ReadFloat());
}

std::int64_t TReader::ReadCurrency()
{
    switch (NextValue()) {
    case vaCurrency:
        Take();
        // vaCurrency already holds the count of ten-thousandths and is returned as it is.
        return FDriver->ReadInteger();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        Take();
        // An integer counts whole units, so 5 becomes 50000.
        return FDriver->ReadInteger() * 10000;
    default:
        // Any other value goes through ReadFloat, which raises for non-numbers; 1.5 becomes
        // llround(15000) = 15000.
        return std::llround(ReadFloat() * 10000);
    }
}

std::uint64_t TReader::ReadSet(const TTypeInfo& SetType)
{
    // A set may also be given as an integer mask. When no value is left, the check falls through
    // to the error below.
    if (HasValue() && NextValue() != vaSet)
        return static_cast<std::uint64_t>(ReadInt64());
    if (!HasValue())
        ValueError("a set");
    Take();
    std::vector<std::string> elements;
    FDriver->ReadSet(elements);
    std::uint64_t mask = 0;
    for (const std::string& element : elements) {
        // Each element name maps to a bit position in the set type. A name that is not an element
        // (negative) or a position outside 64 bits raises an error; elements at positions 0 and 3
        // give mask 9.
        const int bit = SetType.ValueOf(element);
        if (bit < 0 || bit >= 64)
            PropertyError("'" + element + "' is not an element of " + SetType.Name);
        mask |= std::uint64_t{1} << bit;
    }
    return mask;
}

void TReader::ReadCollection(TCollection* Collection)
{
    if (NextValue() != vaCollection)
        ValueError("a collection");
    Take();
    FDriver->BeginCollection();
    // Each item's path is built from the collection's path, e.g. "[0]", "[1]" appended in order.
    const std::string context = FPropertyPath;
    // EndUpdate is called on both the normal path and the exception path, so the collection is
    // never left inside an update.
    Collection->BeginUpdate();
    try {
        TItemHeader header;
        for (int i = 0; FDriver->NextItem(header); ++i) {
            // As the classic reader does, an empty collection value leaves
            // the items alone.
            if (i == 0)
                Collection->Clear();
            TCollectionItem* item = Collection->Add();
            ReadProperties(item, context + "[" + std::to_string(i) + "]");
        }
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

std::string TReader::ReadBinary()
{
    if (NextValue() != vaBinary)
        ValueError("binary data");
    Take();
    // For a binary value the driver's ReadBytes returns the decoded data.
    return std::string(FDriver->ReadBytes());
}

} // namespace rtl
