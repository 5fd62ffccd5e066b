// PO files for `phrasemill run` and `phrasemill collect`, through GNU
// gettext's libgettextpo: every text domain of a file with its contexts and
// plural forms (PoFile.h serves the form commands, which have neither).
#pragma once

#include "RunTables.h"

#include <string>
#include <vector>

namespace phrasemill {

// The translated messages of the PO file FileName, one TRunDomain per
// domain line ("domain NAME"; the messages before any stand in the domain
// of an empty name). A domain's Plural-Forms are its header's, else
// PluralForms. Throws rtl::EReadError "FileName:line: what" with every
// error the library reports.
std::vector<TRunDomain> ReadPoDomains(const std::string& FileName, const std::string& PluralForms);

// The keys (TRunMessage::Key) of every message of the PO file FileName,
// translated or not, each after its domain's name and a zero byte (an
// empty name for the default domain).
std::vector<std::string> PoMessageKeys(const std::string& FileName);

// The PO text of Messages (untranslated: empty msgstr, or two empty forms),
// as libgettextpo writes it; Header, when not empty, as the header entry.
std::string PoEntriesText(const std::vector<TRunMessage>& Messages, const std::string& Header);

} // namespace phrasemill
