#include "RunPo.h"

#include <rtl/Files.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <gettext-po.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <unistd.h>

namespace phrasemill {

namespace {

// libgettextpo reports problems through a handler that must not return
// from a fatal one: the handler notes each problem and, for a fatal one,
// jumps back to the call that started the operation; no object with a
// destructor lives between the two.
struct TProblems {
    std::string Messages;
    std::jmp_buf Fatal;
};
TProblems* CurrentProblems = nullptr;

void Note(int Severity, const char* FileName, size_t Line, const char* Text)
{
    if (Severity != PO_SEVERITY_WARNING) {
        std::string message = FileName != nullptr ? FileName : "";
        if (FileName != nullptr && Line != static_cast<size_t>(-1))
            message += ":" + std::to_string(Line);
        std::string text = Text != nullptr ? Text : "";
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

extern "C" void OnRunPoProblems(int Severity, po_message_t, const char* FileName1, size_t Line1, size_t, int,
                                const char* Text1, po_message_t, const char* FileName2, size_t Line2, size_t, int,
                                const char* Text2)
{
    Note(PO_SEVERITY_WARNING, FileName1, Line1, Text1);
    Note(Severity, FileName2, Line2, Text2);
}

const po_xerror_handler Handler = {OnRunPoProblem, OnRunPoProblems};

struct TPoFileDeleter {
    void operator()(po_file_t File) const { po_file_free(File); }
};
using TPoFilePtr = std::unique_ptr<std::remove_pointer_t<po_file_t>, TPoFileDeleter>;

po_file_t ReadWithHandler(const char* FileName, TProblems& Problems)
{
    CurrentProblems = &Problems;
    po_file_t file = nullptr;
    if (setjmp(Problems.Fatal) == 0)
        file = po_file_read(FileName, &Handler);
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
    if (!file || !problems.Messages.empty())
        throw rtl::EReadError(problems.Messages.empty() ? FileName + ": not a PO file" : problems.Messages);
    return file;
}

// The default domain's name in libgettextpo.
constexpr std::string_view DefaultDomain = "messages";

template <class TVisit>
void ForEachMessage(po_file_t File, TVisit&& Visit)
{
    const char* const* domains = po_file_domains(File);
    for (; domains != nullptr && *domains != nullptr; ++domains) {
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
        for (int form = 0; const char* text = po_message_msgstr_plural(Message, form); ++form)
            message.Translations.push_back(text);
    } else {
        message.Translations.push_back(po_message_msgstr(Message));
    }
    return message;
}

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

std::vector<TRunDomain> ReadPoDomains(const std::string& FileName, const std::string& PluralForms)
{
    const TPoFilePtr file = Read(FileName);
    std::vector<TRunDomain> domains;
    ForEachMessage(file.get(), [&](const std::string& Domain, const char* Name, po_message_t Message) {
        if (domains.empty() || domains.back().Name != Domain) {
            TRunDomain& domain = domains.emplace_back();
            domain.Name = Domain;
            domain.PluralForms = PluralForms;
            if (const char* header = po_file_domain_header(file.get(), Name)) {
                // A template's placeholder ("nplurals=INTEGER; ...") is no rule.
                if (char* forms = po_header_field(header, "Plural-Forms")) {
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
        keys.push_back(Domain + '\0' + MessageOf(Message).Key());
    });
    return keys;
}

std::string PoEntriesText(const std::vector<TRunMessage>& Messages, const std::string& Header)
{
    const TPoFilePtr file(po_file_create());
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

    const TScratchFile scratch;
    TProblems problems;
    if (!WriteWithHandler(file.get(), scratch.Name().c_str(), problems) || !problems.Messages.empty())
        throw rtl::EFCreateError(problems.Messages.empty() ? "libgettextpo could not write the PO file"
                                                           : problems.Messages);
    return rtl::ReadWholeFile(scratch.Name());
}

} // namespace phrasemill
