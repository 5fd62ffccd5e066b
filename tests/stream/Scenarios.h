// The forms the Free Pascal peer (tests/fpc/peer.pas) builds, built from
// the test components and a translator.
#pragma once

#include "TestComponents.h"

#include <memory>

namespace streamtest {

// Form1 (Tag 5) with Gadget1 (every property set, a binary Data, Left 8,
// Top 24), Gadget2 (a 300-byte caption; Buddy references run both ways)
// and Phrasemill1 (Locale 7, Translate False, About set, two originals,
// OnTranslate = Form1Translate).
std::unique_ptr<TTestForm> RichForm();
// Form1 with Gadget1 and Phrasemill1 as constructed.
std::unique_ptr<TTestForm> DefaultsForm();

} // namespace streamtest
