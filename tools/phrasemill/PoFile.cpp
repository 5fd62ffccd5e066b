/*
 * Converts between a TPoCatalog and PO file text using libgettextpo. PoFileText builds a PO file
 * in memory, the header entry first and then one message per entry, has the library write it to a
 * scratch file and returns that file's bytes; ReadPoFile has the library read a file and keeps its
 * live, non-header messages. The library's problems reach Note through the global CurrentProblems,
 * which points at a TProblems only while ReadWithHandler or WriteWithHandler runs; a fatal problem
 * jumps back to the setjmp in that function. PoHeader builds the header fields, picking the
 * charset from whether every text is valid UTF-8.
 */
#include "PoFile.h"

#include <rtl/Files.h>
#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <gettext-po.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

namespace phrasemill {

namespace {

// libgettextpo reports problems through a handler that must not return
// from a fatal one. The handler notes each problem and, for a fatal one,
// jumps back to the call that started the operation; no C++ object with a
// destructor lives between the two, so the jump skips none.
struct TProblems {
    // Each message is "file:line: text", or the text alone when the library names no file.
    std::vector<std::string> Messages; // errors; warnings are not kept
    // Set by setjmp in ReadWithHandler or WriteWithHandler; Note jumps here after a fatal problem.
    std::jmp_buf Fatal;
};
// Note dereferences this, so the library may be handed Handler only inside the two functions that
// set it.
TProblems* CurrentProblems = nullptr;

void Note(int Severity, const char* FileName, size_t Line, const char* Text)
{
    if (Severity != PO_SEVERITY_WARNING) {
        std::string message;
        if (FileName != nullptr) {
            message = FileName;
            // A line of (size_t)-1 means no line, giving "file: text" instead of "file:12: text".
            if (Line != static_cast<size_t>(-1))
                message += ":" + std::to_string(Line);
            message += ": ";
        }
        std::string text = Text != nullptr ? Text : "";
        // Trailing newlines are cut so that Joined produces no blank lines.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        CurrentProblems->Messages.push_back(message + text);
    }
    // The handler must not return from a fatal problem, so the message is noted first, then
    // control jumps out of the library.
    if (Severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(CurrentProblems->Fatal, 1);
}

extern "C" void OnProblem(int Severity, po_message_t, const char* FileName, size_t Line, size_t, int, const char* Text)
{
    Note(Severity, FileName, Line, Text);
}

// The first message of the pair is passed as a warning, which Note drops; only the second is kept
// and carries the pair's severity.
extern "C" void OnTwoProblems(int Severity, po_message_t, const char* FileName1, size_t Line1, size_t, int,
                              const char* Text1, po_message_t, const char* FileName2, size_t Line2, size_t, int,
                              const char* Text2)
{
    Note(PO_SEVERITY_WARNING, FileName1, Line1, Text1);
    Note(Severity, FileName2, Line2, Text2);
}

const po_xerror_handler Handler = {OnProblem, OnTwoProblems};

// po_file_free runs when the owning pointer goes out of scope.
struct TPoFileDeleter {
    void operator()(po_file_t File) const { po_file_free(File); }
};
using TPoFilePtr = std::unique_ptr<std::remove_pointer_t<po_file_t>, TPoFileDeleter>;

// Runs po_file_read; null after a fatal problem. Only plain values live in
// this frame, so a jump back into it is safe.
po_file_t ReadWithHandler(const char* FileName, TProblems& Problems)
{
    CurrentProblems = &Problems;
    po_file_t file = nullptr;
    // file is assigned only when po_file_read returns, so after a jump it still holds null;
    // CurrentProblems is cleared on both paths.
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

// One message per line with no final newline; no messages give an empty string.
std::string Joined(const std::vector<std::string>& Messages)
{
    std::string text;
    for (const std::string& message : Messages)
        text += (text.empty() ? "" : "\n") + message;
    return text;
}

// A scratch file for the library to write into; removed with the object.
class TScratchFile {
public:
    TScratchFile()
    {
        const char* directory = std::getenv("TMPDIR");
        FName = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/phrasemill-XXXXXX";
        // mkstemp creates the file under a unique name; it is closed at once because the library
        // opens it again by name.
        const int fd = ::mkstemp(FName.data());
        if (fd < 0)
            throw rtl::EFCreateError("Cannot create a temporary file in " + FName.substr(0, FName.rfind('/')));
        ::close(fd);
    }
    // Unlinked even when the caller leaves by an exception.
    ~TScratchFile() { ::unlink(FName.c_str()); }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

// The ISO 639 code of a locale's language; empty for a language not in
// the list.
std::string LanguageCode(int Locale)
{
    static const std::pair<int, const char*> codes[] = {
        {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0a, "es"},
        {0x0b, "fi"}, {0x0c, "fr"}, {0x0e, "hu"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"},
        {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x19, "ru"}, {0x1d, "sv"}, {0x1f, "tr"}, {0x22, "uk"},
    };
    if (Locale < 0)
        return "";
    for (const auto& [primary, code] : codes)
        if ((Locale & 0x3ff) == primary)
            return code;
    return "";
}

bool IsUtf8(std::string_view Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        // The lead byte gives the length (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4), and
        // every following byte must be 10xxxxxx: C3 A9 passes, a lone C3 at the end fails.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > Text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

} // namespace

const bool PoFilesBuiltIn = true;

std::vector<std::pair<std::string, std::string>> PoHeader(const std::string& FormFileName,
                                                          const std::string& TranslatorName, int Locale,
                                                          const std::vector<TPoEntry>& Entries)
{
    // UTF-8 only when every original and translation is valid UTF-8, which includes no entries at
    // all; otherwise CP1252.
    bool utf8 = true;
    for (const TPoEntry& entry : Entries)
        utf8 = utf8 && IsUtf8(entry.Original) && IsUtf8(entry.Translation);
    char revised[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Written as year-month-day hour:minute in UTC, so the offset is always +0000.
    std::strftime(revised, sizeof revised, "%Y-%m-%d %H:%M+0000", ::gmtime_r(&now, &utc));
    // Project-Id-Version is the form file's name without its directory.
    std::vector<std::pair<std::string, std::string>> header = {
        {"Project-Id-Version", rtl::ExtractFileName(FormFileName)},
        {"PO-Revision-Date", revised},
        {"Last-Translator", ""},
        {"Language-Team", ""},
        {"MIME-Version", "1.0"},
        {"Content-Type", std::string("text/plain; charset=") + (utf8 ? "UTF-8" : "CP1252")},
        {"Content-Transfer-Encoding", "8bit"}};
    if (const std::string code = LanguageCode(Locale); !code.empty())
        header.emplace_back("Language", code);
    // The translator's name and the raw locale number are kept even when Language is left out.
    header.emplace_back("X-Phrasemill-Translator", TranslatorName);
    header.emplace_back("X-Phrasemill-Locale", std::to_string(Locale));
    return header;
}

std::string PoFileText(const TPoCatalog& Catalog)
{
    const TPoFilePtr file(po_file_create());
    const po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
    std::string header;
    for (const auto& [field, value] : Catalog.Header)
        header += field + ": " + value + "\n";
    const po_message_t headerEntry = po_message_create();
    // An empty msgid marks the header entry; its msgstr holds one "Field: value" line per header
    // pair.
    po_message_set_msgid(headerEntry, "");
    po_message_set_msgstr(headerEntry, header.c_str());
    po_message_insert(iterator, headerEntry);
    for (const TPoEntry& entry : Catalog.Entries) {
        const po_message_t message = po_message_create();
        po_message_set_msgid(message, entry.Original.c_str());
        po_message_set_msgstr(message, entry.Translation.c_str());
        po_message_set_fuzzy(message, entry.Fuzzy ? 1 : 0);
        // Every entry gets the same reference, with no line number.
        if (!Catalog.Reference.empty())
            po_message_add_filepos(message, Catalog.Reference.c_str(), static_cast<size_t>(-1));
        po_message_insert(iterator, message);
    }
    po_message_iterator_free(iterator);

    const TScratchFile scratch;
    TProblems problems;
    // A failed write with no message from the library still becomes an error.
    if (!WriteWithHandler(file.get(), scratch.Name().c_str(), problems) && problems.Messages.empty())
        problems.Messages.push_back("libgettextpo could not write the PO file");
    if (!problems.Messages.empty())
        throw rtl::EFCreateError(Joined(problems.Messages));
    // Read before scratch is destroyed, which deletes the file.
    return rtl::ReadWholeFile(scratch.Name());
}

TPoCatalog ReadPoFile(const std::string& FileName)
{
    // The library reports a missing file as a fatal problem of its own;
    // the tool's message for it is the one every command gives.
    rtl::ReadWholeFile(FileName);
    TProblems problems;
    const TPoFilePtr file(ReadWithHandler(FileName.c_str(), problems));
    // Any error message fails the read, even when the library returned a file.
    if (!file || !problems.Messages.empty())
        throw rtl::EReadError(problems.Messages.empty() ? FileName + ": not a PO file" : Joined(problems.Messages));

    TPoCatalog catalog;
    const po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
    for (po_message_t message = po_next_message(iterator); message != nullptr; message = po_next_message(iterator)) {
        const std::string original = po_message_msgid(message);
        // Obsolete entries and the header (empty msgid) are left out.
        if (po_message_is_obsolete(message) || original.empty())
            continue;
        // For a plural message only the first plural form is kept; a null translation becomes
        // empty below.
        const char* translation = po_message_msgid_plural(message) != nullptr ? po_message_msgstr_plural(message, 0)
                                                                              : po_message_msgstr(message);
        catalog.Entries.push_back(
            {original, translation != nullptr ? translation : "", po_message_is_fuzzy(message) != 0});
    }
    po_message_iterator_free(iterator);
    return catalog;
}

} // namespace phrasemill
