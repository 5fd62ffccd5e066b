// Root classes of the platform's class hierarchy.
#pragma once

#include <string>

namespace rtl {

class TClassInfo;
class TFiler;

// Root of every class of the platform layer. ClassName gives the class's
// name as the form files and the designer know it ("TPhrasemill").
//
// Every class that publishes properties, or that a form file may name,
// describes itself (TypInfo.h) in a static StaticClassInfo and returns that
// description from ClassInfo:
//   static const TClassInfo& StaticClassInfo();
//   const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }
class TObject {
public:
    virtual ~TObject() = default;
    // By default the name the class's description gives.
    virtual std::string ClassName() const;

    static const TClassInfo& StaticClassInfo();
    // The description of the object's class; never null.
    virtual const TClassInfo* ClassInfo() const { return &StaticClassInfo(); }
};

// An object that can be assigned from another and that can define extra
// properties for the component stream.
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // Copies Source into this object. The base class throws EConvertError
    // ("Cannot assign a TX to a TY") when the classes do not fit.
    virtual void Assign(const TPersistent* Source);

    // Registers properties that the stream carries beside the published
    // ones (TFiler::DefineProperty). Overrides call the inherited one first.
    virtual void DefineProperties(TFiler* Filer);

protected:
    // Called by Assign of the target when this object is the source.
    virtual void AssignTo(TPersistent* Dest) const;
};

} // namespace rtl
