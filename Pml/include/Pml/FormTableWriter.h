// A translator's object in a form, written from a table: what a tool that
// changed the table of a translator the form keeps (FormTables.h) writes back
// into the form, without creating the component. The properties come out
// exactly as the component writes itself (rtl::TWriter over TPhrasemill, see
// PhrasemillStreaming.cpp): keep the two in sync.
#pragma once

#include <Pml/Table.h>
#include <Pml/Visibility.h>

#include <rtl/FormTree.h>

#include <string>

namespace Pml {

// Node, the object of a translator whose table the form keeps (no
// FileName), with its properties replaced by the ones the component writes
// once it has read Node and been given Table: Tag, Locale, Translate,
// Translations.Strings, OnTranslate, OnTranslated, Left, Top and ResStrings,
// in that order, in the writer's types and each only where the component
// stores it; then the properties the component does not know, as they
// stood. Node's header and children are kept. Locale, the translations and
// the originals come from Table; the other values from Node.
//
// Throws rtl::EReadError, as reading Node into the component would, for a
// property of the component's whose value it cannot take: "form.txt:7:
// Error reading Form1.Phrasemill1.Tag: a 32-bit integer expected, vaString
// found" (SourceName and ComponentPath name the form file and the
// component in it). Throws std::logic_error for a translator with a
// FileName: its table lives in that properties file, not in the form.
PML_HIDDEN rtl::TFormObject WriteFormTranslator(const rtl::TFormObject& Node, const TTable& Table,
                                                const std::string& SourceName, const std::string& ComponentPath);

} // namespace Pml
