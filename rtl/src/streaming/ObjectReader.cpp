// What every object reader shares (ObjectReader.h): reading a value whole
// into the model, skipping, the form tree built over a reader, and the
// reader of a form tree in memory.
#include <rtl/ObjectReader.h>

#include <rtl/BinaryForm.h>
#include <rtl/FormFiles.h>
#include <rtl/Streams.h>

#include "streaming/Utf16.h"

namespace rtl {

// ----------------------------------------------------------------- shared

std::string_view TObjectReader::ReadText()
{
    // UTF-16 text is converted and cached in FText, so the returned view stays valid until the
    // next ReadText. Other types return the driver's bytes directly.
    const TValueType type = NextValue();
    if (type != vaWString && type != vaUString)
        return ReadBytes();
    FText = Utf16ToUtf8(ReadWide());
    return FText;
}

void TObjectReader::SkipListItems()
{
    // There is no BeginList here: the caller must already have opened the list.
    while (NextValue() != vaNull)
        SkipValue();
    EndList();
}

void TObjectReader::SkipCollectionItems()
{
    TItemHeader item;
    // NextItem opens each item, and SkipProperties runs its property loop to the end, which closes
    // the item again.
    while (NextItem(item))
        SkipProperties();
}

void TObjectReader::SkipProperties()
{
    std::string name;
    TSourcePosition position;
    while (NextProperty(name, position))
        SkipValue();
}

void TObjectReader::SkipComponent()
{
    // A component's properties come before its children, so they must be skipped first.
    SkipProperties();
    TComponentHeader child;
    while (NextComponent(child))
        SkipComponent();
}

void TObjectReader::ReadValue(TFormValue& Value)
{
    // The position is taken before the value is consumed, while the reader still points at it.
    Value.Position = ValuePosition();
    Value.Type = NextValue();
    switch (Value.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        // These types carry no data, but the value still has to be consumed.
        SkipValue();
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
    case vaQWord:
    case vaCurrency:
        Value.Int = ReadInteger();
        break;
    case vaExtended:
    case vaSingle:
    case vaDate:
        // Float types keep their encoded bytes. TFormValue::FloatValue does the decoding.
        Value.Bytes = ReadFloatBytes();
        break;
    case vaWString:
    case vaUString:
        Value.Wide = ReadWide();
        break;
    case vaSet:
        // ReadSet appends to Elements, so Value should arrive with an empty set.
        ReadSet(Value.Elements);
        break;
    case vaList:
        BeginList();
        // Each item is read recursively, so a list can hold lists, sets and collections.
        while (NextValue() != vaNull)
            ReadValue(Value.Items.emplace_back());
        EndList();
        break;
    case vaCollection: {
        BeginCollection();
        TItemHeader header;
        // The inner loop reads each item's properties in place. NextProperty returning false ends
        // the item before NextItem looks for the next one.
        while (NextItem(header)) {
            TFormCollectionItem& item = Value.Collection.emplace_back();
            item.OrderType = header.OrderType;
            item.Order = header.Order;
            item.Position = header.Position;
            std::string name;
            TSourcePosition position;
            while (NextProperty(name, position)) {
                TFormProperty& property = item.Properties.emplace_back();
                property.Name = name;
                property.Position = position;
                ReadValue(property.Value);
            }
        }
        break;
    }
    default:
        // Every other type, including identifiers and byte strings, is kept as raw bytes.
        Value.Bytes = ReadBytes();
    }
}

namespace {

// Reads the properties and children of the component whose header Header
// holds into Object. Header is reused for the children.
void ReadComponentBody(TObjectReader& Reader, TComponentHeader& Header, TFormObject& Object)
{
    // Header's strings are moved out, which is why Header can be refilled for each child below.
    Object.Flags = Header.Flags;
    Object.ChildPosType = Header.ChildPosType;
    Object.ChildPos = Header.ChildPos;
    Object.ClassName = std::move(Header.ClassName);
    Object.Name = std::move(Header.Name);
    Object.Position = Header.Position;
    std::string name;
    TSourcePosition position;
    while (Reader.NextProperty(name, position)) {
        TFormProperty& property = Object.Properties.emplace_back();
        property.Name = name;
        property.Position = position;
        Reader.ReadValue(property.Value);
    }
    // The recursion follows the form's nesting: each child's body, including its own children, is
    // read before the next sibling's header.
    while (Reader.NextComponent(Header))
        ReadComponentBody(Reader, Header, Object.Children.emplace_back());
}

// ----------------------------------------------------------------- trees

// Reads a form tree in memory as a form file would read.
class TTreeObjectReader final : public TObjectReader {
public:
    // The reader holds only references, so Root and SourceName must outlive it.
    TTreeObjectReader(const TFormObject& Root, const std::string& SourceName) : FRoot(Root), FSourceName(SourceName) {}

    // Pushes the root's cursor. Every later call works on the top of FCursors.
    void ReadRootComponent(TComponentHeader& Header) override { Enter(FRoot, Header); }

    bool NextProperty(std::string& Name, TSourcePosition& Position) override
    {
        TCursor& top = FCursors.back();
        // At the end of an item's properties, the item's cursor is popped here because NextItem
        // pushed it. A component's cursor stays until NextComponent runs out of children.
        if (top.Next == top.Properties->size()) {
            if (top.Kind == TKind::Item)
                FCursors.pop_back();
            return false;
        }
        const TFormProperty& property = (*top.Properties)[top.Next++];
        Name = property.Name;
        Position = property.Position;
        // The value waits in FValue until a read or skip takes it.
        FValue = &property.Value;
        return true;
    }

    bool NextComponent(TComponentHeader& Header) override
    {
        TCursor& top = FCursors.back();
        // When the children run out, the component ends: its cursor is popped and the parent's
        // cursor becomes the top again.
        if (top.NextChild == top.Object->Children.size()) {
            FCursors.pop_back();
            return false;
        }
        Enter(top.Object->Children[top.NextChild++], Header);
        return true;
    }

    // No bytes back the tree, so the consumed count is 0.
    std::uint64_t EndForm() override { return 0; }

    TValueType NextValue() override
    {
        const TFormValue* value = Peek();
        // With nothing pending, or at the end of a list, this reports vaNull, which ends the
        // caller's list loop.
        return value != nullptr ? value->Type : vaNull;
    }

    TSourcePosition ValuePosition() override
    {
        const TFormValue* value = Peek();
        return value != nullptr ? value->Position : TSourcePosition();
    }

    std::int64_t ReadInteger() override { return Take().Int; }
    std::string_view ReadFloatBytes() override { return Take().Bytes; }
    std::string_view ReadBytes() override { return Take().Bytes; }
    std::u16string_view ReadWide() override { return Take().Wide; }
    void ReadSet(std::vector<std::string>& Elements) override
    {
        const TFormValue& value = Take();
        Elements.insert(Elements.end(), value.Elements.begin(), value.Elements.end());
    }

    void BeginList() override
    {
        const TFormValue& list = Take();
        // The list's items become the source of values until EndList pops this cursor. While it is
        // on top, Take advances Next instead of clearing FValue.
        FCursors.push_back({TKind::List, nullptr, nullptr, &list.Items, nullptr, 0, 0});
    }

    void EndList() override { FCursors.pop_back(); }

    void BeginCollection() override
    {
        const TFormValue& collection = Take();
        // The collection value is taken first, so FValue is cleared before the items are walked.
        FCursors.push_back({TKind::Collection, nullptr, nullptr, nullptr, &collection.Collection, 0, 0});
    }

    bool NextItem(TItemHeader& Item) override
    {
        TCursor& top = FCursors.back();
        if (top.Next == top.Items->size()) {
            FCursors.pop_back();
            return false;
        }
        const TFormCollectionItem& item = (*top.Items)[top.Next++];
        Item.OrderType = item.OrderType;
        Item.Order = item.Order;
        Item.Position = item.Position;
        // An item cursor walks only properties, and NextProperty pops it when they run out.
        FCursors.push_back({TKind::Item, nullptr, &item.Properties, nullptr, nullptr, 0, 0});
        return true;
    }

    void SkipValue() override { Take(); }

    [[noreturn]] void Fail(const TSourcePosition& Position, const std::string& Message) const override
    {
        throw EReadError(DescribePosition(FSourceName, Position) + ": " + Message);
    }

private:
    enum class TKind { Component, Item, List, Collection };
    // One frame of the walk. Kind decides which pointers are set, and the others stay null.
    struct TCursor {
        TKind Kind;
        const TFormObject* Object;                     // Component
        const std::vector<TFormProperty>* Properties;  // Component, Item
        const std::vector<TFormValue>* Values;         // List
        const std::vector<TFormCollectionItem>* Items; // Collection
        std::size_t Next;                              // property, value or item
        std::size_t NextChild;                         // Component
    };

    void Enter(const TFormObject& Object, TComponentHeader& Header)
    {
        Header.Flags = Object.Flags;
        Header.ChildPosType = Object.ChildPosType;
        Header.ChildPos = Object.ChildPos;
        Header.ClassName = Object.ClassName;
        Header.Name = Object.Name;
        Header.Position = Object.Position;
        FCursors.push_back({TKind::Component, &Object, &Object.Properties, nullptr, nullptr, 0, 0});
    }

    const TFormValue* Peek() const
    {
        // Only a List cursor supplies values itself. Under any other cursor, the pending value is
        // the property's value held in FValue.
        if (!FCursors.empty() && FCursors.back().Kind == TKind::List) {
            const TCursor& list = FCursors.back();
            return list.Next < list.Values->size() ? &(*list.Values)[list.Next] : nullptr;
        }
        return FValue;
    }

    // Every read follows a NextValue that found the value.
    const TFormValue& Take()
    {
        const TFormValue* value = Peek();
        // Inside a list the item stays in place and the index moves on. Otherwise the pending
        // property value is used up.
        if (!FCursors.empty() && FCursors.back().Kind == TKind::List)
            ++FCursors.back().Next;
        else
            FValue = nullptr;
        return *value;
    }

    const TFormObject& FRoot;
    const std::string& FSourceName;
    std::vector<TCursor> FCursors;
    const TFormValue* FValue = nullptr; // a property's value, until read
};

} // namespace

std::unique_ptr<TObjectReader> MakeTreeObjectReader(const TFormObject& Root, const std::string& SourceName)
{
    return std::make_unique<TTreeObjectReader>(Root, SourceName);
}

std::unique_ptr<TObjectReader> MakeObjectReader(std::string_view Bytes, const std::string& SourceName,
                                                std::uint64_t Base)
{
    // The first bytes decide which reader is made. Base is passed only to the binary reader.
    if (DetectFormFormat(Bytes) == TFormFormat::Binary)
        return MakeBinaryObjectReader(Bytes, SourceName, Base);
    return MakeTextObjectReader(Bytes, SourceName);
}

TFormObject ReadFormObject(TObjectReader& Reader)
{
    // The root header is read first. ReadComponentBody then fills root and reuses header for each
    // child.
    TComponentHeader header;
    Reader.ReadRootComponent(header);
    TFormObject root;
    ReadComponentBody(Reader, header, root);
    return root;
}

} // namespace rtl
