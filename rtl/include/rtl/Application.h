// The application object and the containers it owns (forms and data
// modules). There is no window system here: a form is a component that owns
// the components placed on it.
#pragma once

#include <rtl/Component.h>

#include <string>

namespace rtl {

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    std::string ClassName() const override { return "TApplication"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // The full path of the running program (from /proc/self/exe).
    std::string ExeName() const;
    // Its title; defaults to the file name of ExeName.
    std::string Title() const;
    void SetTitle(const std::string& Value) { FTitle = Value; }

private:
    std::string FTitle;
};

// The process's application object. It exists from the load of the run time
// to its unload, and frees the forms and data modules it still owns then.
// Applications free their forms earlier with Application->DestroyComponents().
extern TApplication* Application;

// A non-visual container of components, owned by Application. Form files
// (FormFiles.h) store it with the components it owns.
class TDataModule : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TDataModule"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // Written as the root of a form, it writes the components it owns.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

// A form as far as the platform layer knows it: a container of components,
// owned by Application. Visual forms live in the GUI layers above.
class TForm : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TForm"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    // Written as the root of a form, it writes the components it owns.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

} // namespace rtl
