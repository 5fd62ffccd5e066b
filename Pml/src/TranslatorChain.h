// The chain string loads search: the lookup tables of the module's live
// translators that translate, newest first, published as one immutable
// array that a load reads without a lock.
#pragma once

#include <Pml/LookupIndex.h>
#include <Pml/Visibility.h>

#include <rtl/Reclamation.h>

#include <string_view>

namespace Pml {

// Builds the chain anew from ResComponentList and publishes it, then
// retires the old one. Call after a translator is linked or unlinked, after
// its Translate changes, and after its index replaced its table. The
// translators' thread only. Should memory run out, an empty chain is
// published (nothing is translated until the next publication) rather than
// one that names a table about to go.
PML_HIDDEN void PublishTranslatorChain() noexcept;

// False when GlobalTranslation is off or no translator translates: a load
// then keeps what it loaded without looking at it, and enters no read
// section. Any thread; read without a fence, so the chain may change at
// once, which TranslateThroughChain allows for.
PML_HIDDEN bool ChainMayTranslate();

// Offers Text to the chain, newest table first; the first that holds a
// non-empty translation writes it, cut to Capacity - 1 bytes, with a zero
// byte into Buffer (which may hold Text), and its length is returned; -1
// when none does. Loads call it once ChainMayTranslate() said yes. Any
// thread; allocates
// nothing, takes no lock, writes only Buffer and the thread's own read
// section.
PML_HIDDEN int TranslateThroughChain(std::string_view Text, char* Buffer, int Capacity);

// The entry of the first table, newest first, that holds a non-empty
// translation of Text, with that translation in Translation; null when none
// does. Call inside a read section (rtl::TReadSection over
// ThreadReaderRecord()), which keeps both alive while it lasts. Any thread;
// allocates nothing, takes no lock, writes nothing.
PML_HIDDEN const TLookupEntry* FindInChain(std::string_view Text, const rtl::TCountedText*& Translation);

// The calling thread's reader record, kept in a thread_local of this
// module: entering a read section then costs no call into the run time.
PML_HIDDEN rtl::TReaderRecord& ThreadReaderRecord();

} // namespace Pml
