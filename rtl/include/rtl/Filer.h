// The component stream for live components: TReader fills components from
// a form, TWriter turns components into one. TReader reads through an
// object reader (ObjectReader.h), which gives it the elements of a stream in
// either kind of form file, or of a form model (FormTree.h), one by one;
// TWriter builds the model and writes it in either kind. A class takes part through its published properties
// (TypInfo.h), written in declaration order when stored and not at their default, and through DefineProperties, which
// adds stream properties of its own with TFiler::DefineProperty; a component's children follow its properties.
#pragma once

#include <rtl/FormTree.h>
#include <rtl/ObjectReader.h>
#include <rtl/Modules.h>
#include <rtl/Streams.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TCollection;
class TComponent;
class TPersistent;
class TReader;
class TWriter;
struct TPropInfo;
struct TTypeInfo;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler {
public:
    TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;
    virtual ~TFiler() = default;

    // A stream property beside the published ones. The reader calls
    // ReadData when the form holds a property of that name (compared
    // without case); the writer calls WriteData when HasData. Each reads or
    // writes exactly one value (which may be a list).
    virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // A stream property whose value is binary data, handed over as a stream.
    virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

    // The component at the root of the form being read or written.
    TComponent* Root() const { return FRoot; }

protected:
    TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
public:
    // Reads the form at Stream's position: binary when it starts with the
    // signature TPF0, text otherwise. SourceName names it in messages. The
    // form is read as the calls below go, element by element, straight into
    // the components; Stream must stay alive until they are done, and is
    // left right after the form.
    explicit TReader(TStream& Stream, std::string SourceName = {});
    // Reads from a form in memory, which must outlive the reader.
    explicit TReader(const TFormObject& Form, std::string SourceName = {});
    ~TReader() override;

    // Reads the whole form. With Root null the root is constructed by its
    // registered class (FindClass), owned by AOwner; otherwise Root is
    // filled. A root with an owner takes the form's name, or Name_1, Name_2
    // ... when a sibling has it. The components the form holds are
    // constructed by their registered classes, owned by the root (an
    // inherited one is looked up there instead).
    //
    // Each component carries csLoading from its construction (the root from
    // the start) until its Loaded, and csReading while its properties are
    // read. Once the whole form is read and component references are
    // resolved, Loaded runs for every component: the root first, then each
    // component after the components it holds.
    //
    // Throws EClassNotFound for a class not registered, EReadError for
    // anything else the form gets wrong, both naming the place in the
    // form: the first fault in the order the form stores its elements. A
    // root the reader constructed is freed then, with all it holds; a given
    // root keeps the components read before the failure.
    TComponent* ReadRootComponent(TComponent* Root = nullptr, TComponent* AOwner = nullptr);

    // Reads the form's own properties, not its children, into Instance: how
    // a tool gets one component of a form file into a live object. Events
    // and component references are looked up in LookupRoot (null: the
    // instance's owner). Sets csLoading and csReading meanwhile, then calls
    // Loaded.
    void ReadComponentProperties(TComponent* Instance, TComponent* LookupRoot = nullptr);

    // Properties that an object does not have are skipped; with this set
    // false they fail with EReadError "... Unknown property X".
    void SetIgnoreUnknownProperties(bool Value) { FIgnoreUnknownProperties = Value; }
    // The module whose registered classes construct the components (see
    // GetClass); by default whichever registered a class last.
    void SetClassModule(HINSTANCE Module) { FClassModule = Module; }
    // A form file holds one form and nothing after it: with this set, data
    // after the form is an EReadError ("Data after the end of the form"),
    // raised before any component's Loaded.
    void SetStreamHoldsOneForm(bool Value) { FStreamHoldsOneForm = Value; }

    // --- values, for DefineProperty handlers ---
    // The type of the next value; vaNull at the end of a list.
    TValueType NextValue() const;
    bool EndOfList() const;
    // Consumes the next value and returns its type: a list is entered (its
    // items follow, then its end), anything else is consumed whole. At the
    // end of a list it leaves the list and returns vaNull.
    TValueType ReadValue();
    // Consumes the next value whole, whatever its type, building nothing.
    void SkipValue();
    // The next value as the form holds it, consumed whole; valid until the
    // next call.
    const TFormValue& ReadFormValue();

    void ReadListBegin();
    void ReadListEnd();
    // Byte strings as they are; UTF-16 strings as UTF-8.
    std::string ReadString();
    // The same without a copy: valid until the next read. A list of many
    // strings reads each into its place this way.
    std::string_view ReadStringView();
    // vaInt8, vaInt16, vaInt32 (or a vaInt64 within 32 bits).
    int ReadInteger();
    std::int64_t ReadInt64();
    bool ReadBoolean();
    // An identifier; nil, False, True and Null by those names.
    std::string ReadIdent();
    // Floats of any kind, and integers.
    long double ReadFloat();
    float ReadSingle();
    double ReadDate();
    // Ten-thousandths.
    std::int64_t ReadCurrency();
    // A set as a bit mask over SetType.Names (or an integer).
    std::uint64_t ReadSet(const TTypeInfo& SetType);
    // Replaces Collection's items with the collection value's.
    void ReadCollection(TCollection* Collection);
    std::string ReadBinary();

    // Throws EReadError "<where>: Message", where is the place in the form
    // of the value read last: "form.txt:12" or "form.bin: offset 57".
    [[noreturn]] void Error(const std::string& Message) const;

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    // The values being read: a property's one value, or a list entered
    // through ReadValue.
    struct TFrame {
        bool IsList;
        bool Taken; // a property's value: read
    };
    struct TFixup {
        TPersistent* Instance;
        const TPropInfo* Property;
        std::string Reference;
        std::string PropertyPath; // for messages, as FPropertyPath was
        TSourcePosition Position; // of the reference
    };

    // True while the frame being read holds another value.
    bool HasValue() const;
    // Makes the next value the one being read (errors name its place) and
    // returns its type; the caller consumes it through FDriver.
    TValueType Take();
    [[noreturn]] void ErrorAt(const TSourcePosition& Position, const std::string& Message) const;
    // "<Expected> expected, <the next value's type> found".
    [[noreturn]] void ValueError(const std::string& Expected) const;
    [[noreturn]] void TypeError(const std::string& Expected, TValueType Found, const TSourcePosition& Position) const;
    [[noreturn]] void PropertyError(const std::string& Message) const;

    void ReadData(TComponent* Instance);
    TComponent* ReadComponent(const TComponentHeader& Node);
    void ReadProperties(TPersistent* Instance, const std::string& Context);
    void ReadProperty(TPersistent* Instance, const std::string& Name, const TSourcePosition& Position,
                      const std::string& Context);
    void ReadPropValue(TPersistent* Instance, const TPropInfo& Property);
    // The form has been read: checks what may follow and leaves the stream
    // after it.
    void EndOfForm();
    void ResolveFixups();
    std::string ComponentPath(const TComponent* Component) const;

    std::string FSourceName;
    std::string FBytes; // the form's bytes, when read from a stream
    TStream* FStream = nullptr;
    std::uint64_t FStreamStart = 0;
    std::unique_ptr<TObjectReader> FDriver;
    bool FIgnoreUnknownProperties = true;
    bool FStreamHoldsOneForm = false;
    HINSTANCE FClassModule = nullptr;
    TComponent* FLookupRoot = nullptr;
    std::vector<TFrame> FFrames;
    TSourcePosition FPosition;
    TFormValue FValue;         // ReadFormValue's
    std::string FPropName;     // the defined property being looked for
    std::string FPropertyPath; // "Form1.Phrasemill1.Locale", for messages
    bool FPropertyHandled = false;
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;
    int FNesting = 0; // components open in ReadComponent
};

class TWriter : public TFiler {
public:
    // Writes the form to Stream in Format once WriteRootComponent has
    // built it.
    explicit TWriter(TStream& Stream, TFormFormat Format = TFormFormat::Binary);
    // Builds the form in Form instead.
    explicit TWriter(TFormObject& Form);
    ~TWriter() override;

    // Writes Root: its class name, name, properties and children
    // (GetChildren), with csWriting set on each component meanwhile.
    void WriteRootComponent(TComponent* Root);

    // Replaces the form's properties with Instance's, keeping its header
    // and children: how a tool writes one live component back into a form.
    // Event names and component references are relative to LookupRoot
    // (null: the instance's owner).
    void WriteComponentProperties(TComponent* Instance, TComponent* LookupRoot = nullptr);

    // --- values, for DefineProperty handlers ---
    void WriteListBegin();
    void WriteListEnd();
    // vaString up to 255 bytes, vaLString beyond.
    void WriteString(std::string_view Value);
    // The smallest integer type that holds Value.
    void WriteInteger(std::int64_t Value);
    void WriteBoolean(bool Value);
    // nil, False, True and Null (outside lists) become their own types.
    void WriteIdent(std::string_view Ident);
    void WriteFloat(long double Value);
    void WriteSingle(float Value);
    void WriteDate(double Value);
    void WriteCurrency(std::int64_t TenThousandths);
    void WriteSet(std::uint64_t Value, const TTypeInfo& SetType);
    void WriteCollection(const TCollection* Collection);
    void WriteBinary(std::string_view Data);
    void WriteFormValue(TFormValue Value);

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    struct TTarget {
        std::vector<TFormValue>* Values;
        bool IsList;
    };

    std::vector<TFormValue>& Target();
    TFormObject WriteComponent(TComponent* Component);
    void WriteProperties(const TPersistent* Instance);
    void WriteProperty(const TPersistent* Instance, const TPropInfo& Property);
    // Adds a property of that name (after the current path) whose value
    // Write adds, checking that it adds exactly one.
    void AddProperty(const std::string& Name, const std::function<void()>& Write);
    std::string ReferenceName(const TComponent* Component) const;

    TStream* FStream = nullptr;
    TFormFormat FFormat = TFormFormat::Binary;
    TFormObject* FForm = nullptr;
    TComponent* FLookupRoot = nullptr;
    std::vector<TFormProperty>* FProperties = nullptr;
    std::string FPropPath;
    std::vector<TTarget> FTargets;
    // The defined properties of the component whose properties are written
    // (whether they had data or not), so that WriteComponentProperties can
    // tell the form's own unknown properties from them.
    std::vector<std::string> FDefinedNames;
    int FNesting = 0; // components open in WriteComponent
};

} // namespace rtl
