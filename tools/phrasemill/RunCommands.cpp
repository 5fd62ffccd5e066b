/*
 * Carries out run and collect on Linux through the preloaded library. Run compiles each table into
 * .mo files in a scratch directory, lists them in PHRASEMILL_TABLES and replaces this process with
 * the program under LD_PRELOAD. Collect runs the program with PHRASEMILL_COLLECT naming a records
 * file, reads back the NUL-separated records the library wrote, and merges the messages not yet in
 * OUT as a PO file, dictionary or properties file, according to OUT's kind. Both first check that
 * the library exists and that the loader would honour it, and otherwise run the program untouched.
 */
#include "RunCommands.h"

#include "Launch.h"
#include "RunPo.h"
#include "RunTables.h"

#include <Pml/Dictionary.h>
#include <Pml/Literals.h>
#include <Pml/PropertiesFile.h>
#include <Pml/Table.h>

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace phrasemill {

namespace {

namespace fs = std::filesystem;

// What gettext calls the domain of a program that names none; its messages
// are written under no domain line.
constexpr std::string_view DefaultDomain = "messages";

// The tables compiled into Directory, as PHRASEMILL_TABLES names them:
// "[DOMAIN=]FILE" separated by ':', the latest table last. A table that
// does not read is told on Err and left out.
std::string CompileTables(const TCommandLine& Line, const TLanguage& Language, const std::string& Directory,
                          std::ostream& Err)
{
    std::string spec;
    auto add = [&](const std::string& Domain, const std::string& File) {
        // For Domain "app" and File "/x/a.mo" after an earlier entry this appends ":app=/x/a.mo";
        // an empty Domain adds no "=" part.
        spec += (spec.empty() ? "" : ":") + (Domain.empty() ? "" : Domain + "=") + File;
    };
    for (std::size_t t = 0; t < Line.Tables.size(); ++t) {
        const TRunTable& table = Line.Tables[t];
        try {
            // The path goes into the program's environment, so it is made absolute; ':' and '='
            // are checked on that form because they separate entries and domains in the spec.
            const std::string absolute = fs::absolute(table.FileName).lexically_normal().string();
            if (absolute.find_first_of(":=") != std::string::npos)
                throw rtl::EConvertError(table.FileName + ": a table's name may hold neither ':' nor '='");
            // Judged from the name alone (no contents given). A .mo is passed to the program as it
            // is; it is read once only so that an unreadable file is reported here and left out.
            if (TableKindOf(table.FileName, "") == TTableKind::Mo) {
                rtl::ReadWholeFile(table.FileName);
                add(table.Domain, absolute);
                continue;
            }
            // Any other kind is read into one or more domains, each compiled to its own .mo named
            // by table and domain index, such as 2-0.mo for the third table's first domain.
            const std::vector<TRunDomain> domains = ReadRunTable(table.FileName, Language);
            for (std::size_t d = 0; d < domains.size(); ++d) {
                const TRunDomain& domain = domains[d];
                // A domain the table itself leaves unnamed takes the --domain given before the
                // table, which may be empty (every domain).
                const std::string name = domain.Name.empty() ? table.Domain : domain.Name;
                if (name.find_first_of(":=") != std::string::npos)
                    throw rtl::EConvertError(table.FileName + ": the domain '" + name +
                                             "' holds ':' or '=', which PHRASEMILL_TABLES cannot name");
                const std::string file = Directory + "/" + std::to_string(t) + "-" + std::to_string(d) + ".mo";
                rtl::WriteFileAtomic(file, CompiledCatalog(domain));
                add(name, file);
            }
        } catch (const std::exception& error) {
            Err << "phrasemill: " << error.what() << "\nphrasemill: " << table.FileName
                << " is left out; the program runs without it\n";
        }
    }
    return spec;
}

// The preloaded library, or empty after telling why the program runs as it
// is (no library, or one the loader would ignore).
std::string UsableLibrary(const TCommandLine& Line, const std::string& What, std::ostream& Err)
{
    // An empty result means the library is not installed beside the run time.
    const std::string library = PreloadLibrary();
    if (library.empty()) {
        Err << "phrasemill: libpmlrun.so is not installed beside the run time: " << Line.Program[0] << " runs " << What
            << "\n";
        return "";
    }
    const std::string program = FindProgram(Line.Program[0]);
    if (program.empty())
        return library; // the start tells that it is not there
    // A non-empty reason means the loader would drop LD_PRELOAD for this program, so the tables
    // could never reach it.
    if (const std::string reason = PreloadIgnoredBecause(program); !reason.empty()) {
        Err << "phrasemill: " << program << ": " << reason
            << ", and then the dynamic loader ignores LD_PRELOAD: it runs " << What << "\n";
        return "";
    }
    return library;
}

struct TRecord {
    std::string Domain; // empty: none (Qt) or gettext's default
    TRunMessage Message;
};

// The records the preloaded library wrote (Recorder.h), each message once,
// in the order first met.
std::vector<TRecord> ReadRecords(const std::string& FileName)
{
    std::vector<TRecord> records;
    // No records file means nothing was recorded, and the merge gets an empty list.
    if (!fs::exists(FileName))
        return records;
    const std::string text = rtl::ReadWholeFile(FileName);
    std::set<std::string> seen;
    std::size_t at = 0;
    // Returns the text up to the next NUL and steps past it; with no NUL left it returns empty and
    // moves to the end, which ends the loop.
    auto field = [&]() {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos) {
            at = text.size();
            return std::string();
        }
        std::string value = text.substr(at, end - at);
        at = end + 1;
        return value;
    };
    // Each record is a kind byte, 's' or 'p', followed by three NUL-terminated fields: domain, key
    // and plural id.
    while (at < text.size()) {
        const char kind = text[at++];
        std::string domain = field();
        const std::string key = field();
        const std::string plural = field();
        if (kind != 's' && kind != 'p')
            break; // a record cut short (the program was killed while writing)
        // Stored as empty so that "messages" and a program that names no domain fall together and
        // are written before any domain line.
        if (domain == DefaultDomain)
            domain.clear();
        // Domain and key joined by NUL decide whether a message was already seen; the first record
        // of each wins.
        if (!seen.insert(domain + '\0' + key).second)
            continue;
        TRecord record;
        record.Domain = domain;
        // The key joins context and id with '\004' as gettext does: "menu\004Open" gives context
        // "menu" and id "Open"; with no '\004' the whole key is the id.
        const std::size_t separator = key.find('\004');
        record.Message.HasContext = separator != std::string::npos;
        record.Message.Context = record.Message.HasContext ? key.substr(0, separator) : "";
        record.Message.Id = record.Message.HasContext ? key.substr(separator + 1) : key;
        record.Message.HasPlural = kind == 'p';
        record.Message.IdPlural = plural;
        records.push_back(std::move(record));
    }
    return records;
}

// Escapes only '"' and '\\', enough for a domain name written between quotes on its domain line.
std::string Quoted(const std::string& Text)
{
    std::string quoted = "\"";
    for (const char c : Text)
        quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return quoted + "\"";
}

// Appends the new messages to the PO file Out (made when missing), every
// byte it had kept; each domain's messages under its domain line.
int MergeIntoPo(const std::string& Out, const std::vector<TRecord>& Records, const TCommandLine& Line,
                const TLanguage& Language)
{
    const bool exists = fs::exists(Out);
    std::string text = exists ? rtl::ReadWholeFile(Out) : "";
    // PoMessageKeys gives domain, NUL and key with the default domain empty, the same form built
    // from each record below, so the two compare directly.
    std::set<std::string> known;
    if (exists)
        for (const std::string& key : PoMessageKeys(Out))
            known.insert(key);
    // Domains in the order their first new message appeared.
    std::vector<std::string> order;
    std::map<std::string, std::vector<TRunMessage>> added;
    for (const TRecord& record : Records) {
        if (!known.insert(record.Domain + '\0' + record.Message.Key()).second)
            continue;
        if (added.find(record.Domain) == added.end())
            order.push_back(record.Domain);
        added[record.Domain].push_back(record.Message);
    }
    // The default domain's messages first: before any domain line.
    std::stable_partition(order.begin(), order.end(), [](const std::string& Domain) { return Domain.empty(); });
    // Once the file has any domain line, the default domain's block also needs one, since entries
    // after a domain line belong to that domain.
    bool domainLines = text.starts_with("domain ") || text.find("\ndomain ") != std::string::npos;
    int count = 0;
    for (const std::string& domain : order) {
        std::string header;
        // Only the first block written into a new, empty file gets a header entry; without
        // --locale it carries a template's Plural-Forms placeholder.
        if (!exists && text.empty())
            header = "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n" +
                     (Line.Locale.empty() ? std::string("Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\n")
                                          : (Language.Code.empty() ? "" : "Language: " + Language.Code + "\n") +
                                                "Plural-Forms: " + Language.PluralForms + "\n");
        std::string block = PoEntriesText(added[domain], header);
        if (!domain.empty() || domainLines)
            block = "domain " + Quoted(domain.empty() ? std::string(DefaultDomain) : domain) + "\n\n" + block;
        // After one named domain's line, every later block needs its own line, the default
        // domain's too.
        domainLines = domainLines || !domain.empty();
        // Blocks are kept one blank line apart: text ending in a single newline gets one more,
        // text ending without one gets two.
        if (!text.empty() && !text.ends_with("\n\n"))
            text += text.ends_with("\n") ? "\n" : "\n\n";
        text += block;
        count += static_cast<int>(added[domain].size());
    }
    // An existing file with nothing new is not rewritten; a new file is written even when it holds
    // nothing.
    if (count > 0 || !exists)
        rtl::WriteFileAtomic(Out, text);
    return count;
}

// Collects the originals already in OUT, then exports a table holding only the keys not seen
// before, each with an empty translation, and returns how many those are.
int MergeIntoDictionary(const std::string& Out, const std::vector<TRecord>& Records)
{
    std::set<std::string> known;
    if (fs::exists(Out)) {
        const std::string text = rtl::ReadWholeFile(Out);
        std::size_t start = 0;
        while (start < text.size()) {
            // Lines split at CR or LF alike; the empty piece between CR and LF has no tab and is
            // ignored.
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line = std::string_view(text).substr(start, end - start);
            if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
                known.insert(Pml::ReadString(line.substr(0, tab)));
            start = end + 1;
        }
    }
    Pml::TTable table;
    int count = 0;
    {
        // Scoped so the batch is over before the table is exported.
        Pml::TTable::TBatch batch(table);
        for (const TRecord& record : Records)
            if (known.insert(record.Message.Key()).second) {
                table.SetTranslation(record.Message.Key(), "");
                ++count;
            }
    }
    if (count > 0 || !fs::exists(Out))
        Pml::ExportDictionary(table, Out);
    return count;
}

int MergeIntoProperties(const std::string& Out, const std::vector<TRecord>& Records, const TLanguage& Language)
{
    // Repeats the check in Collect for callers that reach this function directly.
    if (Language.Locale < 0)
        throw rtl::EConvertError(Out + ": a properties file keeps its translations by locale: give --locale (de, "
                                       "fr_FR, 1031, ...)");
    // One owner per domain: its lines are "#1DOMAIN.Res...".
    std::map<std::string, std::vector<std::string>> byOwner;
    for (const TRecord& record : Records)
        byOwner[record.Domain.empty() ? std::string(DefaultDomain) : record.Domain].push_back(record.Message.Key());
    int count = 0;
    for (const auto& [owner, keys] : byOwner) {
        // Each owner gets its own table, loaded from OUT and saved back, so new keys are checked
        // against that owner's lines only.
        Pml::TTable table(Language.Locale);
        Pml::LoadPropertiesFile(table, owner, Out);
        int added = 0;
        {
            Pml::TTable::TBatch batch(table);
            for (const std::string& key : keys) {
                int index = 0;
                // SortFind reports whether key is already among the originals; only missing keys
                // are added.
                if (!table.Originals().SortFind(key, index)) {
                    table.SetTranslation(key, "");
                    ++added;
                }
            }
        }
        if (added > 0 || !fs::exists(Out))
            Pml::SavePropertiesFile(table, owner, Out);
        count += added;
    }
    return count;
}

} // namespace

// Checks the library before compiling anything, so a program the loader would not preload runs
// untranslated with no scratch files made.
int Run(const TCommandLine& Line, std::ostream& Err)
{
    const TLanguage language = LanguageOf(Line.Locale);
    const std::string library = UsableLibrary(Line, "untranslated", Err);
    if (library.empty()) {
        // Flushed because the exec replaces the process image and any buffered output would be
        // lost.
        Err.flush();
        ExecProgram(Line.Program, {});
    }
    const std::string directory = MakeScratchDirectory();
    const std::string spec = CompileTables(Line, language, directory, Err);
    Err.flush();
    // Handed over before the exec, since no code of this process runs after it; the .mo files must
    // still exist when the program starts.
    RemoveWhenDone(directory);
    // No table could be compiled: the program runs without LD_PRELOAD, as if started directly.
    if (spec.empty())
        ExecProgram(Line.Program, {});
    ExecProgram(Line.Program,
                {{"LD_PRELOAD", PreloadValue(library, std::getenv("LD_PRELOAD"))}, {"PHRASEMILL_TABLES", spec}});
}

int Collect(const TCommandLine& Line, std::ostream& Err)
{
    // collect's parser stores OUT as the only table.
    const std::string& out = Line.Tables.front().FileName;
    const TLanguage language = LanguageOf(Line.Locale);
    const std::string existing = fs::exists(out) ? rtl::ReadWholeFile(out) : "";
    // Judged from the name and the existing contents, if any.
    const TTableKind kind = TableKindOf(out, existing);
    if (kind == TTableKind::Mo)
        throw rtl::EConvertError(out + ": a compiled catalog cannot be merged into; record into a .po or .pot file");
    // Checked before the program runs, so a missing --locale is reported at once rather than after
    // the program has run and its records are thrown away.
    if (kind == TTableKind::Properties && language.Locale < 0)
        throw rtl::EConvertError(out + ": a properties file keeps its translations by locale: give --locale (de, "
                                       "fr_FR, 1031, ...)");
    const std::string library = UsableLibrary(Line, "and nothing is recorded", Err);
    if (library.empty()) {
        Err.flush();
        // Ends this process the way the program ended, since nothing can be recorded.
        ExitLike(RunProgram(Line.Program, {}));
    }
    const std::string directory = MakeScratchDirectory();
    const std::string records = directory + "/records";
    // RunProgram waits for the program; its status is kept for the exit after merging.
    const int status = RunProgram(Line.Program, {{"LD_PRELOAD", PreloadValue(library, std::getenv("LD_PRELOAD"))},
                                                 {"PHRASEMILL_COLLECT", records}});
    // If reading or merging throws, the scratch directory with the records is removed before the
    // error goes on.
    try {
        const std::vector<TRecord> recorded = ReadRecords(records);
        int added = 0;
        switch (kind) {
        case TTableKind::Po:
            added = MergeIntoPo(out, recorded, Line, language);
            break;
        case TTableKind::Dictionary:
            added = MergeIntoDictionary(out, recorded);
            break;
        case TTableKind::Properties:
            added = MergeIntoProperties(out, recorded, language);
            break;
        // Unreachable: a .mo OUT was refused before the program ran.
        case TTableKind::Mo:
            break;
        }
        if (!Line.Quiet)
            Err << "phrasemill: " << recorded.size() << " messages looked up, " << added << " of them new in " << out
                << "\n";
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    Err.flush();
    ExitLike(status);
}

} // namespace phrasemill
