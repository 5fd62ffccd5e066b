// The part of the C preprocessor that resource scripts use: object-like
// macros, #include, conditionals. It turns a script and the files it
// includes into one stream of tokens.
//
// Include names are Windows names: backslashes separate directories, and a
// name that matches no file exactly takes the one file of its directory
// that matches it without regard to case (resource.h for Resource.h). A
// "file" is looked up beside the including file, then in the -I
// directories; a <file> in the -I directories, then beside the including
// file and beside the script.
//
// RC_INVOKED and _WIN32 are predefined, as the Windows resource compiler does,
// so that headers shared with C code show their resource side. #include <...>
// of a file that no -I directory holds (windows.h, winres.h, afxres.h ...) is
// passed over, and so is #include "windows.h" and the like, which scripts
// written by Windows tools use: string tables need nothing from system
// headers, and the names they define appear only in statements this tool
// skips. #pragma once is
// honoured; #pragma otherwise, #line and unknown directives are ignored.
// Function-like macros are remembered as defined but never expanded.
#pragma once

#include "Lexer.h"
#include "SourceFiles.h"
#include "Token.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pmlrc {

class TPreprocessor {
public:
    TPreprocessor(TFileSystem& Files, std::vector<std::string> IncludeDirectories);

    // Defines Name as the tokens of Value, as -D does on the command line.
    void Define(const std::string& Name, const std::string& Value);

    // Starts reading the script Path. Throws EScriptError naming Path when it
    // cannot be read.
    void Open(const std::string& Path);

    // The next token of the text that the conditionals keep, macros
    // expanded; EndOfFile, at the end of the script, once everything is
    // read. Throws EScriptError for faults in the text or in a directive.
    TToken Next();

    // Every file read so far, the script first, each once.
    const std::vector<std::string>& FilesRead() const { return FFilesRead; }

private:
    struct TMacro {
        bool FunctionLike = false;
        std::vector<TToken> Replacement;
    };
    struct TConditional {
        TToken Directive;         // #if, #ifdef or #ifndef that opened it
        bool Active = false;      // the current branch is kept
        bool BranchTaken = false; // a branch was kept, or the whole group is skipped
        bool ElseSeen = false;
    };
    struct TOpenFile {
        std::unique_ptr<TLexer> Lexer;
        std::size_t ConditionalDepth; // FConditionals.size() when the file began
    };

    bool Active() const { return FConditionals.empty() || FConditionals.back().Active; }
    TLexer& Lexer() { return *FOpenFiles.back().Lexer; }
    void PushFile(const std::string& Path, std::string Bytes);
    void CloseFile();

    void Directive();
    void Conditional(const TToken& Directive);
    void DefineDirective(const TToken& Directive);
    void IncludeDirective(const TToken& Directive);
    std::optional<std::string> FindCaseBlind(const std::string& Directory, const std::string& Name,
                                             const TToken& Directive, const std::string& Quoted);
    std::vector<TToken> RestOfLine();
    bool Condition(const TToken& Directive);
    TToken MacroNameOf(const TToken& Directive);

    void Expand(const TToken& Token, const TToken& Use, unsigned Serial, std::vector<std::string>& Expanding,
                std::vector<TToken>& Out) const;
    const TMacro* ExpandableMacro(const TToken& Token, const std::vector<std::string>& Expanding) const;

    TFileSystem& FFiles;
    std::vector<std::string> FIncludeDirectories;
    std::map<std::string, TMacro> FMacros;
    std::vector<TOpenFile> FOpenFiles;
    std::vector<TConditional> FConditionals;
    std::deque<TToken> FPending; // the rest of a macro expansion
    unsigned FExpansions = 0;
    TToken FEndOfFile;
    std::vector<std::string> FFilesRead;
    std::set<std::string> FOnceFiles; // files that said #pragma once
};

} // namespace pmlrc
