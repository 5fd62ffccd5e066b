// TReader's typed values: the next value of the form, taken as the type
// that a property or a DefineProperty handler asks for. The component tree
// and the references resolved after it are in Reader.cpp.
#include <rtl/Filer.h>

#include <rtl/Collection.h>
#include <rtl/TypInfo.h>

#include "streaming/Utf16.h"

#include <cmath>
#include <cstdint>

namespace rtl {

// ----------------------------------------------------------------- values

const TFormValue* TReader::Peek() const
{
    if (FFrames.empty())
        return nullptr;
    const TFrame& frame = FFrames.back();
    return frame.Next != frame.End ? frame.Next : nullptr;
}

const TFormValue& TReader::Take()
{
    const TFormValue* value = Peek();
    if (value == nullptr)
        ValueError("a value", nullptr);
    ++FFrames.back().Next;
    FPosition = value->Position;
    return *value;
}

TValueType TReader::NextValue() const
{
    const TFormValue* value = Peek();
    return value != nullptr ? value->Type : vaNull;
}

bool TReader::EndOfList() const
{
    return Peek() == nullptr;
}

TValueType TReader::ReadValue()
{
    if (Peek() == nullptr && !FFrames.empty() && FFrames.back().IsList) {
        FFrames.pop_back();
        return vaNull;
    }
    const TFormValue& value = Take();
    if (value.Type == vaList)
        FFrames.push_back({value.Items.data(), value.Items.data() + value.Items.size(), true});
    return value.Type;
}

void TReader::SkipValue()
{
    Take();
}

const TFormValue& TReader::ReadFormValue()
{
    return Take();
}

void TReader::ReadListBegin()
{
    const TFormValue* value = Peek();
    if (value == nullptr || value->Type != vaList)
        ValueError("a list", value);
    ReadValue();
}

void TReader::ReadListEnd()
{
    if (FFrames.empty() || !FFrames.back().IsList)
        PropertyError("no list to end");
    if (const TFormValue* value = Peek())
        ValueError("the end of the list", value);
    FFrames.pop_back();
}

std::string TReader::ReadString()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaString:
    case vaLString:
    case vaUTF8String:
        return Take().Bytes;
    case vaWString:
    case vaUString:
        return Take().Text();
    default:
        ValueError("a string", value);
    }
}

int TReader::ReadInteger()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return static_cast<int>(Take().Int);
    case vaInt64:
        if (value->Int >= INT32_MIN && value->Int <= INT32_MAX)
            return static_cast<int>(Take().Int);
        break;
    default:
        break;
    }
    ValueError("a 32-bit integer", value);
}

std::int64_t TReader::ReadInt64()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
    case vaQWord:
        return Take().Int;
    default:
        ValueError("an integer", value);
    }
}

bool TReader::ReadBoolean()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaTrue:
        Take();
        return true;
    case vaFalse:
        Take();
        return false;
    default:
        ValueError("True or False", value);
    }
}

std::string TReader::ReadIdent()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaIdent:
        return Take().Bytes;
    case vaNil:
        Take();
        return "nil";
    case vaFalse:
        Take();
        return "False";
    case vaTrue:
        Take();
        return "True";
    case vaNull:
        if (value == nullptr)
            break;
        Take();
        return "Null";
    default:
        break;
    }
    ValueError("an identifier", value);
}

long double TReader::ReadFloat()
{
    const TFormValue* value = Peek();
    switch (NextValue()) {
    case vaExtended:
    case vaSingle:
    case vaDate:
        return Take().FloatValue();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        return static_cast<long double>(Take().Int);
    default:
        ValueError("a float", value);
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
        return Take().Int;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        return Take().Int * 10000;
    default:
        return std::llround(ReadFloat() * 10000);
    }
}

std::uint64_t TReader::ReadSet(const TTypeInfo& SetType)
{
    const TFormValue* value = Peek();
    if (value != nullptr && value->Type != vaSet)
        return static_cast<std::uint64_t>(ReadInt64());
    if (value == nullptr)
        ValueError("a set", value);
    const TFormValue& set = Take();
    std::uint64_t mask = 0;
    for (const std::string& element : set.Elements) {
        const int bit = SetType.ValueOf(element);
        if (bit < 0 || bit >= 64)
            PropertyError("'" + element + "' is not an element of " + SetType.Name);
        mask |= std::uint64_t{1} << bit;
    }
    return mask;
}

void TReader::ReadCollection(TCollection* Collection)
{
    const TFormValue* value = Peek();
    if (value == nullptr || value->Type != vaCollection)
        ValueError("a collection", value);
    const TFormValue& collection = Take();
    const std::string context = FPropertyPath;
    Collection->BeginUpdate();
    try {
        // As the classic reader does, an empty collection value leaves the
        // items alone.
        if (!collection.Collection.empty())
            Collection->Clear();
        for (std::size_t i = 0; i < collection.Collection.size(); ++i) {
            TCollectionItem* item = Collection->Add();
            ReadProperties(item, collection.Collection[i].Properties, context + "[" + std::to_string(i) + "]");
        }
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

std::string TReader::ReadBinary()
{
    const TFormValue* value = Peek();
    if (value == nullptr || value->Type != vaBinary)
        ValueError("binary data", value);
    return Take().Bytes;
}

} // namespace rtl
