// Splits the text of one script file into tokens. Comments, blanks and line
// splices (a backslash at the end of a line) separate tokens; newlines only
// mark the next token as the first of its line, which is all the
// preprocessor needs to find directives.
#pragma once

#include "Token.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pmlrc {

// What follows #include: the name and whether it was written <like.this>.
struct THeaderName {
    std::string Name;
    bool Angled = false;
};

class TLexer {
public:
    // Text is the file's contents after DecodeScriptText.
    TLexer(std::string FileName, std::string Text);

    // The next token; EndOfFile at the end, as often as asked. Throws
    // EScriptError for a comment that is never closed.
    TToken Next();

    // True when nothing but blanks and comments is left on the current line:
    // the end of a directive.
    bool AtLineEnd();

    // True when the character right after the last token is C, with nothing
    // in between: "#define F(x)" defines a function-like macro,
    // "#define F (x)" does not.
    bool NextCharIs(char C) const;

    // The "name" or <name> after #include, or nothing when the line holds
    // neither. Backslashes are kept: they separate directories in Windows
    // scripts and are no escapes here.
    std::optional<THeaderName> ReadHeaderName();

    // Passes over the rest of the current line.
    void SkipLine();

    const std::string& FileName() const { return FFileName; }
    // The line the lexer has reached.
    int Line() const { return FLine; }

private:
    void SkipBlanks(bool StopAtNewline);
    TToken MakeToken(TTokenKind Kind, std::string Text);
    TToken ReadString(bool Wide);
    void ReadEscape(std::string& Out, bool Wide);

    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek(std::size_t Ahead = 0) const { return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : '\0'; }

    std::string FFileName;
    std::string FText;
    std::size_t FPos = 0;
    int FLine = 1;
    bool FLineStart = true;
};

} // namespace pmlrc
