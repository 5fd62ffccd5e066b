// TComponent: the base of everything that sits on a form. A component has an
// owner that frees it, a name, and the components it owns in the order in
// which they were inserted.
#pragma once

#include <rtl/Object.h>
#include <rtl/StringList.h>

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

// Flags of TComponent::ComponentState.
enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,    // the component is being read from a stream
    csReading = 1u << 1,    // its properties are being read
    csWriting = 1u << 2,    // its properties are being written
    csDestroying = 1u << 3, // it is being destroyed
    csDesigning = 1u << 4,  // it is being edited in a designer
};
using TComponentState = unsigned;

// What Notification tells a component about another one.
enum class TOperation { opInsert, opRemove };

class TComponent;
class TReader;
class TWriter;

using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
public:
    // Constructs the component and inserts it into AOwner's components (at
    // the end). A component whose owner is designing is designing too from
    // its construction on. AOwner may be null.
    explicit TComponent(TComponent* AOwner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    // Frees the owned components (the last inserted first), then removes
    // this component from its owner.
    ~TComponent() override;

    std::string ClassName() const override { return "TComponent"; }
    // Publishes Name (not stored as a property: the stream keeps it in the
    // component's header) and Tag (default 0).
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    TComponent* Owner() const { return FOwner; }

    const std::string& Name() const { return FName; }
    // Throws EComponentError for a name that is not an identifier or that
    // another component of the same owner already has.
    virtual void SetName(const std::string& NewName);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Throws EListError for an index outside 0 .. ComponentCount - 1.
    TComponent* Components(int Index) const;
    // The owned component of that name (names compare without case, as
    // identifiers of the classic platform do), or null.
    TComponent* FindComponent(const std::string& AName) const;

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag Flag) const { return (FComponentState & Flag) != 0; }

    // Marks this component and everything it owns as designing (or not).
    // A designer host calls it on the root of the form it edits.
    void SetDesigning(bool Value, bool SetChildren = true);

    // Moves a component from its owner to this one.
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, the last inserted first.
    void DestroyComponents();

    // Tells this component that AComponent was inserted into or is being
    // removed from its owner's components (sent to the owner and to every
    // component the owner holds), or, for components that asked with
    // FreeNotification, that AComponent is being destroyed. On opRemove the
    // base class clears every published component reference of this
    // component that points at AComponent, so no property is left pointing
    // at a freed component. Overrides call the inherited one.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Asks for an opRemove Notification when AComponent is destroyed, also
    // when it has another owner (a reference across forms). Both sides
    // forget the request when either one is destroyed; asking twice
    // changes nothing.
    void FreeNotification(TComponent* AComponent);
    // Withdraws a request of FreeNotification.
    void RemoveFreeNotification(TComponent* AComponent);

    // The names of the methods this component publishes, in the order they
    // were first published.
    std::vector<std::string> MethodNames() const;

    // Called by the stream reader once the whole form has been read; clears
    // csLoading. Overrides call the inherited one first.
    virtual void Loaded();

    // Set by the stream reader for the component and all it owns while a
    // form is read.
    void SetLoading(bool Value);

    // A number the application keeps with the component.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Where a designer shows a non-visual component on its form: Left in
    // the low 16 bits, Top in the high 16 bits. The stream stores them as
    // the defined properties Left and Top when they are not 0.
    std::uint32_t DesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(std::uint32_t Value) { FDesignInfo = Value; }

    // Defines Left and Top (see DesignInfo).
    void DefineProperties(TFiler* Filer) override;

    // Calls Proc for each component the stream writes as a child of this
    // one when Root is the component being written. A plain component has
    // none; forms and data modules write the components they own.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);

    // Methods that events of the components this one owns can name in a
    // form (OnTranslate = Form1Translate). A root component publishes them,
    // usually in its constructor; a later method of the same name replaces
    // an earlier one.
    template <class Signature>
    void PublishMethod(std::string Name, std::function<Signature> Code)
    {
        PublishMethodValue(std::move(Name), std::any(std::move(Code)));
    }
    // The published method of that name (compared without case), holding a
    // std::function of the method's signature, or null.
    const std::any* MethodAddress(std::string_view Name) const;

protected:
    void SetState(TComponentStateFlag Flag, bool Value);

private:
    friend class TReader;
    friend class TWriter;

    void PublishMethodValue(std::string Name, std::any Code);
    // Sends Notification to the owner and every component it holds.
    void NotifyOwnerAndSiblings(TComponent* AComponent, TOperation Operation);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    TComponentState FComponentState = 0;
    int FTag = 0;
    std::uint32_t FDesignInfo = 0;
    std::vector<std::pair<std::string, std::any>> FMethods;
    // The components that asked to hear of this one's destruction, and
    // those this one asked; each request sits in both lists.
    std::vector<TComponent*> FFreeNotifies;
    std::vector<TComponent*> FFreeNotifyTargets;
};

} // namespace rtl
