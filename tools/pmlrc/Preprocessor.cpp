/*
 * Runs a C-style preprocessor over a script and the files it includes, giving the parser one
 * stream of tokens through Next. Open pushes the main file; each #include pushes another lexer
 * onto FOpenFiles together with the depth FConditionals had then, so the #if groups a file opens
 * must close before it ends. A '#' that starts a line begins a directive; object-like macros are
 * expanded into FPending, which Next drains first, while function-like macros are recorded for
 * defined and #ifdef but never expanded. Tokens in skipped groups are dropped, but their
 * conditional directives are still read so nesting stays matched.
 */
#include "Preprocessor.h"

#include "IntegerExpression.h"
#include "ScriptText.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

namespace pmlrc {

namespace {

// Deep enough for any real header tree, shallow enough to stop a file that
// includes itself long before the stack runs out.
constexpr std::size_t MaxIncludeDepth = 200;

std::string NormalPath(const std::string& Path)
{
    return std::filesystem::path(Path).lexically_normal().string();
}

// The token keeps Like's place, so a fault in the expression points at the 'defined' it replaces.
TToken NumberToken(const TToken& Like, bool Value)
{
    TToken token = Like;
    token.Kind = TTokenKind::Number;
    token.Text = Value ? "1" : "0";
    return token;
}

// Scripts that Windows tools write include the SDK's and MFC's resource
// headers in quotes ("windows.h", "afxres.h", "l.deu\afxres.rc"); when no
// directory holds them they are skipped as <...> is.
bool IsWindowsSystemFile(const std::string& Name)
{
    static constexpr std::string_view systemFiles[] = {
        // Windows SDK
        "windows.h", "winres.h", "winresrc.h", "winver.h", "verrsrc.h", "winuser.h", "winuser.rh", "winnt.h",
        "winnt.rh", "commctrl.h", "commctrl.rh", "dlgs.h", "richedit.h", "sdkddkver.h", "ntverp.h", "common.ver",
        // MFC and ATL
        "afxres.h", "afxribbon.h", "atlres.h", "afxres.rc", "afxprint.rc", "afxolecl.rc", "afxolesv.rc", "afxdb.rc",
        "afxribbon.rc"};
    // With no slash rfind gives npos and npos + 1 is 0, so the whole name is taken;
    // "l.deu/afxres.rc" gives "afxres.rc".
    std::string lower = Name.substr(Name.rfind('/') + 1);
    // Only ASCII A to Z are lowered, so "AfxRes.h" matches "afxres.h".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
    return std::find(std::begin(systemFiles), std::end(systemFiles), lower) != std::end(systemFiles);
}

std::string NoSuchFile()
{
    // Taken from the system's own error text, so it reads like the message of a failed read.
    return std::make_error_code(std::errc::no_such_file_or_directory).message();
}

// Only strings can be unterminated. Next checks a token only once it is active, so a stray quote
// on a skipped line is no fault.
void RequireTerminated(const TToken& Token)
{
    if (Token.Kind == TTokenKind::String && !Token.Terminated)
        throw EScriptError(Token.Where, "unterminated string");
}

} // namespace

TPreprocessor::TPreprocessor(TFileSystem& Files, std::vector<std::string> IncludeDirectories)
    : FFiles(Files), FIncludeDirectories(std::move(IncludeDirectories))
{
    // These are defined before any file is read; a script's #undef or #define can still change
    // them.
    Define("RC_INVOKED", "1");
    Define("_WIN32", "1");
}

void TPreprocessor::Define(const std::string& Name, const std::string& Value)
{
    // The value is lexed as text of its own, so its tokens carry the place "<command line>". An
    // empty value gives a macro that is defined but expands to nothing, and a later Define of the
    // same name replaces it.
    TLexer lexer("<command line>", Value);
    TMacro macro;
    for (TToken token = lexer.Next(); token.Kind != TTokenKind::EndOfFile; token = lexer.Next()) {
        RequireTerminated(token);
        macro.Replacement.push_back(std::move(token));
    }
    FMacros[Name] = std::move(macro);
}

void TPreprocessor::Open(const std::string& Path)
{
    std::optional<std::string> bytes;
    try {
        bytes = FFiles.Read(Path);
    } catch (const std::system_error& error) {
        throw EScriptError({Path, 0}, "cannot open file: " + error.code().message());
    }
    if (!bytes)
        throw EScriptError({Path, 0}, "cannot open file: " + NoSuchFile());
    PushFile(Path, std::move(*bytes));
}

void TPreprocessor::PushFile(const std::string& Path, std::string Bytes)
{
    // The current depth of FConditionals is stored with the lexer so CloseFile and
    // #elif/#else/#endif can tell this file's groups from its includers'. FFilesRead keeps each
    // path once, in the order first read.
    FOpenFiles.push_back({std::make_unique<TLexer>(Path, DecodeScriptText(std::move(Bytes))), FConditionals.size()});
    if (std::find(FFilesRead.begin(), FFilesRead.end(), Path) == FFilesRead.end())
        FFilesRead.push_back(Path);
}

void TPreprocessor::CloseFile()
{
    const std::size_t depth = FOpenFiles.back().ConditionalDepth;
    FOpenFiles.pop_back();
    if (FConditionals.size() > depth) {
        // The file is closed all the same, so that reading can go on after
        // the fault is reported.
        const TToken opened = FConditionals[depth].Directive;
        // The groups the file left open are dropped, and the message names the outermost of them.
        FConditionals.resize(depth);
        throw EScriptError(opened.Where, "unterminated #" + opened.Text);
    }
}

TToken TPreprocessor::Next()
{
    for (;;) {
        if (!FPending.empty()) {
            TToken token = std::move(FPending.front());
            FPending.pop_front();
            return token;
        }
        // Once every file is closed, the main file's EndOfFile token is returned each time, so its
        // place is the end of the main file.
        if (FOpenFiles.empty())
            return FEndOfFile;
        TToken token = Lexer().Next();
        if (token.Kind == TTokenKind::EndOfFile) {
            if (FOpenFiles.size() == 1)
                FEndOfFile = token;
            // CloseFile may throw, but the file is already popped, so a later Next resumes in the
            // including file.
            CloseFile();
            continue;
        }
        // Directives are looked for before Active is checked, so #elif, #else and #endif inside a
        // skipped group are still seen.
        if (token.LineStart && token.IsPunctuator("#")) {
            Directive();
            continue;
        }
        if (!Active())
            continue;
        // The whole expansion goes to FPending under one new serial and is returned token by token
        // without being rescanned, since Expand has already expanded it fully.
        if (ExpandableMacro(token, {})) {
            std::vector<std::string> expanding;
            std::vector<TToken> expansion;
            Expand(token, token, ++FExpansions, expanding, expansion);
            FPending.insert(FPending.end(), std::make_move_iterator(expansion.begin()),
                            std::make_move_iterator(expansion.end()));
            continue;
        }
        RequireTerminated(token);
        return token;
    }
}

// ---- macros -----------------------------------------------------------------

const TPreprocessor::TMacro* TPreprocessor::ExpandableMacro(const TToken& Token,
                                                            const std::vector<std::string>& Expanding) const
{
    if (Token.Kind != TTokenKind::Identifier)
        return nullptr;
    const auto found = FMacros.find(Token.Text);
    // A function-like macro is never expanded: its name passes on as a plain identifier.
    if (found == FMacros.end() || found->second.FunctionLike)
        return nullptr;
    // A macro is not expanded again inside its own expansion, as in C, so
    // "#define X X" and mutual recursion end.
    if (std::find(Expanding.begin(), Expanding.end(), Token.Text) != Expanding.end())
        return nullptr;
    return &found->second;
}

// Appends Token, fully expanded, to Out. Every token of the result carries
// Use's place and the serial of this expansion, so that the parser can tell
// an identifier written as one macro name.
void TPreprocessor::Expand(const TToken& Token, const TToken& Use, unsigned Serial, std::vector<std::string>& Expanding,
                           std::vector<TToken>& Out) const
{
    const TMacro* macro = ExpandableMacro(Token, Expanding);
    if (!macro) {
        TToken& copy = Out.emplace_back(Token);
        copy.Where = Use.Where;
        copy.LineStart = false;
        copy.Expansion = Serial;
        // Every token of the result names the macro written in the source, not the inner macro it
        // came from.
        copy.Macro = Use.Text;
        return;
    }
    // Expanding is the stack of names being expanded. With "#define A B" and "#define B A", A
    // expands to B, B's A is found on the stack, and the result is the identifier A.
    Expanding.push_back(Token.Text);
    for (const TToken& replacement : macro->Replacement)
        Expand(replacement, Use, Serial, Expanding, Out);
    Expanding.pop_back();
}

// ---- directives ---------------------------------------------------------------

std::vector<TToken> TPreprocessor::RestOfLine()
{
    // Stops before the newline; the tokens are raw, neither expanded nor checked for unterminated
    // strings.
    std::vector<TToken> tokens;
    while (!Lexer().AtLineEnd())
        tokens.push_back(Lexer().Next());
    return tokens;
}

TToken TPreprocessor::MacroNameOf(const TToken& Directive)
{
    if (Lexer().AtLineEnd())
        throw EScriptError(Directive.Where, "#" + Directive.Text + " needs a macro name");
    TToken name = Lexer().Next();
    if (name.Kind != TTokenKind::Identifier)
        throw EScriptError(name.Where, "#" + Directive.Text + " needs a macro name, not " + DescribeToken(name));
    return name;
}

void TPreprocessor::Directive()
{
    // A '#' with nothing after it on its line is a null directive.
    if (Lexer().AtLineEnd())
        return; // a lone '#'
    const TToken directive = Lexer().Next();
    const std::string& name = directive.Text;
    // Conditionals are handled even in a skipped group so that nesting is tracked.
    if (directive.Kind == TTokenKind::Identifier &&
        (name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" || name == "else" || name == "endif")) {
        Conditional(directive);
        return;
    }
    // In a skipped group every other directive is passed over, so #define, #include and #error
    // there have no effect; so is a '#' followed by something other than a name.
    if (!Active() || directive.Kind != TTokenKind::Identifier) {
        Lexer().SkipLine();
        return;
    }
    if (name == "define") {
        DefineDirective(directive);
    } else if (name == "undef") {
        // Undefining an unknown name erases nothing; the rest of the line is ignored.
        FMacros.erase(MacroNameOf(directive).Text);
        Lexer().SkipLine();
    } else if (name == "include") {
        IncludeDirective(directive);
    } else if (name == "error") {
        std::string message = "#error";
        for (const TToken& token : RestOfLine())
            message += " " + (token.Kind == TTokenKind::String ? "\"" + token.Text + "\"" : token.Text);
        throw EScriptError(directive.Where, message);
    } else if (name == "pragma") {
        const std::vector<TToken> rest = RestOfLine();
        if (rest.size() == 1 && rest[0].Text == "once")
            FOnceFiles.insert(NormalPath(Lexer().FileName()));
    } else {
        Lexer().SkipLine();
    }
}

bool TPreprocessor::Condition(const TToken& Directive)
{
    // With FOO defined and "#define BAR 2", "#if defined(FOO) && BAR" becomes 1 && 2 before it is
    // evaluated.
    const std::vector<TToken> raw = RestOfLine();
    // "defined NAME" and "defined(NAME)" ask about the name itself, so they
    // are answered before macro expansion.
    std::vector<TToken> tokens;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].Kind != TTokenKind::Identifier || raw[i].Text != "defined") {
            std::vector<std::string> expanding;
            if (ExpandableMacro(raw[i], expanding))
                Expand(raw[i], raw[i], ++FExpansions, expanding, tokens);
            else
                tokens.push_back(raw[i]);
            continue;
        }
        const bool parenthesised = i + 1 < raw.size() && raw[i + 1].IsPunctuator("(");
        // The bool adds 1 when the name is in parentheses. Setting i to nameAt + parenthesised
        // lands on the ')' or on the name, and the loop's ++i steps past it.
        const std::size_t nameAt = i + 1 + parenthesised;
        if (nameAt >= raw.size() || raw[nameAt].Kind != TTokenKind::Identifier ||
            (parenthesised && (nameAt + 1 >= raw.size() || !raw[nameAt + 1].IsPunctuator(")"))))
            throw EScriptError(raw[i].Where, "'defined' needs a macro name");
        tokens.push_back(NumberToken(raw[i], FMacros.contains(raw[nameAt].Text)));
        i = nameAt + parenthesised;
    }
    const TExpressionValue result = EvaluateExpression(tokens, TExpressionDialect::Condition, Directive.Where);
    // Anything left after a complete expression is a fault: "#if 1 2" reports the 2.
    if (result.TokensUsed < tokens.size())
        throw EScriptError(tokens[result.TokensUsed].Where,
                           "unexpected " + DescribeToken(tokens[result.TokensUsed]) + " in #" + Directive.Text);
    return result.Value != 0;
}

void TPreprocessor::Conditional(const TToken& Directive)
{
    const std::string& name = Directive.Text;
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // The group stands skipped whole until its condition is known, so a
        // faulty condition is reported once and its #endif still matches.
        const bool outerActive = Active();
        FConditionals.push_back(TConditional{Directive, false, true, false});
        bool kept = false;
        if (!outerActive) {
            // A condition inside a skipped group is never read, so a faulty one there is not
            // reported.
            Lexer().SkipLine(); // a group inside a skipped one is skipped whole
            return;
        }
        if (name == "if") {
            kept = Condition(Directive);
        } else {
            // #ifdef keeps the group when the name is defined, #ifndef when it is not;
            // function-like macros count as defined.
            kept = FMacros.contains(MacroNameOf(Directive).Text) == (name == "ifdef");
            Lexer().SkipLine();
        }
        // A taken branch makes later #elif and #else skip; an untaken one leaves them free to be
        // taken.
        FConditionals.back().Active = FConditionals.back().BranchTaken = kept;
        return;
    }
    // #elif, #else and #endif belong to a group of the same file.
    if (FConditionals.size() <= FOpenFiles.back().ConditionalDepth)
        throw EScriptError(Directive.Where, "#" + name + " without #if");
    TConditional& group = FConditionals.back();
    if (name == "endif") {
        FConditionals.pop_back();
        Lexer().SkipLine();
        return;
    }
    // Checked after #endif, so #endif still closes a group after its #else; another #elif or #else
    // after #else is a fault.
    if (group.ElseSeen)
        throw EScriptError(Directive.Where, "#" + name + " after #else");
    if (name == "else") {
        group.ElseSeen = true;
        // After "#if 0" no branch was taken, so the #else group is active; after "#if 1" it is
        // skipped.
        group.Active = !group.BranchTaken;
        group.BranchTaken = true;
        Lexer().SkipLine();
    } else if (group.BranchTaken) {
        group.Active = false;
        Lexer().SkipLine();
    } else {
        group.Active = false;
        // Should Condition throw, the group stays skipped, later #elif lines are skipped and an
        // #else stays inactive.
        group.BranchTaken = true; // until the condition is known
        const bool kept = Condition(Directive);
        FConditionals.back().Active = FConditionals.back().BranchTaken = kept;
    }
}

void TPreprocessor::DefineDirective(const TToken& Directive)
{
    const TToken name = MacroNameOf(Directive);
    TMacro macro;
    // Only a '(' directly after the name, with no blank, makes the macro function-like; its body
    // is thrown away.
    macro.FunctionLike = Lexer().NextCharIs('(');
    if (macro.FunctionLike) {
        Lexer().SkipLine();
    } else {
        macro.Replacement = RestOfLine();
        // Strings are checked where the macro is defined, so an unterminated one is reported even
        // if the macro is never used.
        std::for_each(macro.Replacement.begin(), macro.Replacement.end(), RequireTerminated);
    }
    // A redefinition replaces the earlier macro without a message.
    FMacros[name.Text] = std::move(macro);
}

void TPreprocessor::IncludeDirective(const TToken& Directive)
{
    // The header name is read as raw text, so "#include NAME" with a macro is not expanded and is
    // a fault.
    const std::optional<THeaderName> header = Lexer().ReadHeaderName();
    if (!header)
        throw EScriptError(Directive.Where, "#include needs \"file\" or <file>");
    // Anything after the header name on the line is ignored.
    Lexer().SkipLine();
    // FOpenFiles counts the main file too, so at most 200 files are open at once.
    if (FOpenFiles.size() >= MaxIncludeDepth)
        throw EScriptError(Directive.Where, "#include nested too deeply");

    std::string name = header->Name;
    // Backslashes become slashes, so "l.deu\afxres.rc" is looked up as "l.deu/afxres.rc".
    std::replace(name.begin(), name.end(), '\\', '/');
    // The directories to look in, in order; an absolute name stands alone.
    std::vector<std::string> directories;
    const std::string here = ParentDirectory(Lexer().FileName());
    if (name.starts_with('/')) {
        directories.push_back("");
    } else {
        // A quoted name tries the including file's directory first, then the include directories.
        // An angled one tries the include directories, then the including file's directory, then
        // the main script's directory when it differs.
        if (!header->Angled)
            directories.push_back(here);
        directories.insert(directories.end(), FIncludeDirectories.begin(), FIncludeDirectories.end());
        if (header->Angled) {
            directories.push_back(here);
            const std::string scriptDirectory = ParentDirectory(FOpenFiles.front().Lexer->FileName());
            if (scriptDirectory != here)
                directories.push_back(scriptDirectory);
        }
    }

    const std::string quoted = "\"" + header->Name + "\"";
    for (const std::string& directory : directories) {
        std::optional<std::string> path = JoinPath(directory, name);
        if (FOnceFiles.contains(NormalPath(*path)))
            return;
        std::optional<std::string> bytes;
        try {
            bytes = FFiles.Read(*path);
            if (!bytes) {
                // When the exact name is missing, the case-blind search runs in the same directory
                // before the next one, so a match here that differs only in case wins over an
                // exact match in a later directory.
                path = FindCaseBlind(directory, name, Directive, quoted);
                if (path && FOnceFiles.contains(NormalPath(*path)))
                    return;
                if (path)
                    bytes = FFiles.Read(*path);
            }
        } catch (const std::system_error& error) {
            // A read that fails for any reason other than absence ends the include with a fault
            // instead of trying the next directory.
            throw EScriptError(Directive.Where, "cannot open include file " + quoted + ": " + error.code().message());
        }
        if (bytes) {
            PushFile(*path, std::move(*bytes));
            return;
        }
    }
    // A file not found anywhere is skipped silently when its name was angled or is a known Windows
    // system file; any other quoted name is a fault.
    if (header->Angled || IsWindowsSystemFile(name))
        return;
    throw EScriptError(Directive.Where, "cannot open include file " + quoted + ": " + NoSuchFile());
}

// Name below Directory, each of its parts matched without regard to case
// where no entry matches exactly; nothing when a part matches no entry.
// Throws EScriptError when a part matches several entries and none exactly.
std::optional<std::string> TPreprocessor::FindCaseBlind(const std::string& Directory, const std::string& Name,
                                                        const TToken& Directive, const std::string& Quoted)
{
    auto lower = [](std::string Text) {
        std::transform(Text.begin(), Text.end(), Text.begin(),
                       [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
        return Text;
    };
    // An absolute name is walked from the root instead of from Directory.
    std::string path = Name.starts_with('/') ? "/" : Directory;
    std::size_t start = 0;
    // The <= lets the part after the last slash be handled: "res/Icon.ICO" gives the parts "res"
    // and "Icon.ICO". A trailing slash yields an empty part, which is skipped.
    while (start <= Name.size()) {
        const std::size_t slash = std::min(Name.find('/', start), Name.size());
        const std::string part = Name.substr(start, slash - start);
        start = slash + 1;
        // Empty and "." parts change nothing; ".." is appended without listing the directory.
        if (part.empty() || part == "." || part == "..") {
            if (part == "..")
                path = JoinPath(path, part);
            continue;
        }
        const std::vector<std::string> entries = FFiles.List(path);
        // An exact entry is always preferred; only when it is absent are the entries compared in
        // lower case.
        if (std::find(entries.begin(), entries.end(), part) == entries.end()) {
            std::vector<std::string> matches;
            for (const std::string& entry : entries)
                if (lower(entry) == lower(part))
                    matches.push_back(entry);
            if (matches.empty())
                return std::nullopt;
            if (matches.size() > 1) {
                // The matches are sorted so the message lists the same paths in the same order on
                // every run.
                std::sort(matches.begin(), matches.end());
                std::string names;
                for (const std::string& match : matches)
                    names += (names.empty() ? "" : ", ") + JoinPath(path, match);
                throw EScriptError(Directive.Where, "include file " + Quoted +
                                                        " matches several files without regard to case: " + names);
            }
            path = JoinPath(path, matches.front());
        } else {
            path = JoinPath(path, part);
        }
    }
    // The result is built from the names found on disk, so its case can differ from the name the
    // script wrote.
    return path;
}

} // namespace pmlrc
