#include "OpenForm.h"

#include <rtl/ClassRegistry.h>
#include <rtl/Filer.h>
#include <rtl/FormFiles.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <algorithm>

namespace Designer {

TOpenForm::TOpenForm(const std::string& FileName) : FFileName(FileName)
{
    const rtl::TFormFile form = rtl::ReadFormFile(FileName);
    FFormat = form.Format;
    FRoot = std::make_unique<TDesignRoot>(rtl::Application, form.Root.ClassName);
    // Designing before anything is read, so every component is constructed
    // designing: translators then leave the host's string loads alone.
    FRoot->SetDesigning(true);
    rtl::TReader reader(form.Root, FileName);
    reader.SetIgnoreUnknownProperties(false);
    reader.ReadRootComponent(FRoot.get());
}

TOpenForm::~TOpenForm() = default;

void TOpenForm::Modified()
{
    FModified = true;
    // A copy: a listener may add another.
    const auto listeners = FListeners;
    for (const auto& listener : listeners)
        listener();
}

bool TOpenForm::IsDataModule() const
{
    if (const rtl::TClassInfo* info = rtl::GetClass(FRoot->ClassName()))
        return info->InheritsFrom(rtl::TDataModule::StaticClassInfo());
    return FRoot->ClassName().find("DataModule") != std::string::npos;
}

void TOpenForm::Save()
{
    rtl::WriteComponentResFile(FFileName, FRoot.get(), FFormat);
    FModified = false;
    const auto listeners = FListeners;
    for (const auto& listener : listeners)
        listener();
}

rtl::TComponent* TOpenForm::AddComponent(const rtl::TClassInfo& Class, std::uint32_t DesignInfo)
{
    if (!Class.CanCreate())
        throw rtl::EComponentError("A " + Class.ClassName() + " cannot be placed on a form");
    const std::string base =
        Class.ClassName().size() > 1 && (Class.ClassName()[0] == 'T' || Class.ClassName()[0] == 't')
            ? Class.ClassName().substr(1)
            : Class.ClassName();
    std::string name;
    for (int number = 1;; ++number) {
        name = base + rtl::IntToStr(number);
        if (FRoot->FindComponent(name) == nullptr)
            break;
    }
    // Constructed by the designing root, so it is designing from its
    // constructor on.
    std::unique_ptr<rtl::TComponent> component(Class.Create(FRoot.get()));
    component->SetName(name);
    component->SetDesignInfo(DesignInfo);
    rtl::TComponent* added = component.release();
    Modified();
    return added;
}

void TOpenForm::DeleteComponents(const std::vector<rtl::TComponent*>& Components)
{
    if (Components.empty())
        return;
    for (rtl::TComponent* component : Components) {
        // Only components still on this form; one freed with another is gone.
        bool present = false;
        for (int i = 0; i < FRoot->ComponentCount() && !present; ++i)
            present = FRoot->Components(i) == component;
        if (present)
            delete component;
    }
    Modified();
}

} // namespace Designer
