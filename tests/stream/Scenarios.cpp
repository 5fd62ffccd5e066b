/*
 * Builds the two forms the stream tests write and compare. One has every published property of the
 * test components set away from its default. The other holds the same components as constructed.
 * Each component is created with the form as its owner, and the returned unique_ptr holds only the
 * form.
 */
#include "Scenarios.h"

#include <Pml/Phrasemill.h>

namespace streamtest {

std::unique_ptr<TTestForm> RichForm()
{
    auto form = std::make_unique<TTestForm>(nullptr);
    form->SetName("Form1");
    form->SetTag(5);

    auto* gadget1 = new TGadget(form.get());
    gadget1->SetName("Gadget1");
    gadget1->Count = 300;
    // 1 << 40 is 1099511627776, too large for 32 bits, so Big has to travel as a 64-bit integer.
    gadget1->Big = std::int64_t{1} << 40;
    gadget1->Enabled = false;
    gadget1->Shape = streamtest::TShape::Triangle;
    // Sets bits 0 and 2 of the three-element TColors set.
    gadget1->Colors = 0b101;
    gadget1->Caption = "Can't save\r\nGr\xC3\xBC\xC3\x9F"
                       "e\tx";
    gadget1->Ratio = 1.5;
    gadget1->Lines()->Add("first");
    // An empty line in the middle of the list.
    gadget1->Lines()->Add("");
    gadget1->Lines()->Add("It's");
    gadget1->AddItem("one", 40000);
    gadget1->AddItem("two", 0);
    gadget1->OnChange.Name = "FormChange";
    // The explicit length of 4 keeps the leading NUL byte, which a plain literal would end at.
    gadget1->Data = std::string("\x00\x01\x02\xFF", 4) + "binary";
    // The high 16 bits hold 24 and the low 16 bits hold 8, which the header lists as Top 24 and
    // Left 8.
    gadget1->SetDesignInfo((24u << 16) | 8u);

    auto* gadget2 = new TGadget(form.get());
    gadget2->SetName("Gadget2");
    // -70000 is outside 16 bits, so it needs a 32-bit integer value.
    gadget2->Count = -70000;
    gadget2->Big = -5;
    // 300 characters is more than 255.
    gadget2->Caption = std::string(300, 'x');
    gadget2->Ratio = -0.25;
    gadget2->Buddy = gadget1;
    // The references run both ways, so each gadget names the other.
    gadget1->Buddy = gadget2;

    auto* translator = new Pml::TPhrasemill(form.get());
    translator->SetName("Phrasemill1");
    translator->SetAbout("not stored");
    translator->SetLocale(7);
    translator->SetTranslate(false);
    translator->SetTranslation("Cancel", "Abbrechen");
    translator->SetTranslation("Can't save", "Kann nicht speichern");
    translator->OnTranslate.Name = "Form1Translate";
    return form;
}

// No property is changed, so only what differs from the defaults gets written.
std::unique_ptr<TTestForm> DefaultsForm()
{
    auto form = std::make_unique<TTestForm>(nullptr);
    form->SetName("Form1");
    (new TGadget(form.get()))->SetName("Gadget1");
    (new Pml::TPhrasemill(form.get()))->SetName("Phrasemill1");
    return form;
}

} // namespace streamtest
