/*
 * Reads and writes the binary form format: the TPF0 signature, then one component record holding a
 * class name, a name, properties ended by a zero byte and children ended by a zero byte.
 * TBinaryObjectReader walks an in-memory byte view on behalf of ReadFormObject. It reports every
 * position as Base plus the offset in the view, and caps both component nesting and value nesting
 * at MaxFormNesting. TBinaryFormWriter builds the whole output string recursively from a
 * TFormObject tree. It rejects any value the reader could not tell apart from a terminator.
 */
#include <rtl/BinaryForm.h>
#include <rtl/ObjectReader.h>

#include "streaming/WriteNesting.h"

#include <cstring>

namespace rtl {

namespace {

// Reads with a cursor, FPosition, into FData that never passes the end of the view, because every
// read goes through Need. FLevel counts open components and FDepth counts open lists and
// collections.
class TBinaryObjectReader final : public TObjectReader {
public:
    TBinaryObjectReader(std::string_view Data, std::uint64_t Base, const std::string& SourceName)
        : FData(Data), FBase(Base), FSourceName(SourceName)
    {
    }

    // ----------------------------------------------------------- components

    void ReadRootComponent(TComponentHeader& Header) override
    {
        // substr on shorter data yields fewer than four bytes, so a truncated stream also fails
        // here.
        if (FData.substr(0, 4) != FilerSignature)
            FailAt(0, "Invalid stream format: the signature TPF0 is missing");
        FPosition = 4;
        ReadHeader(ReadByte(), Header);
    }

    bool NextProperty(std::string& Name, TSourcePosition& Position) override
    {
        const std::size_t start = FPosition;
        // A zero length byte ends the property list. The position reported is that of the length
        // byte.
        const std::uint8_t length = ReadByte();
        if (length == 0)
            return false;
        Position = Where(start);
        Name.assign(ReadBytes(length));
        return true;
    }

    bool NextComponent(TComponentHeader& Header) override
    {
        const std::uint8_t first = ReadByte();
        // A zero byte ends the children and closes the level that ReadHeader opened for their
        // parent.
        if (first == 0) {
            --FLevel;
            return false;
        }
        ReadHeader(first, Header);
        return true;
    }

    // This offset is relative to the view. ReadBinaryForm adds the stream start to it.
    std::uint64_t EndForm() override { return FPosition; }

    // ----------------------------------------------------------- values

    TValueType NextValue() override
    {
        // Looks at the type byte without consuming it, so the caller can dispatch and then call a
        // Read method that consumes it. Codes above vaQWord fail.
        Need(1);
        const auto type = static_cast<std::uint8_t>(FData[FPosition]);
        if (type > vaQWord)
            FailAt(FPosition, "Invalid value type " + std::to_string(type));
        return static_cast<TValueType>(type);
    }

    TSourcePosition ValuePosition() override { return Where(FPosition); }

    std::int64_t ReadInteger() override
    {
        const auto type = static_cast<TValueType>(ReadByte());
        // vaCurrency is eight bytes, like vaInt64. Every type other than the three small integers
        // also reads eight bytes.
        return type == vaCurrency ? ReadLittleEndian<std::int64_t>() : ReadInteger(type);
    }

    std::string_view ReadFloatBytes() override
    {
        // Anything other than extended or single, such as vaDate, is read as eight bytes. The
        // returned view points into FData.
        switch (ReadByte()) {
        case vaExtended:
            return ReadBytes(10);
        case vaSingle:
            return ReadBytes(4);
        default:
            return ReadBytes(8);
        }
    }

    std::string_view ReadBytes() override
    {
        // vaString and vaIdent carry a one-byte length. Every other byte type carries a four-byte
        // length.
        switch (ReadByte()) {
        case vaString:
        case vaIdent:
            return ReadBytes(ReadByte());
        default:
            return ReadBytes(ReadLittleEndian<std::uint32_t>());
        }
    }

    std::u16string_view ReadWide() override
    {
        ReadByte();
        // Checks units against the remaining bytes halved before resizing, so a huge count cannot
        // force a large allocation, and count * 2 cannot overflow the check.
        const std::uint32_t count = ReadLittleEndian<std::uint32_t>();
        if (count > (FData.size() - FPosition) / 2)
            FailAt(FPosition, "Unexpected end of stream: " + std::to_string(count) + " UTF-16 units expected");
        FWide.resize(count);
        std::memcpy(FWide.data(), ReadBytes(std::size_t{count} * 2).data(), std::size_t{count} * 2);
        // The view points into FWide and is valid only until the next ReadWide.
        return FWide;
    }

    void ReadSet(std::vector<std::string>& Elements) override
    {
        ReadByte();
        // After the type byte, each element has a length byte, and a zero length ends the set.
        for (std::string_view element = ReadBytes(ReadByte()); !element.empty(); element = ReadBytes(ReadByte()))
            Elements.emplace_back(element);
    }

    void BeginList() override
    {
        ReadByte();
        Nest();
    }

    void EndList() override
    {
        // Consumes the vaNull terminator of the list.
        ReadByte();
        --FDepth;
    }

    void BeginCollection() override
    {
        ReadByte();
        Nest();
    }

    bool NextItem(TItemHeader& Item) override
    {
        // An item is an optional small-integer order followed by vaList. vaNull ends the
        // collection instead.
        std::uint8_t type = ReadByte();
        if (type == vaNull) {
            --FDepth;
            return false;
        }
        Item = {};
        // The item's position is its first byte, which is the order type when an order is present.
        Item.Position = Where(FPosition - 1);
        if (IsSmallInteger(type)) {
            Item.OrderType = static_cast<TValueType>(type);
            Item.Order = ReadInteger(Item.OrderType);
            type = ReadByte();
        }
        if (type != vaList)
            FailAt(FPosition - 1, "Invalid collection item: " + ValueTypeName(static_cast<TValueType>(type)) +
                                      " where vaList was expected");
        return true;
    }

    void SkipValue() override
    {
        // NextValue only looks at the type byte. Each case consumes that byte itself, either with
        // ++FPosition or inside the Read call it makes.
        const TValueType type = NextValue();
        switch (type) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            ++FPosition;
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
        case vaQWord:
        case vaCurrency:
            ReadInteger();
            break;
        case vaExtended:
        case vaSingle:
        case vaDate:
            ReadFloatBytes();
            break;
        case vaString:
        case vaIdent:
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            ReadBytes();
            break;
        case vaWString:
        case vaUString: {
            ++FPosition;
            // Same check as ReadWide, but it skips the units without copying them.
            const std::uint32_t count = ReadLittleEndian<std::uint32_t>();
            if (count > (FData.size() - FPosition) / 2)
                FailAt(FPosition, "Unexpected end of stream: " + std::to_string(count) + " UTF-16 units expected");
            FPosition += std::size_t{count} * 2;
            break;
        }
        case vaSet:
            ++FPosition;
            // An element with a zero length ends the set.
            while (ReadBytes(ReadByte()).size() != 0) {
            }
            break;
        case vaList:
            // BeginList consumes the type byte and counts the depth, then SkipListItems handles
            // the items.
            BeginList();
            SkipListItems();
            break;
        case vaCollection:
            BeginCollection();
            SkipCollectionItems();
            break;
        }
    }

    [[noreturn]] void Fail(const TSourcePosition& Position, const std::string& Message) const override
    {
        throw EReadError(DescribePosition(FSourceName, Position) + ": " + Message);
    }

private:
    // Turns a view offset into a source position and throws. It never returns.
    [[noreturn]] void FailAt(std::size_t At, const std::string& Message) const { Fail(Where(At), Message); }

    TSourcePosition Where(std::size_t At) const
    {
        TSourcePosition position;
        // Only the byte offset is filled in. Adding FBase makes it an offset in the whole stream
        // rather than in the view.
        position.Offset = FBase + At;
        return position;
    }

    void Need(std::size_t Count) const
    {
        // Subtracting is safe because FPosition never exceeds FData.size().
        if (FData.size() - FPosition < Count)
            FailAt(FPosition, "Unexpected end of stream: " + std::to_string(Count) + " more bytes expected");
    }

    std::uint8_t ReadByte()
    {
        Need(1);
        return static_cast<std::uint8_t>(FData[FPosition++]);
    }

    std::string_view ReadBytes(std::size_t Count)
    {
        Need(Count);
        const std::string_view bytes = FData.substr(FPosition, Count);
        FPosition += Count;
        return bytes;
    }

    template <class TInt>
    TInt ReadLittleEndian()
    {
        TInt value;
        // Copies the bytes in host order. The float code asserts a little-endian host, which
        // matches the format.
        std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
        return value;
    }

    std::int64_t ReadInteger(TValueType Type)
    {
        switch (Type) {
        case vaInt8:
            return ReadLittleEndian<std::int8_t>();
        case vaInt16:
            return ReadLittleEndian<std::int16_t>();
        case vaInt32:
            return ReadLittleEndian<std::int32_t>();
        default:
            // vaInt64, vaQWord and any other type read eight bytes.
            return ReadLittleEndian<std::int64_t>();
        }
    }

    static bool IsSmallInteger(std::uint8_t Type) { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32; }

    void ReadHeader(std::uint8_t First, TComponentHeader& Header)
    {
        // Each component, the root included, opens one level, and NextComponent closes it when it
        // meets the zero byte that ends the children.
        if (++FLevel > MaxFormNesting)
            FailAt(FPosition - 1, "Components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        Header.Position = Where(FPosition - 1);
        Header.Flags = 0;
        Header.ChildPosType = vaNull;
        Header.ChildPos = 0;
        std::uint8_t length = First;
        // A first byte of $F0 or more is a prefix carrying filer flags in its low four bits. The
        // class name's length byte follows it, after an optional child position.
        if ((First & 0xF0) == 0xF0) {
            Header.Flags = First & 0x0F;
            if ((Header.Flags & ffChildPos) != 0) {
                const std::uint8_t type = ReadByte();
                // A child position must be stored as an 8-, 16- or 32-bit integer.
                if (!IsSmallInteger(type))
                    FailAt(FPosition - 1, "Invalid child position: " + ValueTypeName(static_cast<TValueType>(type)));
                Header.ChildPosType = static_cast<TValueType>(type);
                Header.ChildPos = ReadInteger(Header.ChildPosType);
            }
            length = ReadByte();
        }
        Header.ClassName.assign(ReadBytes(length));
        Header.Name.assign(ReadBytes(ReadByte()));
    }

    void Nest()
    {
        if (++FDepth > MaxFormNesting)
            FailAt(FPosition - 1, "Values nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }

    // A view only: the bytes must outlive the reader, as must the source name held by reference in
    // FSourceName.
    std::string_view FData;
    std::uint64_t FBase;
    const std::string& FSourceName;
    std::size_t FPosition = 0;
    int FLevel = 0;
    int FDepth = 0;
    std::u16string FWide;
};

class TBinaryFormWriter {
public:
    // Starts with the signature and writes the root at level 1 with an empty parent path.
    std::string Write(const TFormObject& Root)
    {
        FOut.assign(FilerSignature);
        WriteObject(Root, "", 1);
        return std::move(FOut);
    }

private:
    // Static so that TWriteNesting can take it as its failure callback.
    [[noreturn]] static void Fail(const std::string& Where, const std::string& Message)
    {
        throw EWriteError("Cannot write " + Where + ": " + Message);
    }

    void Byte(std::uint8_t Value) { FOut.push_back(static_cast<char>(Value)); }

    template <class TInt>
    void LittleEndian(TInt Value)
    {
        char bytes[sizeof Value];
        std::memcpy(bytes, &Value, sizeof Value);
        FOut.append(bytes, sizeof Value);
    }

    void ShortString(std::string_view Text, const std::string& Where)
    {
        // The error message shows only the first 32 bytes of an over-long text.
        if (Text.size() > 255)
            Fail(Where, "'" + std::string(Text.substr(0, 32)) + "...' is longer than 255 bytes");
        Byte(static_cast<std::uint8_t>(Text.size()));
        FOut.append(Text);
    }

    void LongBytes(std::string_view Bytes, const std::string& Where)
    {
        if (Bytes.size() > UINT32_MAX)
            Fail(Where, "more than 4 GB of data");
        LittleEndian(static_cast<std::uint32_t>(Bytes.size()));
        FOut.append(Bytes);
    }

    // Small integer types are range-checked before narrowing, so writing 300 as vaInt8 fails with
    // "300 does not fit" and the type name. Every other type is written as eight bytes.
    void Integer(TValueType Type, std::int64_t Value, const std::string& Where)
    {
        const auto fits = [Value](std::int64_t Low, std::int64_t High) { return Value >= Low && Value <= High; };
        switch (Type) {
        case vaInt8:
            if (!fits(INT8_MIN, INT8_MAX))
                break;
            LittleEndian(static_cast<std::int8_t>(Value));
            return;
        case vaInt16:
            if (!fits(INT16_MIN, INT16_MAX))
                break;
            LittleEndian(static_cast<std::int16_t>(Value));
            return;
        case vaInt32:
            if (!fits(INT32_MIN, INT32_MAX))
                break;
            LittleEndian(static_cast<std::int32_t>(Value));
            return;
        default:
            LittleEndian(Value);
            return;
        }
        Fail(Where, std::to_string(Value) + " does not fit " + ValueTypeName(Type));
    }

    void WriteObject(const TFormObject& Object, const std::string& Parent, int Level)
    {
        // Builds a dotted path such as "Form1.Panel1" for error messages. When the path is empty,
        // the class name stands in for it.
        const std::string path = Parent.empty() ? Object.Name : Parent + "." + Object.Name;
        const std::string where = "component " + (path.empty() ? Object.ClassName : path);
        FNesting.CheckComponent(Level, where);
        if (Object.Flags > 0x0F)
            Fail(where, "invalid filer flags " + std::to_string(Object.Flags));
        // Without a prefix, the class name's length byte would read as the
        // end of the parent's children when 0, or as a prefix from $F0 on.
        if (Object.Flags != 0 || Object.ClassName.empty() || Object.ClassName.size() >= 0xF0) {
            Byte(static_cast<std::uint8_t>(0xF0 | Object.Flags));
            if ((Object.Flags & ffChildPos) != 0) {
                const TValueType type =
                    Object.ChildPosType == vaNull ? TFormValue::FromInteger(Object.ChildPos).Type : Object.ChildPosType;
                if (type != vaInt8 && type != vaInt16 && type != vaInt32)
                    Fail(where, "the child position needs a 32-bit integer");
                Byte(type);
                Integer(type, Object.ChildPos, where);
            }
        }
        ShortString(Object.ClassName, where);
        ShortString(Object.Name, where);
        WriteProperties(Object.Properties, where);
        for (const TFormObject& child : Object.Children)
            WriteObject(child, path, Level + 1);
        Byte(0);
    }

    void WriteProperties(const std::vector<TFormProperty>& Properties, const std::string& Where)
    {
        for (const TFormProperty& property : Properties) {
            const std::string where = "property " + property.Name + " of " + Where;
            // An empty name would write a zero length byte, which the reader takes as the end of
            // the properties.
            if (property.Name.empty())
                Fail(Where, "a property without a name");
            ShortString(property.Name, where);
            WriteValue(property.Value, where, false);
        }
        Byte(0);
    }

    void WriteValue(const TFormValue& Value, const std::string& Where, bool InList)
    {
        // Inside a list, vaNull is the terminator, so a null item would end the list early.
        if (Value.Type == vaNull && InList)
            Fail(Where, "a null value inside a list");
        Byte(Value.Type);
        const auto needBytes = [&](std::size_t Count) {
            // Float types carry raw bytes that must have exactly the size the reader will consume.
            if (Value.Bytes.size() != Count)
                Fail(Where, ValueTypeName(Value.Type) + " needs " + std::to_string(Count) + " bytes");
            FOut.append(Value.Bytes);
        };
        switch (Value.Type) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
        case vaQWord:
        case vaCurrency:
            Integer(Value.Type, Value.Int, Where);
            break;
        case vaExtended:
            needBytes(10);
            break;
        case vaSingle:
            needBytes(4);
            break;
        case vaDate:
            needBytes(8);
            break;
        case vaString:
        case vaIdent:
            ShortString(Value.Bytes, Where);
            break;
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            LongBytes(Value.Bytes, Where);
            break;
        case vaWString:
        case vaUString:
            // Writes a unit count, then two bytes per UTF-16 unit, which is how ReadWide and
            // SkipValue read it.
            LittleEndian(static_cast<std::uint32_t>(Value.Wide.size()));
            for (char16_t unit : Value.Wide)
                LittleEndian(static_cast<std::uint16_t>(unit));
            break;
        case vaSet:
            for (const std::string& element : Value.Elements) {
                // A zero length byte ends a set, so an empty element cannot be written.
                if (element.empty())
                    Fail(Where, "an empty set element");
                ShortString(element, Where);
            }
            Byte(0);
            break;
        case vaList:
            // TWriteNesting counts list and collection depth the way Nest does on the reader side.
            FNesting.EnterValue(Where);
            for (const TFormValue& item : Value.Items)
                WriteValue(item, Where, true);
            Byte(vaNull);
            FNesting.LeaveValue();
            break;
        case vaCollection:
            FNesting.EnterValue(Where);
            for (const TFormCollectionItem& item : Value.Collection) {
                // The same item layout NextItem reads: an optional small-integer order, then
                // vaList, then the item's properties ended by a zero byte.
                if (item.OrderType != vaNull) {
                    if (item.OrderType != vaInt8 && item.OrderType != vaInt16 && item.OrderType != vaInt32)
                        Fail(Where, "a collection order needs a 32-bit integer");
                    Byte(item.OrderType);
                    Integer(item.OrderType, item.Order, Where);
                }
                Byte(vaList);
                WriteProperties(item.Properties, "an item of " + Where);
            }
            Byte(vaNull);
            FNesting.LeaveValue();
            break;
        default:
            Fail(Where, "unknown value type " + std::to_string(static_cast<unsigned>(Value.Type)));
        }
    }

    std::string FOut;
    // Shares the failure path of every other write error, so nesting violations also raise
    // EWriteError.
    TWriteNesting FNesting{Fail};
};

} // namespace

// The reader keeps a view of Bytes and a reference to SourceName, so both must outlive it.
std::unique_ptr<TObjectReader> MakeBinaryObjectReader(std::string_view Bytes, const std::string& SourceName,
                                                      std::uint64_t Base)
{
    return std::make_unique<TBinaryObjectReader>(Bytes, Base, SourceName);
}

TFormObject ReadBinaryForm(TStream& Stream, const std::string& SourceName)
{
    const std::uint64_t start = Stream.Position();
    // The whole rest of the stream is read, but only the form is consumed. The position is reset
    // to just after it, so with a start of 100 and a 50-byte form the stream ends at 150.
    const std::string data = Stream.ReadRest();
    TBinaryObjectReader reader(data, start, SourceName);
    TFormObject root = ReadFormObject(reader);
    Stream.SetPosition(start + reader.EndForm());
    return root;
}

void WriteBinaryForm(TStream& Stream, const TFormObject& Root)
{
    // The form is built completely in memory first, so a write error leaves the stream untouched.
    Stream.WriteBuffer(TBinaryFormWriter().Write(Root));
}

} // namespace rtl
