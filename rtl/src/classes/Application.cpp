#include <rtl/Application.h>

#include <rtl/ClassRegistry.h>
#include <rtl/ModuleFiles.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <utility>
#include <vector>

namespace rtl {

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

const TClassInfo& TApplication::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TApplication, TComponent>("TApplication");
    return Info;
}

std::string TApplication::ExeName() const
{
    return ModuleFileName(nullptr);
}

std::string TApplication::Title() const
{
    return FTitle.empty() ? ExtractFileName(ExeName()) : FTitle;
}

TApplication* Application = nullptr;

namespace {

// Calls Proc for each component Container owns when it is the root being
// written.
void GetOwnedChildren(TComponent& Container, const TGetChildProc& Proc, const TComponent* Root)
{
    if (Root != &Container)
        return;
    // A copy: Proc may be a writer that must not see the list change under it.
    std::vector<TComponent*> owned;
    for (int i = 0; i < Container.ComponentCount(); ++i)
        owned.push_back(Container.Components(i));
    for (TComponent* component : owned)
        Proc(component);
}

} // namespace

const TClassInfo& TDataModule::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TDataModule, TComponent>("TDataModule");
    return Info;
}

void TDataModule::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TComponent::GetChildren(Proc, Root);
    GetOwnedChildren(*this, Proc, Root);
}

const TClassInfo& TForm::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TForm, TComponent>("TForm");
    return Info;
}

void TForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TComponent::GetChildren(Proc, Root);
    GetOwnedChildren(*this, Proc, Root);
}

namespace {

// Ties the application object to the load and unload of the run time.
struct TApplicationLifetime {
    TApplicationLifetime() { Application = new TApplication(nullptr); }
    ~TApplicationLifetime() { delete std::exchange(Application, nullptr); }
    TApplicationLifetime(const TApplicationLifetime&) = delete;
    TApplicationLifetime& operator=(const TApplicationLifetime&) = delete;
};

TApplicationLifetime ApplicationLifetime;

// Form files name these classes without the application registering them.
TClassRegistration FormRegistration(TForm::StaticClassInfo());
TClassRegistration DataModuleRegistration(TDataModule::StaticClassInfo());

} // namespace

} // namespace rtl
