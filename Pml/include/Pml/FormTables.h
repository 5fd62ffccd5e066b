// The translators of a form file read as tables: what a tool needs to list,
// show, export or change a translator's table, without creating components.
#pragma once

#include <Pml/Table.h>
#include <Pml/Visibility.h>

#include <rtl/FormTree.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Pml {

// One translator (a TPhrasemill object at any depth below the root) as the
// form stores it.
struct PML_HIDDEN TFormTranslator {
    // Child indexes from the root down to the translator's object.
    std::vector<std::size_t> Path;
    std::string Name;
    // The name that keys its lines in a properties file: the root's (its
    // owner's) Name, or its class name without the first character
    // (PropertiesOwnerName).
    std::string OwnerName;
    std::string FileName;
    bool Translate = true;
    // The form holds the ResStrings property, whose reading merges the
    // properties file FileName in the application.
    bool StoresResStrings = false;
    // Its Locale and the originals and translations the form holds, as the
    // application reads them: originals in ordinal order, the later of equal
    // ones kept.
    TTable Table;
    rtl::TSourcePosition Position;
};

// Every translator of the form file FileName, whose bytes are Bytes (text or
// binary), in the order of the form: each object before the objects it
// holds. The properties that make a table (Locale, Translate, FileName,
// Translations.Strings, ResStrings) are read as the reader of live
// components reads them into a TPhrasemill, in the form's order, a later
// one replacing an earlier one; the texts go straight into the table's
// lists, each copied once. Everything else (other objects, the
// translator's other properties) is passed over without being built, so
// the cost is one pass over the bytes and the finished tables.
//
// Throws rtl::EReadError naming the file and the line or offset: for a form
// that does not read and for data after it (the first such fault); else
// for a table property the live reader would refuse (a value of the wrong
// type, a ResStrings index outside Translations), with the live reader's
// message, the first of them in the form's order.
PML_HIDDEN std::vector<TFormTranslator> ReadFormTranslators(std::string_view Bytes, const std::string& FileName);

// Reads the file whole, then as above. Throws rtl::EFOpenError when it
// cannot be opened.
PML_HIDDEN std::vector<TFormTranslator> ReadFormTranslators(const std::string& FileName);

} // namespace Pml
