/*
 * Wraps libgettextpo for run and collect and for editing PO tables: reading a file, walking its
 * domains and messages, writing new entries, and changing translations in place. Every read and
 * write goes through one handler that collects non-warning messages into a TProblems and, on a
 * fatal one, longjmps back to the setjmp in ReadWithHandler or WriteWithHandler; a file-scope
 * pointer names that TProblems only for the length of the call. Text is produced by having the
 * library write a po_file_t to a scratch file and reading it back. The message walkers skip
 * obsolete entries and the header entry.
 */
#include "RunPo.h"

#include <rtl/Files.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <gettext-po.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <ranges>
#include <string_view>

#include <unistd.h>

namespace phrasemill {

namespace {

// A domain's header entry; the library hands out a copy, the caller's to
// free.
std::optional<std::string> DomainHeader(po_file_t File, const char* Domain)
{
    // The library declares the result const while leaving it to be freed, so the const is cast
    // away for std::free.
    char* header = const_cast<char*>(po_file_domain_header(File, Domain));
    if (header == nullptr)
        return std::nullopt;
    std::string text = header;
    std::free(header);
    return text;
}

// libgettextpo reports problems through a handler that must not return
// from a fatal one: the handler notes each problem and, for a fatal one,
// jumps back to the call that started the operation; no object with a
// destructor lives between the two.
struct TProblems {
    // Every kept message, joined by newlines, as "file:line: text".
    std::string Messages;
    std::jmp_buf Fatal;
};
// Note uses it without a check, so every library call that can report goes through ReadWithHandler
// or WriteWithHandler, which set it.
TProblems* CurrentProblems = nullptr;

void Note(int Severity, const char* FileName, size_t Line, const char* Text)
{
    // Warnings are dropped; errors and fatal errors are kept.
    if (Severity != PO_SEVERITY_WARNING) {
        std::string message = FileName != nullptr ? FileName : "";
        // A line of (size_t)-1 is left out of the location, as is a line without a file name.
        if (FileName != nullptr && Line != static_cast<size_t>(-1))
            message += ":" + std::to_string(Line);
        std::string text = Text != nullptr ? Text : "";
        // Trailing newlines are trimmed so the joined messages have one per line.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        CurrentProblems->Messages +=
            (CurrentProblems->Messages.empty() ? "" : "\n") + message + (message.empty() ? "" : ": ") + text;
    }
    if (Severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(CurrentProblems->Fatal, 1);
}

extern "C" void OnRunPoProblem(int Severity, po_message_t, const char* FileName, size_t Line, size_t, int,
                               const char* Text)
{
    Note(Severity, FileName, Line, Text);
}

// Passing the first part as a warning drops it; only the second part is kept, and it alone carries
// the severity, including the jump on a fatal one.
extern "C" void OnRunPoProblems(int Severity, po_message_t, const char* FileName1, size_t Line1, size_t, int,
                                const char* Text1, po_message_t, const char* FileName2, size_t Line2, size_t, int,
                                const char* Text2)
{
    Note(PO_SEVERITY_WARNING, FileName1, Line1, Text1);
    Note(Severity, FileName2, Line2, Text2);
}

// The single-message handler first, then the two-message one.
const po_xerror_handler Handler = {OnRunPoProblem, OnRunPoProblems};

struct TPoFileDeleter {
    void operator()(po_file_t File) const { po_file_free(File); }
};
using TPoFilePtr = std::unique_ptr<std::remove_pointer_t<po_file_t>, TPoFileDeleter>;

po_file_t ReadWithHandler(const char* FileName, TProblems& Problems)
{
    CurrentProblems = &Problems;
    po_file_t file = nullptr;
    // On the direct call setjmp returns 0 and the read runs; a fatal error's longjmp comes back
    // here with 1 and skips the assignment.
    if (setjmp(Problems.Fatal) == 0)
        file = po_file_read(FileName, &Handler);
    // Cleared on both paths, after the read or after a fatal jump.
    CurrentProblems = nullptr;
    return file;
}

bool WriteWithHandler(po_file_t File, const char* FileName, TProblems& Problems)
{
    CurrentProblems = &Problems;
    bool written = false;
    if (setjmp(Problems.Fatal) == 0)
        written = po_file_write(File, FileName, &Handler) != nullptr;
    CurrentProblems = nullptr;
    return written;
}

TPoFilePtr Read(const std::string& FileName)
{
    // A missing file gets the message every command gives.
    rtl::ReadWholeFile(FileName);
    TProblems problems;
    TPoFilePtr file(ReadWithHandler(FileName.c_str(), problems));
    // Any kept problem fails the read even when a file came back; the unique_ptr then frees it. A
    // null file with no message gets a generic one.
    if (!file || !problems.Messages.empty())
        throw rtl::EReadError(problems.Messages.empty() ? FileName + ": not a PO file" : problems.Messages);
    return file;
}

// The default domain's name in libgettextpo.
constexpr std::string_view DefaultDomain = "messages";

template <class TVisit>
void ForEachMessage(po_file_t File, TVisit&& Visit)
{
    // A null-terminated array of domain names in the file's order.
    const char* const* domains = po_file_domains(File);
    for (; domains != nullptr && *domains != nullptr; ++domains) {
        // Compared by content through string_view; the default domain is passed on as empty, its
        // real name as the second argument.
        const std::string domain = *domains == DefaultDomain ? "" : *domains;
        const po_message_iterator_t iterator = po_message_iterator(File, *domains);
        for (po_message_t message = po_next_message(iterator); message != nullptr; message = po_next_message(iterator))
            if (!po_message_is_obsolete(message) && (*po_message_msgid(message) != '\0' || po_message_msgctxt(message)))
                Visit(domain, *domains, message);
        po_message_iterator_free(iterator);
    }
}

TRunMessage MessageOf(po_message_t Message)
{
    TRunMessage message;
    if (const char* context = po_message_msgctxt(Message)) {
        message.HasContext = true;
        message.Context = context;
    }
    message.Id = po_message_msgid(Message);
    if (const char* plural = po_message_msgid_plural(Message)) {
        message.HasPlural = true;
        message.IdPlural = plural;
        // Collects msgstr[0], msgstr[1] and so on until the library returns null past the last
        // form.
        for (int form = 0; const char* text = po_message_msgstr_plural(Message, form); ++form)
            message.Translations.push_back(text);
    } else {
        message.Translations.push_back(po_message_msgstr(Message));
    }
    return message;
}

// Creates an empty unique file with mkstemp under TMPDIR, or /tmp when that is unset or empty, and
// unlinks it when destroyed. The descriptor is closed at once since only the name is used. Not
// copyable, so one object removes its file exactly once.
class TScratchFile {
public:
    TScratchFile()
    {
        const char* directory = std::getenv("TMPDIR");
        FName = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/phrasemill-XXXXXX";
        const int fd = ::mkstemp(FName.data());
        if (fd < 0)
            throw rtl::EFCreateError("Cannot create a temporary file in " + FName.substr(0, FName.rfind('/')));
        ::close(fd);
    }
    ~TScratchFile() { ::unlink(FName.c_str()); }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

} // namespace

// Makes one TRunDomain per domain in file order, each with PluralForms unless its header has a
// real Plural-Forms. A domain is created at its first non-header message, even when that message
// is fuzzy; fuzzy messages and those whose every form is empty are then left out.
std::vector<TRunDomain> ReadPoDomains(const std::string& FileName, const std::string& PluralForms)
{
    const TPoFilePtr file = Read(FileName);
    std::vector<TRunDomain> domains;
    ForEachMessage(file.get(), [&](const std::string& Domain, const char* Name, po_message_t Message) {
        if (domains.empty() || domains.back().Name != Domain) {
            TRunDomain& domain = domains.emplace_back();
            domain.Name = Domain;
            domain.PluralForms = PluralForms;
            if (const std::optional<std::string> header = DomainHeader(file.get(), Name)) {
                // A template's placeholder ("nplurals=INTEGER; ...") is no rule.
                if (char* forms = po_header_field(header->c_str(), "Plural-Forms")) {
                    if (std::string_view(forms).find("INTEGER") == std::string_view::npos)
                        domain.PluralForms = forms;
                    std::free(forms);
                }
            }
        }
        if (po_message_is_fuzzy(Message))
            return;
        TRunMessage message = MessageOf(Message);
        bool translated = false;
        // Translated when any one form is non-empty.
        for (const std::string& form : message.Translations)
            translated = translated || !form.empty();
        if (translated)
            domains.back().Messages.push_back(std::move(message));
    });
    return domains;
}

std::vector<std::string> PoMessageKeys(const std::string& FileName)
{
    const TPoFilePtr file = Read(FileName);
    std::vector<std::string> keys;
    ForEachMessage(file.get(), [&](const std::string& Domain, const char*, po_message_t Message) {
        // Domain, NUL and key: the same form ReadRecords' keys take in MergeIntoPo.
        keys.push_back(Domain + '\0' + MessageOf(Message).Key());
    });
    return keys;
}

// Builds a file in memory with an optional header entry and one untranslated entry per message,
// then lets the library format it. A plural entry gets exactly two empty forms, whatever the
// language.
std::string PoEntriesText(const std::vector<TRunMessage>& Messages, const std::string& Header)
{
    const TPoFilePtr file(po_file_create());
    // po_message_insert places each message at the iterator and moves past it, so entries keep the
    // order given.
    const po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
    if (!Header.empty()) {
        const po_message_t header = po_message_create();
        po_message_set_msgid(header, "");
        po_message_set_msgstr(header, Header.c_str());
        po_message_insert(iterator, header);
    }
    for (const TRunMessage& entry : Messages) {
        const po_message_t message = po_message_create();
        if (entry.HasContext)
            po_message_set_msgctxt(message, entry.Context.c_str());
        po_message_set_msgid(message, entry.Id.c_str());
        if (entry.HasPlural) {
            po_message_set_msgid_plural(message, entry.IdPlural.c_str());
            po_message_set_msgstr_plural(message, 0, "");
            po_message_set_msgstr_plural(message, 1, "");
        } else {
            po_message_set_msgstr(message, "");
        }
        po_message_insert(iterator, message);
    }
    po_message_iterator_free(iterator);

    // The library writes only to a named file, so the text goes through a scratch file that is
    // removed when this function ends.
    const TScratchFile scratch;
    TProblems problems;
    if (!WriteWithHandler(file.get(), scratch.Name().c_str(), problems) || !problems.Messages.empty())
        throw rtl::EFCreateError(problems.Messages.empty() ? "libgettextpo could not write the PO file"
                                                           : problems.Messages);
    return rtl::ReadWholeFile(scratch.Name());
}

// Takes ownership of the read file out of the unique_ptr; the destructor frees it.
TPoTableFile::TPoTableFile(const std::string& FileName) : FFile(Read(FileName).release()) {}

TPoTableFile::~TPoTableFile()
{
    po_file_free(FFile);
}

// Names as the library gives them, "messages" included; a domain holding only a header or obsolete
// entries does not appear.
std::vector<std::string> TPoTableFile::Domains() const
{
    std::vector<std::string> domains;
    ForEachMessage(FFile, [&](const std::string&, const char* Name, po_message_t) {
        if (domains.empty() || domains.back() != Name)
            domains.push_back(Name);
    });
    return domains;
}

// The Language field of Domain's own header when it has one, even an empty field; with no such
// header, the first non-empty Language of any domain's header, else empty.
std::string TPoTableFile::Language(const std::string& Domain) const
{
    const auto field = [](const std::optional<std::string>& Header) {
        char* language = Header ? po_header_field(Header->c_str(), "Language") : nullptr;
        const std::string value = language != nullptr ? language : "";
        std::free(language);
        return value;
    };
    if (const std::optional<std::string> header = DomainHeader(FFile, Domain.c_str()))
        return field(header);
    for (const char* const* domain = po_file_domains(FFile); domain != nullptr && *domain != nullptr; ++domain)
        if (std::string language = field(DomainHeader(FFile, *domain)); !language.empty())
            return language;
    return "";
}

namespace {

// Visits Domain's messages that a table can hold: neither obsolete, nor
// the header, nor plural.
template <class TVisit>
void ForEachSingular(po_file_t File, const std::string& Domain, TVisit&& Visit)
{
    const po_message_iterator_t iterator = po_message_iterator(File, Domain.c_str());
    for (po_message_t message = po_next_message(iterator); message != nullptr; message = po_next_message(iterator))
        if (!po_message_is_obsolete(message) && (*po_message_msgid(message) != '\0' || po_message_msgctxt(message)) &&
            po_message_msgid_plural(message) == nullptr)
            Visit(message);
    po_message_iterator_free(iterator);
}

} // namespace

// Pairs of key and msgstr for Domain's singular messages, fuzzy ones included. Plurals is set to
// the count of Domain's plural messages, which a table cannot hold.
std::vector<std::pair<std::string, std::string>> TPoTableFile::Singular(const std::string& Domain, int& Plurals) const
{
    std::vector<std::pair<std::string, std::string>> messages;
    ForEachSingular(FFile, Domain, [&](po_message_t Message) {
        messages.emplace_back(MessageOf(Message).Key(), po_message_msgstr(Message));
    });
    Plurals = 0;
    ForEachMessage(FFile, [&](const std::string&, const char* Name, po_message_t Message) {
        // The bool adds 1 for each plural message of Domain.
        Plurals += Name == Domain && po_message_msgid_plural(Message) != nullptr;
    });
    return messages;
}

// Applies an edited table back to the file in memory, then returns the text of the whole file. A
// message in Before but gone from After becomes obsolete; one whose translation changed gets the
// new msgstr and loses its fuzzy flag; one only in After is appended. Messages in neither are left
// alone. FFile itself is changed, so a later call starts from this result.
std::string TPoTableFile::ChangedText(const std::string& Domain,
                                      const std::vector<std::pair<std::string, std::string>>& Before,
                                      const std::vector<std::pair<std::string, std::string>>& After, std::ostream& Err)
{
    std::map<std::string, std::string> before(Before.begin(), Before.end());
    std::map<std::string, std::string> added(After.begin(), After.end());
    ForEachSingular(FFile, Domain, [&](po_message_t Message) {
        const std::string key = MessageOf(Message).Key();
        const auto now = added.find(key);
        if (now == added.end()) {
            if (before.contains(key))
                po_message_set_obsolete(Message, 1);
            return;
        }
        if (now->second != po_message_msgstr(Message)) {
            po_message_set_msgstr(Message, now->second.c_str());
            po_message_set_fuzzy(Message, 0);
        }
        // Erased so that whatever remains in added afterwards is new to the file.
        added.erase(now);
    });
    // The library writes texts beyond ASCII only under a header that names
    // their charset, and a domain of its own may have none: it gets the
    // Content-Type of the file's first header that has one.
    const bool beyondAscii = std::any_of(After.begin(), After.end(), [](const auto& Entry) {
        // The high bit marks a byte outside ASCII.
        return std::any_of(Entry.first.begin(), Entry.first.end(), [](char C) { return C & 0x80; }) ||
               std::any_of(Entry.second.begin(), Entry.second.end(), [](char C) { return C & 0x80; });
    });
    if (beyondAscii && !DomainHeader(FFile, Domain.c_str())) {
        std::string contentType = "text/plain; charset=UTF-8";
        for (const char* const* domain = po_file_domains(FFile); domain != nullptr && *domain != nullptr; ++domain)
            if (const std::optional<std::string> header = DomainHeader(FFile, *domain))
                if (char* field = po_header_field(header->c_str(), "Content-Type")) {
                    contentType = field;
                    std::free(field);
                    break;
                }
        // A fresh iterator inserts at the domain's front, where the header belongs.
        const po_message_iterator_t front = po_message_iterator(FFile, Domain.c_str());
        const po_message_t header = po_message_create();
        po_message_set_msgid(header, "");
        po_message_set_msgstr(header, ("Content-Type: " + contentType + "\n").c_str());
        po_message_insert(front, header);
        po_message_iterator_free(front);
    }
    // New messages go after the domain's last one.
    const po_message_iterator_t iterator = po_message_iterator(FFile, Domain.c_str());
    // Runs the iterator to the end so the inserts below land after the last message.
    while (po_next_message(iterator) != nullptr) {
    }
    // Goes by After's order, so new messages keep it; for a key given twice, the map holds the
    // first translation, and the erase below skips the later copy.
    for (const std::string& key : After | std::views::keys) {
        const auto entry = added.find(key);
        if (entry == added.end())
            continue;
        // An empty key without a context would be written as msgid "", the header entry's form.
        if (key.empty()) {
            Err << "phrasemill: warning: the empty original has no place in a PO file; skipped\n";
        } else {
            const po_message_t message = po_message_create();
            const std::size_t separator = key.find('\004');
            if (separator != std::string::npos)
                po_message_set_msgctxt(message, key.substr(0, separator).c_str());
            // For "menu\004Open" the context is "menu" and the msgid "Open"; with no separator the
            // whole key is the msgid.
            po_message_set_msgid(message, key.substr(separator == std::string::npos ? 0 : separator + 1).c_str());
            po_message_set_msgstr(message, entry->second.c_str());
            po_message_insert(iterator, message);
        }
        added.erase(entry);
    }
    po_message_iterator_free(iterator);

    // Written through a scratch file as in PoEntriesText; any reported problem fails the write.
    const TScratchFile scratch;
    TProblems problems;
    if (!WriteWithHandler(FFile, scratch.Name().c_str(), problems) || !problems.Messages.empty())
        throw rtl::EFCreateError(problems.Messages.empty() ? "libgettextpo could not write the PO file"
                                                           : problems.Messages);
    return rtl::ReadWholeFile(scratch.Name());
}

} // namespace phrasemill
