#include <rtl/Object.h>

#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

namespace rtl {

std::string TObject::ClassName() const
{
    return ClassInfo()->ClassName();
}

const TClassInfo& TObject::StaticClassInfo()
{
    static const TClassInfo Info("TObject", nullptr, {});
    return Info;
}

const TClassInfo& TPersistent::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TPersistent, TObject>("TPersistent");
    return Info;
}

void TPersistent::Assign(const TPersistent* Source)
{
    if (Source == nullptr)
        throw EConvertError("Cannot assign a nil to a " + ClassName());
    // The source gets the last word: a class that knows how to copy itself
    // into this one overrides AssignTo.
    Source->AssignTo(this);
}

void TPersistent::DefineProperties(TFiler* /*Filer*/) {}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

} // namespace rtl
