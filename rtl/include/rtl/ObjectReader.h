// The drivers of component streaming: a TObjectReader reads one form in one
// encoding (binary, text, or a form tree in memory), element by element in
// the order the form stores them, and builds nothing it is not asked for.
// The reader of live components (TReader, Filer.h) gives the elements their
// meaning; ReadBinaryForm and ReadTextForm build the form tree with it; a
// tool that needs a few properties of one class reads those and skips the
// rest (Pml/FormTables.h).
//
// The caller follows the form's grammar:
//
//   form       ReadRootComponent, the component, EndForm
//   component  NextProperty and a value, until NextProperty says false;
//              then NextComponent and a component, until NextComponent
//              says false (which ends the component)
//   value      NextValue tells its type without consuming it; then the call
//              for that type consumes it:
//                vaInt8 .. vaInt64, vaQWord, vaCurrency   ReadInteger
//                vaExtended, vaSingle, vaDate             ReadFloatBytes
//                vaString, vaLString, vaUTF8String,
//                vaIdent, vaBinary                        ReadBytes
//                vaWString, vaUString                     ReadWide
//                vaNull, vaFalse, vaTrue, vaNil           SkipValue
//                vaSet                                    ReadSet
//                vaList      BeginList, values until NextValue gives
//                            vaNull, EndList
//                vaCollection  BeginCollection; NextItem, then the item's
//                            properties as a component's, until NextItem
//                            says false
//              ReadText takes any string type, ReadValue any value whole
//              into the form model, SkipValue any value whole.
//
// Views the calls return stay valid until the next call. Every error is an
// EReadError naming the place ("form.txt:12: ...", "form.bin: offset 57:
// ..."), raised where the reader meets it, so a damaged form reads up to
// its first fault. Forms nest at most MaxFormNesting levels deep
// (FormTree.h), components and values alike; skipping checks it too.
#pragma once

#include <rtl/FormTree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// A component's header: what comes before its properties.
struct TComponentHeader {
    TFilerFlags Flags = 0;
    // With ffChildPos: the position, and the integer type it was stored
    // with (vaInt8 .. vaInt32).
    TValueType ChildPosType = vaNull;
    std::int64_t ChildPos = 0;
    std::string ClassName;
    std::string Name;
    TSourcePosition Position;
};

// The optional order number of a collection item.
struct TItemHeader {
    TValueType OrderType = vaNull; // vaNull when there is none
    std::int64_t Order = 0;
    TSourcePosition Position;
};

class TObjectReader {
public:
    TObjectReader() = default;
    TObjectReader(const TObjectReader&) = delete;
    TObjectReader& operator=(const TObjectReader&) = delete;
    virtual ~TObjectReader() = default;

    // --- components ---
    virtual void ReadRootComponent(TComponentHeader& Header) = 0;
    // The next property of the component or collection item being read:
    // its name (a dotted path, Translations.Strings) and where it starts.
    // False at the end of the properties.
    virtual bool NextProperty(std::string& Name, TSourcePosition& Position) = 0;
    // The next child of the component being read, after its properties;
    // false at the end of the children, which ends the component.
    virtual bool NextComponent(TComponentHeader& Header) = 0;
    // Skips a component whose header was just read: its properties and its
    // children.
    void SkipComponent();
    // After the root component: a text form must end there. Returns the
    // bytes the form took from the start of the data (0 for a tree).
    virtual std::uint64_t EndForm() = 0;

    // --- values ---
    // The type of the next value; vaNull at the end of a list (and for a
    // Null value outside one). Throws for a value that does not read.
    virtual TValueType NextValue() = 0;
    // Where the next value starts.
    virtual TSourcePosition ValuePosition() = 0;
    virtual std::int64_t ReadInteger() = 0;
    // The stored bytes of a float: 10 (vaExtended), 4 (vaSingle), 8 (vaDate).
    virtual std::string_view ReadFloatBytes() = 0;
    virtual std::string_view ReadBytes() = 0;
    virtual std::u16string_view ReadWide() = 0;
    // Any string type: the bytes as stored, a UTF-16 string in UTF-8 (as
    // TFormValue::Text gives it).
    virtual std::string_view ReadText();
    virtual void ReadSet(std::vector<std::string>& Elements) = 0;
    virtual void BeginList() = 0;
    virtual void EndList() = 0;
    virtual void BeginCollection() = 0;
    // The next item of the collection being read, whose properties follow;
    // false at the end of the collection, which ends it.
    virtual bool NextItem(TItemHeader& Item) = 0;
    // Consumes the next value whole, building nothing.
    virtual void SkipValue() = 0;
    // Reads the next value whole into the model.
    void ReadValue(TFormValue& Value);

    // Throws EReadError "<where>: Message" for the given place.
    [[noreturn]] virtual void Fail(const TSourcePosition& Position, const std::string& Message) const = 0;

protected:
    // Skip a list's items and its end once BeginList consumed its start, a
    // collection's items once BeginCollection did, properties up to their
    // end.
    void SkipListItems();
    void SkipCollectionItems();
    void SkipProperties();

private:
    std::string FText;
};

// A reader of the form that Bytes hold: binary when they start with the
// signature TPF0, text otherwise. Bytes must outlive it; Base is the offset
// of Bytes in the stream (offsets in messages count from the stream's
// start), SourceName names it in messages (and must outlive it too).
std::unique_ptr<TObjectReader> MakeObjectReader(std::string_view Bytes, const std::string& SourceName,
                                                std::uint64_t Base = 0);
std::unique_ptr<TObjectReader> MakeBinaryObjectReader(std::string_view Bytes, const std::string& SourceName,
                                                      std::uint64_t Base = 0);
std::unique_ptr<TObjectReader> MakeTextObjectReader(std::string_view Bytes, const std::string& SourceName);
// A reader of a form tree in memory, which must outlive it; positions are
// those the tree holds.
std::unique_ptr<TObjectReader> MakeTreeObjectReader(const TFormObject& Root, const std::string& SourceName);

// The whole form as a tree, from the start.
TFormObject ReadFormObject(TObjectReader& Reader);

} // namespace rtl
