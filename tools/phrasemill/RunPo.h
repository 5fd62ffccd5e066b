// PO files for `phrasemill run` and `phrasemill collect`, through GNU
// gettext's libgettextpo: every text domain of a file with its contexts and
// plural forms (PoFile.h serves the form commands, which have neither).
#pragma once

#include "RunTables.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct po_file; // libgettextpo's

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

// A PO file read to change the translations of one text domain as a table
// of keys (TRunMessage::Key) and msgstrs, and written back as libgettextpo
// writes it: the header, the comments, the flags, the references, the
// obsolete entries and the other domains stay as they were read.
class TPoTableFile {
public:
    // Throws rtl::EReadError "FileName:line: what" with every error the
    // library reports, as ReadPoDomains.
    explicit TPoTableFile(const std::string& FileName);
    ~TPoTableFile();
    TPoTableFile(const TPoTableFile&) = delete;
    TPoTableFile& operator=(const TPoTableFile&) = delete;

    // The domains that hold messages (beside the header), in the order of
    // the file; the default domain, which stands under no domain line, as
    // "messages".
    std::vector<std::string> Domains() const;
    // The Language field of Domain's header; for a domain without a header,
    // of the first header that has one. Empty when there is none.
    std::string Language(const std::string& Domain) const;
    // Domain's messages without a plural form, as key and msgstr, in the
    // order of the file; Plurals gets the number of plural messages, which
    // a table of one translation per original cannot hold.
    std::vector<std::pair<std::string, std::string>> Singular(const std::string& Domain, int& Plurals) const;

    // The text of the file after Domain's singular messages went from
    // Before (as Singular gave them) to After: a changed msgstr is set and
    // its message is no longer fuzzy; a message that After lacks becomes
    // obsolete, as msgmerge leaves a message the program no longer has; a
    // key Before lacks is added at the end of the domain, its context split
    // off at the "\004". The empty key, which is the header's, is not
    // added: it is told on Err. A domain without a header gets one naming
    // the charset when a text goes beyond ASCII.
    std::string ChangedText(const std::string& Domain, const std::vector<std::pair<std::string, std::string>>& Before,
                            const std::vector<std::pair<std::string, std::string>>& After, std::ostream& Err);

private:
    po_file* FFile;
};

} // namespace phrasemill
