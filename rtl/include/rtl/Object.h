// Root classes of the platform's class hierarchy.
#pragma once

#include <string>

namespace rtl {

class TFiler;

// Root of every class of the platform layer. ClassName gives the class's
// name as the form files and the designer know it ("TPhrasemill").
class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// An object that can be assigned from another and that can define extra
// properties for the component stream.
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }

    // Copies Source into this object. The base class throws EConvertError
    // ("Cannot assign a TX to a TY") when the classes do not fit.
    virtual void Assign(const TPersistent* Source);

    // Registers properties that the stream carries beside the published ones.
    virtual void DefineProperties(TFiler* Filer);

protected:
    // Called by Assign of the target when this object is the source.
    virtual void AssignTo(TPersistent* Dest) const;
};

} // namespace rtl
