// One form or data module open in the designer: its live components, read
// from the form file with csDesigning set, and the file it is saved to. It
// is the form designer its editors talk to: Modified marks it changed.
#pragma once

#include <PmlDesign/DesignIntf.h>

#include <rtl/Application.h>
#include <rtl/FormTree.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Designer {

// The root of a form being designed. It takes the class name the form file
// gives (TMainForm, TDataModule1), which no module registers, and writes the
// components it owns, as forms and data modules do.
class TDesignRoot : public rtl::TForm {
public:
    TDesignRoot(rtl::TComponent* AOwner, std::string AClassName) : rtl::TForm(AOwner), FClassName(std::move(AClassName))
    {
    }
    std::string ClassName() const override { return FClassName; }

private:
    std::string FClassName;
};

class TOpenForm : public PmlDesign::TFormDesigner {
public:
    // Reads FileName (either kind) into a new designing root owned by
    // Application. A property the component does not have, or a class no
    // package registered, refuses the form (rtl::EReadError,
    // rtl::EClassNotFound with file and line), since saving would lose it.
    explicit TOpenForm(const std::string& FileName);
    ~TOpenForm() override;
    TOpenForm(const TOpenForm&) = delete;
    TOpenForm& operator=(const TOpenForm&) = delete;

    rtl::TComponent* Root() const override { return FRoot.get(); }
    // Marks the form changed and tells the listeners.
    void Modified() override;

    const std::string& FileName() const { return FFileName; }
    rtl::TFormFormat Format() const { return FFormat; }
    bool IsModified() const { return FModified; }
    // True for a data module (by its class name), false for a form.
    bool IsDataModule() const;

    // Writes the form file in its own kind (atomically); translators with a
    // FileName rewrite their properties file through the stream. Clears the
    // changed mark.
    void Save();

    // A new component of Class, owned by the root, named after its class
    // (TPhrasemill -> Phrasemill1, Phrasemill2, ...), placed at DesignInfo.
    // Marks the form changed.
    rtl::TComponent* AddComponent(const rtl::TClassInfo& Class, std::uint32_t DesignInfo = 0);
    // Frees the components (their references elsewhere on the form are
    // cleared by the notifications) and marks the form changed.
    void DeleteComponents(const std::vector<rtl::TComponent*>& Components);

    // Called after every Modified.
    void AddModifiedListener(std::function<void()> Listener) { FListeners.push_back(std::move(Listener)); }

private:
    std::string FFileName;
    rtl::TFormFormat FFormat = rtl::TFormFormat::Text;
    std::unique_ptr<TDesignRoot> FRoot;
    bool FModified = false;
    std::vector<std::function<void()>> FListeners;
};

} // namespace Designer
