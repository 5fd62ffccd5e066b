#include <Pml/Cursor.h>
#include <Pml/Interception.h>
#include <Pml/LookupIndex.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>

#include "TextLines.h"
#include "TranslatorChain.h"

#include <rtl/Application.h>
#include <rtl/Files.h>
#include <rtl/Reclamation.h>
#include <rtl/SysUtils.h>
#include <rtl/ToolServices.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Pml {

PResComponent ResComponentList = nullptr;

TPhrasemill::TPhrasemill(rtl::TComponent* AOwner) : rtl::TComponent(AOwner)
{
    InitializeUnit();
    FTable.SetListener(this);
    // Nothing below throws. The table is empty, so the published chain of
    // lookup tables does not change.
    FResComponent.Translator = this;
    FResComponent.Next = ResComponentList;
    ResComponentList = &FResComponent;
    // A translator on a form open in a designer leaves the module's string
    // loads alone; any other one makes sure they pass through the list.
    if (!HasState(rtl::csDesigning))
        HookLoadString(false);
}

TPhrasemill::~TPhrasemill()
{
    if (ResComponentList == &FResComponent) {
        ResComponentList = FResComponent.Next;
    } else {
        for (PResComponent node = ResComponentList; node != nullptr; node = node->Next) {
            if (node->Next == &FResComponent) {
                node->Next = FResComponent.Next;
                break;
            }
        }
    }
    if (ResComponentList == nullptr)
        HookLoadString(true);
    // Loads that begin from now on do not see this translator's table; the
    // members retire the table and the texts as they go.
    PublishTranslatorChain();
}

void TPhrasemill::LookupTableReplaced()
{
    PublishTranslatorChain();
}

const TLookupTable* TPhrasemill::LookupTable() const
{
    return FTable.LookupTable();
}

void TPhrasemill::SetTranslations(const rtl::TStrings* Value)
{
    FTable.Translations().Assign(Value);
}

void TPhrasemill::SetResStrings(const rtl::TStrings* Value)
{
    FTable.Originals().Assign(Value);
}

void TPhrasemill::SetTranslation(std::string_view Original, std::string_view Translation)
{
    FTable.SetTranslation(Original, Translation);
}

bool TPhrasemill::RemoveTranslation(std::string_view Original)
{
    return FTable.RemoveTranslation(Original);
}

bool TPhrasemill::TranslateBuffer(char* Buffer, int& Len, int Capacity)
{
    if (!Translate() || !GlobalTranslation.load(std::memory_order_relaxed) || Buffer == nullptr)
        return false;
    const int length = FTable.Translate(std::string_view(Buffer, std::strlen(Buffer)), Buffer, Capacity);
    if (length < 0)
        return false;
    Len = length;
    return true;
}

// ============================================================ properties file
// GetAppDir, SaveTo and LoadFrom: where a properties file named without a
// directory lives, and the file access around the save and load of its text
// (PropertiesFile.h, PropertiesFileSave.cpp, PropertiesFileLoad.cpp).

std::string TPhrasemill::GetAppDir() const
{
    if (HasState(rtl::csDesigning))
        return rtl::ToolServices != nullptr ? rtl::ExtractFilePath(rtl::ToolServices->GetProjectName()) : std::string();
    return rtl::Application != nullptr ? rtl::ExtractFilePath(rtl::Application->ExeName()) : std::string();
}

void TPhrasemill::SaveTo(const std::string& FileName)
{
    const TBusyCursor busy;
    SavePropertiesFile(FTable, PropertiesOwnerName(*this), FileName);
}

bool TPhrasemill::LoadFrom(const std::string& FileName, TLoadReport* Report)
{
    // A missing file is told before the owner's name is needed.
    if (!rtl::FileExists(FileName))
        return false;
    return LoadPropertiesFile(FTable, PropertiesOwnerName(*this), FileName, Report);
}

} // namespace Pml
