#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Pml {

PResComponent ResComponentList = nullptr;

TPhrasemill::TPhrasemill(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner)
{
    InitializeUnit();
    auto resStrings = std::make_unique<TSortList>();
    auto translations = std::make_unique<rtl::TStringList>();
    FResStrings = resStrings.release();
    FTranslations = translations.release();
    FResComponent.Translator = this;
    FResComponent.Next = ResComponentList;
    ResComponentList = &FResComponent;
    // A translator on a form open in a designer leaves the module's string
    // loads alone; any other one makes sure they pass through the list.
    if (!HasState(rtl::csDesigning) && OrgLoadString == nullptr)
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
    delete FResStrings;
    delete FTranslations;
}

void TPhrasemill::SetTranslations(const rtl::TStrings* Value)
{
    FTranslations->Assign(Value);
}

void TPhrasemill::SetResStrings(const rtl::TStrings* Value)
{
    FResStrings->Assign(Value);
}

void TPhrasemill::SetTranslation(std::string_view Original, std::string_view Translation)
{
    int index = -1;
    if (FResStrings->SortFind(Original, index)) {
        const auto k = static_cast<int>(rtl::ObjectToInt(FResStrings->ObjectAt(index)));
        FTranslations->Put(k, Translation);
    } else {
        const int k = FTranslations->Add(Translation);
        FResStrings->InsertObject(index, Original, rtl::IntToObject(k));
    }
}

bool TPhrasemill::RemoveTranslation(std::string_view Original)
{
    int index = -1;
    if (!FResStrings->SortFind(Original, index))
        return false;
    FResStrings->Delete(index);
    // Compact: one translation per original, in the order of the originals;
    // the removed original's translation and unreferenced items go.
    rtl::TStringList compacted;
    compacted.SetCapacity(FResStrings->Count());
    for (int i = 0; i < FResStrings->Count(); ++i) {
        const auto k = static_cast<int>(rtl::ObjectToInt(FResStrings->ObjectAt(i)));
        const int position = compacted.Add(FTranslations->StringView(k));
        FResStrings->PutObject(i, rtl::IntToObject(position));
    }
    FTranslations->Assign(compacted);
    return true;
}

bool TPhrasemill::TranslateBuffer(char* Buffer, int& Len, int Capacity)
{
    if (!FTranslate || !GlobalTranslation)
        return false;
    // Object mode: the original's slot, the index of its translation.
    int k = 0;
    if (!FResStrings->SortFind(std::string_view(Buffer, std::strlen(Buffer)), k))
        return false;
    const std::string_view translation = FTranslations->StringView(k);
    if (translation.empty() || Capacity < 1)
        return false;
    // A translation longer than the caller's buffer is cut, as LoadStringA
    // cuts strings: Capacity - 1 bytes and the zero byte.
    const std::size_t length = std::min(translation.size(), static_cast<std::size_t>(Capacity) - 1);
    std::memcpy(Buffer, translation.data(), length);
    Buffer[length] = '\0';
    Len = static_cast<int>(length);
    return true;
}

std::string_view TPhrasemill::TranslationOf(std::string_view Original) const
{
    int index = -1;
    if (!FResStrings->SortFind(Original, index))
        return {};
    return FTranslations->StringView(static_cast<int>(rtl::ObjectToInt(FResStrings->ObjectAt(index))));
}

} // namespace Pml
