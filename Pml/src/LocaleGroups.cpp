// Locale groups: translators that share a non-zero Locale switch on and off
// together, and at most one locale is on at a time. A group is whatever is
// reachable two levels below Application (its forms and data modules, and
// their components); there is no group object.
#include <Pml/Phrasemill.h>

#include "TranslatorChain.h"

#include <rtl/Application.h>

namespace Pml {

namespace {

// Calls Visit(translator) for every translator owned by Application or by
// one of its components, in component order, until Visit returns false.
// Counts are taken as each loop starts.
template <class Visitor>
void ForEachReachableTranslator(Visitor&& Visit)
{
    if (rtl::Application == nullptr)
        return;
    const int formCount = rtl::Application->ComponentCount();
    for (int i = 0; i < formCount; ++i) {
        const rtl::TComponent* form = rtl::Application->Components(i);
        const int count = form->ComponentCount();
        for (int j = 0; j < count; ++j) {
            if (auto* translator = dynamic_cast<TPhrasemill*>(form->Components(j)))
                if (!Visit(*translator))
                    return;
        }
    }
}

} // namespace

void TPhrasemill::InternalTranslate(bool Value)
{
    if (Value == Translate())
        return;
    FTranslate.store(Value, std::memory_order_relaxed);
    // String loads search the tables of the translators that translate.
    PublishTranslatorChain();
}

void TPhrasemill::SetTranslate(bool Value)
{
    // While its form is read, the stored value is the translator's own;
    // Loaded then lets it join its group.
    if (HasState(rtl::csLoading)) {
        InternalTranslate(Value);
        return;
    }
    if (Value == Translate())
        return;
    InternalTranslate(Value);
    // Others change through InternalTranslate only, so nothing cascades.
    ForEachReachableTranslator([&](TPhrasemill& other) {
        if (&other == this || other.Locale() == 0)
            return true;
        if (other.Locale() == Locale())
            other.InternalTranslate(Value);
        else if (Value)
            other.InternalTranslate(false);
        return true;
    });
}

void TPhrasemill::Loaded()
{
    rtl::TComponent::Loaded();
    // A form may assign Translations after ResStrings (or twice): only now
    // can every original's index be checked against the final list.
    CheckTableAfterReading();
    if (Locale() == 0)
        return;
    ForEachReachableTranslator([&](TPhrasemill& other) {
        if (&other == this || other.Locale() != Locale())
            return true;
        SetTranslate(other.Translate());
        return false;
    });
}

} // namespace Pml
