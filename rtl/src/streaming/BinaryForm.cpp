#include <rtl/BinaryForm.h>

#include "streaming/WriteNesting.h"

#include <cstring>

namespace rtl {

namespace {

class TBinaryFormParser {
public:
    TBinaryFormParser(std::string_view Data, std::uint64_t Base, const std::string& SourceName)
        : FData(Data), FBase(Base), FSourceName(SourceName)
    {
    }

    TFormObject ReadForm()
    {
        if (FData.substr(0, 4) != FilerSignature)
            Fail(0, "Invalid stream format: the signature TPF0 is missing");
        FPosition = 4;
        return ReadObject(ReadByte(), 1);
    }

    std::size_t Consumed() const { return FPosition; }

private:
    [[noreturn]] void Fail(std::size_t At, const std::string& Message) const
    {
        throw EReadError(DescribePosition(FSourceName, Where(At)) + ": " + Message);
    }

    TSourcePosition Where(std::size_t At) const
    {
        TSourcePosition position;
        position.Offset = FBase + At;
        return position;
    }

    void Need(std::size_t Count) const
    {
        if (FData.size() - FPosition < Count)
            Fail(FPosition, "Unexpected end of stream: " + std::to_string(Count) + " more bytes expected");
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
        std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
        return value;
    }

    std::string ReadShortString() { return std::string(ReadBytes(ReadByte())); }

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
            return ReadLittleEndian<std::int64_t>();
        }
    }

    static bool IsSmallInteger(std::uint8_t Type) { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32; }

    TFormObject ReadObject(std::uint8_t First, int Level)
    {
        if (Level > MaxFormNesting)
            Fail(FPosition - 1, "Components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
        TFormObject object;
        object.Position = Where(FPosition - 1);
        std::uint8_t length = First;
        if ((First & 0xF0) == 0xF0) {
            object.Flags = First & 0x0F;
            if ((object.Flags & ffChildPos) != 0) {
                const std::uint8_t type = ReadByte();
                if (!IsSmallInteger(type))
                    Fail(FPosition - 1, "Invalid child position: " + ValueTypeName(static_cast<TValueType>(type)));
                object.ChildPosType = static_cast<TValueType>(type);
                object.ChildPos = ReadInteger(object.ChildPosType);
            }
            length = ReadByte();
        }
        object.ClassName = std::string(ReadBytes(length));
        object.Name = ReadShortString();
        object.Properties = ReadProperties();
        for (std::uint8_t first = ReadByte(); first != 0; first = ReadByte())
            object.Children.push_back(ReadObject(first, Level + 1));
        return object;
    }

    std::vector<TFormProperty> ReadProperties()
    {
        std::vector<TFormProperty> properties;
        for (;;) {
            const std::size_t start = FPosition;
            const std::uint8_t length = ReadByte();
            if (length == 0)
                return properties;
            TFormProperty& property = properties.emplace_back();
            property.Position = Where(start);
            property.Name = std::string(ReadBytes(length));
            property.Value = ReadValue(ReadByte());
        }
    }

    TFormValue ReadValue(std::uint8_t Type)
    {
        TFormValue value;
        value.Position = Where(FPosition - 1);
        value.Type = static_cast<TValueType>(Type);
        switch (Type) {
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
            value.Int = ReadInteger(value.Type);
            break;
        case vaCurrency:
            value.Int = ReadLittleEndian<std::int64_t>();
            break;
        case vaExtended:
            value.Bytes = ReadBytes(10);
            break;
        case vaSingle:
            value.Bytes = ReadBytes(4);
            break;
        case vaDate:
            value.Bytes = ReadBytes(8);
            break;
        case vaString:
        case vaIdent:
            value.Bytes = ReadShortString();
            break;
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            value.Bytes = ReadBytes(ReadLittleEndian<std::uint32_t>());
            break;
        case vaWString:
        case vaUString: {
            const std::uint32_t count = ReadLittleEndian<std::uint32_t>();
            if (count > (FData.size() - FPosition) / 2)
                Fail(FPosition, "Unexpected end of stream: " + std::to_string(count) + " UTF-16 units expected");
            value.Wide.resize(count);
            std::memcpy(value.Wide.data(), ReadBytes(std::size_t{count} * 2).data(), std::size_t{count} * 2);
            break;
        }
        case vaSet:
            for (std::string element = ReadShortString(); !element.empty(); element = ReadShortString())
                value.Elements.push_back(std::move(element));
            break;
        case vaList:
            Nest();
            for (std::uint8_t type = ReadByte(); type != vaNull; type = ReadByte())
                value.Items.push_back(ReadValue(type));
            --FDepth;
            break;
        case vaCollection:
            Nest();
            for (std::uint8_t type = ReadByte(); type != vaNull; type = ReadByte()) {
                TFormCollectionItem& item = value.Collection.emplace_back();
                item.Position = Where(FPosition - 1);
                if (IsSmallInteger(type)) {
                    item.OrderType = static_cast<TValueType>(type);
                    item.Order = ReadInteger(item.OrderType);
                    type = ReadByte();
                }
                if (type != vaList)
                    Fail(FPosition - 1, "Invalid collection item: " + ValueTypeName(static_cast<TValueType>(type)) +
                                            " where vaList was expected");
                item.Properties = ReadProperties();
            }
            --FDepth;
            break;
        default:
            Fail(FPosition - 1, "Invalid value type " + std::to_string(Type));
        }
        return value;
    }

    void Nest()
    {
        if (++FDepth > MaxFormNesting)
            Fail(FPosition - 1, "Values nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }

    std::string_view FData;
    std::uint64_t FBase;
    const std::string& FSourceName;
    std::size_t FPosition = 0;
    int FDepth = 0;
};

class TBinaryFormWriter {
public:
    std::string Write(const TFormObject& Root)
    {
        FOut.assign(FilerSignature);
        WriteObject(Root, "", 1);
        return std::move(FOut);
    }

private:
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
            if (property.Name.empty())
                Fail(Where, "a property without a name");
            ShortString(property.Name, where);
            WriteValue(property.Value, where, false);
        }
        Byte(0);
    }

    void WriteValue(const TFormValue& Value, const std::string& Where, bool InList)
    {
        if (Value.Type == vaNull && InList)
            Fail(Where, "a null value inside a list");
        Byte(Value.Type);
        const auto needBytes = [&](std::size_t Count) {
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
            LittleEndian(static_cast<std::uint32_t>(Value.Wide.size()));
            for (char16_t unit : Value.Wide)
                LittleEndian(static_cast<std::uint16_t>(unit));
            break;
        case vaSet:
            for (const std::string& element : Value.Elements) {
                if (element.empty())
                    Fail(Where, "an empty set element");
                ShortString(element, Where);
            }
            Byte(0);
            break;
        case vaList:
            FNesting.EnterValue(Where);
            for (const TFormValue& item : Value.Items)
                WriteValue(item, Where, true);
            Byte(vaNull);
            FNesting.LeaveValue();
            break;
        case vaCollection:
            FNesting.EnterValue(Where);
            for (const TFormCollectionItem& item : Value.Collection) {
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
    TWriteNesting FNesting{Fail};
};

} // namespace

TFormObject ReadBinaryForm(TStream& Stream, const std::string& SourceName)
{
    const std::uint64_t start = Stream.Position();
    const std::string data = Stream.ReadRest();
    TBinaryFormParser parser(data, start, SourceName);
    TFormObject root = parser.ReadForm();
    Stream.SetPosition(start + parser.Consumed());
    return root;
}

void WriteBinaryForm(TStream& Stream, const TFormObject& Root)
{
    Stream.WriteBuffer(TBinaryFormWriter().Write(Root));
}

} // namespace rtl
