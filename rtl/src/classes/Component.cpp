#include <rtl/Component.h>

#include <rtl/Filer.h>
#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include "classes/Identifiers.h"

#include <algorithm>

namespace rtl {

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

// csDestroying reaches this component only once the derived destructors have
// run; the owned components have it, and see it on their owner, in all of
// theirs.
TComponent::~TComponent()
{
    SetState(csDestroying, true);
    // Those that asked hear of it first, while the components this one owns
    // still exist; each request leaves both lists before its notification,
    // so a Notification that asks or withdraws again finds them consistent.
    while (!FFreeNotifies.empty()) {
        TComponent* listener = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        std::erase(listener->FFreeNotifyTargets, this);
        listener->Notification(this, TOperation::opRemove);
    }
    for (TComponent* target : FFreeNotifyTargets)
        std::erase(target->FFreeNotifies, this);
    FFreeNotifyTargets.clear();
    DestroyComponents();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& NewName)
{
    if (NewName == FName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    // A change of case alone renames the component to itself.
    if (FOwner != nullptr && !NewName.empty() && !SameText(NewName, FName) && FOwner->FindComponent(NewName) != nullptr)
        throw EComponentError("A component named " + NewName + " already exists");
    FName = NewName;
}

TComponent* TComponent::Components(int Index) const
{
    if (static_cast<unsigned>(Index) >= FComponents.size())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FComponents[static_cast<std::size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    if (AName.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName, AName))
            return component;
    return nullptr;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    SetState(csDesigning, Value);
    if (SetChildren)
        for (TComponent* component : FComponents)
            component->SetDesigning(Value, true);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent->FOwner == this)
        return;
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    if (AComponent->FOwner != nullptr)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (HasState(csDesigning))
        AComponent->SetDesigning(true);
    // A constructor inserts its component; if a Notification fails, the
    // construction fails, and the owner must not keep the component.
    try {
        Notification(AComponent, TOperation::opInsert);
    } catch (...) {
        FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
        AComponent->FOwner = nullptr;
        throw;
    }
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent->FOwner != this)
        return;
    // An owner that frees everything it holds has nobody left to tell.
    if (!HasState(csDestroying))
        Notification(AComponent, TOperation::opRemove);
    if (HasState(csDesigning))
        AComponent->SetDesigning(false);
    FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // Each component is marked destroying, with all it owns, before any of
    // its destructors runs. It leaves the list before it is freed, so its
    // destructor finds no owner to remove itself from, and a destructor that
    // frees a sibling leaves the list consistent.
    const auto markDestroying = [](TComponent* Component, const auto& Self) -> void {
        Component->SetState(csDestroying, true);
        for (TComponent* owned : Component->FComponents)
            Self(owned, Self);
    };
    while (!FComponents.empty()) {
        TComponent* component = FComponents.back();
        FComponents.pop_back();
        component->FOwner = nullptr;
        markDestroying(component, markDestroying);
        delete component;
    }
}

void TComponent::Loaded()
{
    SetState(csLoading, false);
}

void TComponent::SetLoading(bool Value)
{
    SetState(csLoading, Value);
    for (TComponent* component : FComponents)
        component->SetLoading(Value);
}

const TClassInfo& TComponent::StaticClassInfo()
{
    static const TClassInfo Info =
        DescribeClass<TComponent, TPersistent>("TComponent", [](TPublishedProperties<TComponent>& Properties) {
            Properties.String("Name", &TComponent::Name, &TComponent::SetName).StoredNever();
            Properties.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).SetDefault(0);
        });
    return Info;
}

void TComponent::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    // Left and Top are 16-bit halves of DesignInfo, stored as the unsigned
    // words they are.
    const std::uint32_t left = FDesignInfo & 0xFFFFu;
    const std::uint32_t top = FDesignInfo >> 16;
    Filer->DefineProperty(
        "Left",
        [this](TReader* Reader) {
            FDesignInfo = (FDesignInfo & 0xFFFF0000u) | static_cast<std::uint16_t>(Reader->ReadInteger());
        },
        [left](TWriter* Writer) { Writer->WriteInteger(left); }, left != 0);
    Filer->DefineProperty(
        "Top",
        [this](TReader* Reader) {
            FDesignInfo = (FDesignInfo & 0xFFFFu) |
                          static_cast<std::uint32_t>(static_cast<std::uint16_t>(Reader->ReadInteger())) << 16;
        },
        [top](TWriter* Writer) { Writer->WriteInteger(top); }, top != 0);
}

void TComponent::GetChildren(const TGetChildProc& /*Proc*/, TComponent* /*Root*/) {}

const std::any* TComponent::MethodAddress(std::string_view Name) const
{
    for (const auto& [name, code] : FMethods)
        if (SameText(name, std::string(Name)))
            return &code;
    return nullptr;
}

void TComponent::PublishMethodValue(std::string Name, std::any Code)
{
    for (auto& [name, code] : FMethods)
        if (SameText(name, Name)) {
            code = std::move(Code);
            return;
        }
    FMethods.emplace_back(std::move(Name), std::move(Code));
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (AComponent == nullptr)
        return;
    if (Operation == TOperation::opRemove && AComponent != this) {
        RemoveFreeNotification(AComponent);
        for (const TPropInfo* property : ClassInfo()->Properties()) {
            if (property->Type.Kind != TTypeKind::Class || !property->GetObject || !property->SetObject)
                continue;
            if (property->GetObject(*this) == AComponent)
                property->SetObject(*this, nullptr);
        }
    }
    // The components this one owns hear of it too. The walk goes by index
    // over the live list, so a Notification that frees or inserts
    // components cannot make it call a freed one, and it allocates nothing.
    for (std::size_t i = 0; i < FComponents.size(); ++i)
        if (FComponents[i] != AComponent)
            FComponents[i]->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent == this)
        return;
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) !=
        AComponent->FFreeNotifies.end())
        return;
    AComponent->FFreeNotifies.push_back(this);
    FFreeNotifyTargets.push_back(AComponent);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr)
        return;
    std::erase(AComponent->FFreeNotifies, this);
    std::erase(FFreeNotifyTargets, AComponent);
}

std::vector<std::string> TComponent::MethodNames() const
{
    std::vector<std::string> names;
    names.reserve(FMethods.size());
    for (const auto& method : FMethods)
        names.push_back(method.first);
    return names;
}

void TComponent::SetState(TComponentStateFlag Flag, bool Value)
{
    if (Value)
        FComponentState |= Flag;
    else
        FComponentState &= ~static_cast<TComponentState>(Flag);
}

} // namespace rtl
