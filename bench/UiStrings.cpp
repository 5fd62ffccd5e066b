/*
 * Builds deterministic user-interface strings from fixed word tables and releases them one at a
 * time. TRandom supplies every choice, and each helper draws its numbers in a fixed order, so one
 * seed always yields the same sequence. TUiStringGenerator::Candidate picks a kind of string by
 * percentage and builds it from verbs, nouns, adjectives and templates. Next drops candidates that
 * are too short, too long or already issued. PseudoTranslate turns an original into a bracketed,
 * accented pseudo-translation.
 */
#include "UiStrings.h"

#include <array>
#include <cctype>
#include <initializer_list>

namespace PmlBench {

std::uint64_t TRandom::Next()
{
    // The state advances by a fixed increment on every call; the two xor-shift-multiply rounds
    // that follow mix it into the output.
    std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// A verb in the two forms the templates need: Base after "Cannot " or "Click to ", Past after "has
// been " or "could not be ".
struct TVerb {
    const char* Base; // "open"
    const char* Past; // "opened"
};

// Past forms are written out because many are irregular ("find", "found"), and some entries are
// two words ("back up").
constexpr TVerb Verbs[] = {
    {"open", "opened"},
    {"save", "saved"},
    {"close", "closed"},
    {"delete", "deleted"},
    {"remove", "removed"},
    {"rename", "renamed"},
    {"copy", "copied"},
    {"move", "moved"},
    {"print", "printed"},
    {"export", "exported"},
    {"import", "imported"},
    {"load", "loaded"},
    {"create", "created"},
    {"find", "found"},
    {"replace", "replaced"},
    {"select", "selected"},
    {"insert", "inserted"},
    {"update", "updated"},
    {"refresh", "refreshed"},
    {"restore", "restored"},
    {"send", "sent"},
    {"attach", "attached"},
    {"download", "downloaded"},
    {"upload", "uploaded"},
    {"connect to", "connected to"},
    {"install", "installed"},
    {"uninstall", "uninstalled"},
    {"configure", "configured"},
    {"reset", "reset"},
    {"apply", "applied"},
    {"undo", "undone"},
    {"redo", "redone"},
    {"lock", "locked"},
    {"unlock", "unlocked"},
    {"share", "shared"},
    {"archive", "archived"},
    {"compress", "compressed"},
    {"encrypt", "encrypted"},
    {"decrypt", "decrypted"},
    {"verify", "verified"},
    {"sign", "signed"},
    {"merge", "merged"},
    {"split", "split"},
    {"sort", "sorted"},
    {"filter", "filtered"},
    {"group", "grouped"},
    {"hide", "hidden"},
    {"show", "shown"},
    {"edit", "edited"},
    {"format", "formatted"},
    {"validate", "validated"},
    {"convert", "converted"},
    {"publish", "published"},
    {"submit", "submitted"},
    {"cancel", "cancelled"},
    {"schedule", "scheduled"},
    {"synchronize", "synchronized"},
    {"back up", "backed up"},
    {"duplicate", "duplicated"},
    {"scan", "scanned"},
};

// Nouns are stored in the singular; Plural derives the plural forms the templates need.
constexpr const char* Nouns[] = {
    "file",        "folder",      "document",  "project",     "window",    "page",      "table",      "record",
    "report",      "template",    "image",     "picture",     "chart",     "column",    "row",        "cell",
    "sheet",       "workbook",    "message",   "mailbox",     "contact",   "address",   "account",    "password",
    "user",        "group",       "role",      "profile",     "setting",   "option",    "preference", "toolbar",
    "menu",        "shortcut",    "macro",     "script",      "plug-in",   "extension", "library",    "module",
    "package",     "update",      "server",    "connection",  "database",  "query",     "field",      "index",
    "view",        "layer",       "shape",     "style",       "font",      "color",     "theme",      "layout",
    "printer",     "device",      "drive",     "volume",      "partition", "backup",    "archive",    "attachment",
    "link",        "bookmark",    "note",      "comment",     "task",      "event",     "calendar",   "reminder",
    "invoice",     "order",       "customer",  "supplier",    "product",   "price",     "discount",   "payment",
    "transaction", "budget",      "category",  "tag",         "label",     "filter",    "selection",  "clipboard",
    "history",     "log",         "session",   "certificate", "key",       "signature", "license",    "language",
    "dictionary",  "translation", "paragraph", "section",     "chapter",   "footnote",  "header",     "footer",
    "margin",      "watermark",   "slide",     "animation",   "video",     "track",     "playlist",   "channel",
    "workspace",   "branch",      "revision",  "snapshot",    "schedule",  "queue",     "job",
};

constexpr const char* Adjectives[] = {
    "selected",  "current",   "active",    "default",  "new",       "existing",   "temporary", "hidden",    "shared",
    "locked",    "read-only", "modified",  "unsaved",  "recent",    "local",      "remote",    "external",  "internal",
    "primary",   "secondary", "previous",  "next",     "first",     "last",       "empty",     "invalid",   "missing",
    "duplicate", "custom",    "standard",  "advanced", "encrypted", "compressed", "archived",  "linked",    "embedded",
    "protected", "public",    "private",   "original", "backup",    "imported",   "exported",  "scheduled", "pending",
    "completed", "failed",    "corrupted", "outdated",
};

// Complete sentences, appended after ". " to turn an error message into two sentences.
constexpr const char* Reasons[] = {
    "Access is denied.",
    "The disk is full.",
    "The file is in use by another program.",
    "The network path was not found.",
    "The operation timed out.",
    "Check the name and try again.",
    "Please try again later.",
    "The name is too long.",
    "You do not have permission to do this.",
    "The connection was reset.",
};

// Top-level menu captions that already carry their accelerator, so they are used unchanged.
constexpr const char* TopMenus[] = {"&File",   "&Edit", "&View",    "&Insert", "F&ormat", "&Tools",
                                    "&Window", "&Help", "&Project", "&Run",    "&Debug",  "&Table"};

// Common button captions, used as they stand without an added accelerator.
constexpr const char* Buttons[] = {"OK",    "Cancel", "Yes",     "No",     "Apply",  "Close",  "Help",
                                   "Retry", "Ignore", "Abort",   "Next >", "< Back", "Finish", "Browse...",
                                   "Add",   "Remove", "Details", "Skip",   "Stop",   "Pause",  "Resume"};

template <std::size_t N>
const char* Pick(TRandom& Random, const char* const (&Words)[N])
{
    // N is deduced from the array, so every word of the table can be chosen and each call draws
    // exactly one number.
    return Words[Random.Below(N)];
}

const TVerb& PickVerb(TRandom& Random)
{
    return Verbs[Random.Below(std::size(Verbs))];
}

// The parts in order. A braced list is evaluated from left to right, so
// parts that draw random numbers draw them in the same order with every
// compiler.
std::string Join(std::initializer_list<std::string_view> Parts)
{
    // The total length is summed first so that the result is allocated once.
    std::size_t length = 0;
    for (const std::string_view part : Parts)
        length += part.size();
    std::string result;
    result.reserve(length);
    for (const std::string_view part : Parts)
        result.append(part);
    return result;
}

std::string Capitalized(std::string_view Word)
{
    std::string result(Word);
    // Only the first byte is uppercased: "open" becomes "Open", "back up" becomes "Back up", and
    // an empty word stays empty.
    if (!result.empty())
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

std::string Plural(std::string_view Noun)
{
    std::string result(Noun);
    // Words ending in s, x or ch take "es": "address" gives "addresses" and "branch" gives
    // "branches".
    if (result.ends_with("s") || result.ends_with("x") || result.ends_with("ch"))
        result += "es";
    else if (result.ends_with("y") && result.size() > 1 &&
             std::string_view("aeiou").find(result[result.size() - 2]) == std::string_view::npos)
        result.replace(result.size() - 1, 1, "ies");
    else
        result += "s";
    return result;
}

// An accelerator before one letter of the word, as menus and buttons have.
std::string WithAccelerator(TRandom& Random, std::string_view Caption)
{
    std::string result(Caption);
    // Three times in four the accelerator goes on the first character; otherwise it goes at a
    // random position. The number of draws therefore varies from one call to the next.
    const std::size_t at = Random.Below(4) == 0 ? Random.Below(result.size()) : 0;
    // The mark is added only before a letter, so a position that lands on a space or punctuation
    // leaves the caption without an accelerator.
    if (std::isalpha(static_cast<unsigned char>(result[at])))
        result.insert(at, 1, '&');
    return result;
}

std::string MenuItem(TRandom& Random)
{
    // The verb and noun are drawn before the kind, so every call uses these two draws even when
    // the chosen case ignores them.
    const TVerb& verb = PickVerb(Random);
    const std::string noun = Pick(Random, Nouns);
    // Six equally likely shapes. For example, case 2 with "open" and "file" gives "Open File...",
    // usually as "&Open File...".
    switch (Random.Below(6)) {
    case 0:
        return Pick(Random, TopMenus);
    case 1:
        return Join({"&File ", Capitalized(noun)});
    case 2:
        return WithAccelerator(Random, Join({Capitalized(verb.Base), " ", Capitalized(noun), "..."}));
    case 3:
        return WithAccelerator(
            Random, Join({Capitalized(verb.Base), " ", Capitalized(Pick(Random, Adjectives)), " ", Capitalized(noun)}));
    case 4:
        return Join({Pick(Random, TopMenus), " ", Capitalized(Plural(noun))});
    default:
        // Two nouns, as in "Page Layout...", which yields the rarer noun-only menu items.
        return WithAccelerator(Random, Join({Capitalized(noun), " ", Capitalized(Pick(Random, Nouns)), "..."}));
    }
}

std::string ButtonCaption(TRandom& Random)
{
    // A stock caption, a lone verb, or a verb with a lowercase noun, each one time in three.
    switch (Random.Below(3)) {
    case 0:
        return Pick(Random, Buttons);
    case 1:
        return WithAccelerator(Random, Capitalized(PickVerb(Random).Base));
    default:
        return WithAccelerator(Random, Join({Capitalized(PickVerb(Random).Base), " ", Pick(Random, Nouns)}));
    }
}

std::string Label(TRandom& Random)
{
    switch (Random.Below(3)) {
    case 0:
        return Join({Capitalized(Pick(Random, Nouns)), " name:"});
    case 1:
        return Join({Capitalized(Pick(Random, Adjectives)), " ", Pick(Random, Nouns), ":"});
    default:
        // This shape carries its own accelerator on the first letter, so WithAccelerator is not
        // used.
        return Join({"&", Capitalized(Pick(Random, Nouns)), " ", Pick(Random, Nouns), ":"});
    }
}

std::string Message(TRandom& Random)
{
    // All three words are drawn before the template is chosen, keeping the number of draws the
    // same for every template.
    const TVerb& verb = PickVerb(Random);
    const std::string noun = Pick(Random, Nouns);
    const std::string adjective = Pick(Random, Adjectives);
    // The placeholders %s and %d are literal text in the result. For example, case 4 with "delete"
    // and "file" gives "Are you sure you want to delete %d files?".
    switch (Random.Below(10)) {
    case 0:
        return Join({"Cannot ", verb.Base, " ", noun, " \"%s\"."});
    case 1:
        return Join({"Cannot ", verb.Base, " the ", adjective, " ", noun, ". ", Pick(Random, Reasons)});
    case 2:
        return Join({"Cannot ", verb.Base, " %d ", Plural(noun), ": %s"});
    case 3:
        return Join({"Are you sure you want to ", verb.Base, " the ", adjective, " ", noun, "?"});
    case 4:
        return Join({"Are you sure you want to ", verb.Base, " %d ", Plural(noun), "?"});
    case 5:
        return Join({"Are you sure? The ", noun, " \"%s\" will be ", verb.Past, "."});
    case 6:
        return Join({"%d ", Plural(noun), " ", verb.Past, ", %d skipped."});
    case 7:
        return Join({"The ", noun, " \"%s\" could not be ", verb.Past, ". ", Pick(Random, Reasons)});
    case 8:
        return Join({"The ", adjective, " ", noun, " has been ", verb.Past, "."});
    default:
        // The noun is capitalized because it opens the sentence, as in "Backup %s of %s was
        // restored on %s.".
        return Join({Capitalized(noun), " %s of %s was ", verb.Past, " on %s."});
    }
}

std::string Tooltip(TRandom& Random)
{
    const TVerb& verb = PickVerb(Random);
    const std::string noun = Pick(Random, Nouns);
    switch (Random.Below(4)) {
    case 0:
        return Join({"Lets you ", verb.Base, " the ", Pick(Random, Adjectives), " ", noun});
    case 1:
        return Join({"Click to ", verb.Base, " the ", noun, " ", Pick(Random, Nouns)});
    case 2:
        return Join({"Shows or hides the ", noun, " ", Pick(Random, Nouns)});
    default: {
        // A one-letter C string from 'A' to 'Z', so a draw of 18 gives "Ctrl+S".
        const char key[] = {static_cast<char>('A' + Random.Below(26)), '\0'};
        return Join({Capitalized(verb.Base), " ", Pick(Random, Adjectives), " ", Plural(noun), " (Ctrl+", key, ")"});
    }
    }
}

std::string Sentence(TRandom& Random)
{
    // Two independent verbs and nouns let one sentence name two actions and two objects.
    const TVerb& verb = PickVerb(Random);
    const TVerb& other = PickVerb(Random);
    const std::string noun = Pick(Random, Nouns);
    const std::string otherNoun = Pick(Random, Nouns);
    switch (Random.Below(4)) {
    case 0:
        return Join({"Please ", verb.Base, " a ", Pick(Random, Adjectives), " ", noun, " before you ", other.Base,
                     " the ", otherNoun, "."});
    case 1:
        // other.Base is capitalized because it opens the second sentence, as in "... is locked.
        // Open it now?".
        return Join({"The ", noun, " you ", verb.Past, " is ", Pick(Random, Adjectives), ". ", Capitalized(other.Base),
                     " it now?"});
    case 2:
        return Join(
            {"This ", noun, " cannot be ", verb.Past, " while the ", otherNoun, " is ", Pick(Random, Adjectives), "."});
    default:
        return Join({"Do you want to ", verb.Base, " the changes to the ", noun, " before you ", other.Base, " it?"});
    }
}

} // namespace

std::string TUiStringGenerator::Candidate()
{
    // Shares of a typical application's string tables.
    const std::size_t kind = FRandom.Below(100);
    // The shares are 10% menu items, 6% buttons, 8% labels, 36% messages, 18% tooltips and 22%
    // sentences; for example, kind 57 falls into Message.
    if (kind < 10)
        return MenuItem(FRandom);
    if (kind < 16)
        return ButtonCaption(FRandom);
    if (kind < 24)
        return Label(FRandom);
    if (kind < 60)
        return Message(FRandom);
    if (kind < 78)
        return Tooltip(FRandom);
    return Sentence(FRandom);
}

std::string TUiStringGenerator::Next()
{
    // The short kinds run out of new combinations early; the long ones never
    // do, so the loop ends.
    for (;;) {
        std::string candidate = Candidate();
        // Both limits are in bytes, so a candidate over 80 bytes is rejected even when its shape
        // is valid.
        if (candidate.size() < 3 || candidate.size() > 80)
            continue;
        // insert reports false for a string already issued, so a repeat is discarded and drawing
        // continues. FIssued keeps every issued string for the generator's lifetime.
        if (FIssued.insert(candidate).second)
            return candidate;
    }
}

std::string PseudoTranslate(std::string_view Original)
{
    struct TAccent {
        char Plain;
        const char* Accented;
    };
    static constexpr std::array<TAccent, 10> Accents = {{{'a', "\xC3\xA1"},
                                                         {'e', "\xC3\xA9"},
                                                         {'i', "\xC3\xAD"},
                                                         {'o', "\xC3\xB3"},
                                                         {'u', "\xC3\xBA"},
                                                         {'A', "\xC3\x81"},
                                                         {'E', "\xC3\x89"},
                                                         {'I', "\xC3\x8D"},
                                                         {'O', "\xC3\x93"},
                                                         {'U', "\xC3\x9A"}}};
    // The opening bracket is written first and the closing one after the loop, so even an empty
    // original becomes "[]".
    std::string result = "[";
    // Reserves for about half the bytes again plus the two brackets.
    result.reserve(Original.size() * 3 / 2 + 2);
    for (char c : Original) {
        const char* accented = nullptr;
        // Each character is compared with all ten plain vowels; anything that matches none,
        // including &, % and bytes outside ASCII, is copied unchanged.
        for (const TAccent& accent : Accents)
            if (accent.Plain == c)
                accented = accent.Accented;
        // For example, "Open" becomes "[", then the accented O, "p", the accented e, "n" and "]":
        // 8 bytes from 4, because each vowel adds one byte and the brackets add two.
        if (accented != nullptr)
            result += accented;
        else
            result += c;
    }
    result += ']';
    return result;
}

} // namespace PmlBench
