#include "StringTableParser.h"

#include "IntegerExpression.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pmlrc {

namespace {

bool IsBlockStart(const TToken& Token)
{
    return Token.IsKeyword("BEGIN") || Token.IsPunctuator("{");
}

bool IsBlockEnd(const TToken& Token)
{
    return Token.IsKeyword("END") || Token.IsPunctuator("}");
}

// Resources whose statements before their BEGIN may hold a LANGUAGE of
// their own.
bool IsResourceWithHead(const TToken& Token)
{
    static constexpr std::string_view types[] = {"DIALOG",       "DIALOGEX", "MENU",   "MENUEX",
                                                 "ACCELERATORS", "RCDATA",   "TOOLBAR"};
    for (const std::string_view type : types)
        if (Token.IsKeyword(type))
            return true;
    return false;
}

bool IsMemoryOption(const TToken& Token)
{
    static constexpr std::string_view options[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED",
                                                   "PURE",        "IMPURE",  "SHARED",     "NONSHARED"};
    for (const std::string_view option : options)
        if (Token.IsKeyword(option))
            return true;
    return false;
}

class TStringTableParser {
public:
    TStringTableParser(TPreprocessor& Script, TStringTableContents& Contents, TErrorLog& Log)
        : FScript(Script), FContents(Contents), FLog(Log)
    {
    }

    void Run()
    {
        for (;;) {
            try {
                if (Statement())
                    return;
            } catch (const EScriptError& error) {
                FLog.Add(error);
            }
        }
    }

private:
    // Reads the next top-level token and what it begins; true at the end.
    bool Statement()
    {
        std::vector<TToken>& openBlocks = FOpenBlocks;
        {
            TToken token = Next();
            if (token.Kind == TTokenKind::EndOfFile) {
                if (!openBlocks.empty()) {
                    const TToken opened = openBlocks.back();
                    openBlocks.clear();
                    FLog.Add(EScriptError(opened.Where, "missing END of block"));
                }
                return true;
            }
            if (IsBlockStart(token)) {
                FInResourceHead = false;
                openBlocks.push_back(std::move(token));
            } else if (IsBlockEnd(token)) {
                if (openBlocks.empty())
                    throw EScriptError(token.Where, DescribeToken(token) + " without BEGIN");
                openBlocks.pop_back();
            } else if (openBlocks.empty() && token.IsKeyword("STRINGTABLE")) {
                StringTable(token);
            } else if (openBlocks.empty() && token.IsKeyword("LANGUAGE")) {
                // A statement of its own: the language of the resources
                // that follow, to the end of the script. In the head of a
                // dialog or menu it is that resource's alone.
                const TLanguage language = ReadLanguage();
                if (!FInResourceHead)
                    FLanguage = language;
            } else if (openBlocks.empty() && IsResourceWithHead(token)) {
                FInResourceHead = true;
            }
        }
        return false;
    }

    const TToken& Peek()
    {
        if (!FPeeked)
            FPeeked = FScript.Next();
        return *FPeeked;
    }

    TToken Next()
    {
        TToken token = FPeeked ? std::move(*FPeeked) : FScript.Next();
        FPeeked.reset();
        FLastWhere = token.Where;
        if (FRecording != nullptr)
            FRecording->push_back(token);
        return token;
    }

    // LANGUAGE's two arguments, after the keyword.
    TLanguage ReadLanguage()
    {
        std::vector<TToken> primary;
        std::vector<TToken> sub;
        FRecording = &primary;
        SkipExpression();
        FRecording = nullptr;
        if (!Peek().IsPunctuator(","))
            throw EScriptError(Peek().Where, "expected ',' in LANGUAGE, found " + DescribeToken(Peek()));
        Next();
        FRecording = &sub;
        SkipExpression();
        FRecording = nullptr;
        return LanguageOf(primary, sub);
    }

    void StringTable(const TToken& Keyword)
    {
        try {
            TableHead();
        } catch (const EScriptError& error) {
            FLog.Add(error);
            SkipTable();
            return;
        }
        for (;;) {
            try {
                const TToken& token = Peek();
                if (IsBlockEnd(token)) {
                    Next();
                    return;
                }
                if (token.Kind == TTokenKind::EndOfFile)
                    throw EScriptError(Keyword.Where, "missing END of STRINGTABLE");
                Entry();
            } catch (const EScriptError& error) {
                FLog.Add(error);
                if (SkipRestOfLine())
                    return;
            }
        }
    }

    // After a fault in an entry: on to the next line, or the table's END.
    // True at the end of the script.
    bool SkipRestOfLine()
    {
        const TSourceLocation faulty = FLastWhere;
        for (;;) {
            try {
                const TToken& token = Peek();
                if (token.Kind == TTokenKind::EndOfFile)
                    return true;
                if (IsBlockEnd(token) || token.Where.File != faulty.File || token.Where.Line != faulty.Line)
                    return false;
                Next();
            } catch (const EScriptError& error) {
                FLog.Add(error);
            }
        }
    }

    // After a fault in a table's head: past its END (or the end of the
    // script), so that its entries are not read as statements.
    void SkipTable()
    {
        int depth = 0;
        for (;;) {
            try {
                const TToken token = Next();
                if (token.Kind == TTokenKind::EndOfFile)
                    return;
                if (IsBlockStart(token))
                    ++depth;
                else if (IsBlockEnd(token) && --depth <= 0)
                    return;
            } catch (const EScriptError& error) {
                FLog.Add(error);
            }
        }
    }

    // Memory options and statements up to the table's BEGIN.
    void TableHead()
    {
        TLanguage language = FLanguage;
        for (;;) {
            const TToken& token = Peek();
            if (IsBlockStart(token)) {
                Next();
                break;
            }
            if (IsMemoryOption(token)) {
                Next();
            } else if (token.IsKeyword("LANGUAGE")) {
                Next();
                language = ReadLanguage();
            } else if (token.IsKeyword("CHARACTERISTICS") || token.IsKeyword("VERSION")) {
                Next();
                SkipExpression();
            } else {
                throw EScriptError(token.Where, "expected BEGIN after STRINGTABLE, found " + DescribeToken(token));
            }
        }
        FInDefaultLanguage = FContents.IsDefaultLanguage(language);
        FTableLanguage = language;
    }

    // identifier [,] "text" ["more text" ...]
    void Entry()
    {
        std::vector<TToken> identifier;
        for (;;) {
            const TToken& token = Peek();
            if (token.Kind == TTokenKind::String || token.Kind == TTokenKind::EndOfFile || token.IsPunctuator(",") ||
                IsBlockStart(token) || IsBlockEnd(token))
                break;
            identifier.push_back(Next());
        }
        if (identifier.empty()) {
            // The token is the fault: it goes, with the rest of its line.
            const TToken found = Next();
            throw EScriptError(found.Where, "expected a string identifier, found " + DescribeToken(found));
        }
        const TSourceLocation where = identifier.front().Where;
        const TExpressionValue value = EvaluateExpression(identifier, TExpressionDialect::StringIdentifier, where);
        if (value.TokensUsed < identifier.size())
            ThrowMissingText(identifier[value.TokensUsed]);
        if (value.Value < 0 || value.Value > 0xFFFF)
            throw EScriptError(where, "string identifier " + std::to_string(value.Value) + " is out of range 0..65535");
        if (Peek().IsPunctuator(","))
            Next();
        if (Peek().Kind != TTokenKind::String)
            ThrowMissingText(Peek());

        TStringEntry entry;
        entry.Identifier = static_cast<std::uint16_t>(value.Value);
        entry.Where = where;
        while (Peek().Kind == TTokenKind::String)
            entry.Text += Next().Text;
        // Microsoft's resource compiler takes a ';' after the text, and
        // scripts carry them.
        while (Peek().IsPunctuator(";"))
            Next();
        // Named only when the identifier is exactly one macro, as written:
        // "IDS_OK", not "IDS_BASE + 1" nor "(IDS_OK)".
        const unsigned expansion = identifier.front().Expansion;
        bool oneMacro = expansion != 0;
        for (const TToken& token : identifier)
            oneMacro = oneMacro && token.Expansion == expansion;
        if (oneMacro)
            entry.Name = identifier.front().Macro;
        if (FInDefaultLanguage)
            FContents.Add(std::move(entry));
        else
            FContents.AddInOtherLanguage(FTableLanguage, std::move(entry));
    }

    [[noreturn]] static void ThrowMissingText(const TToken& Found)
    {
        throw EScriptError(Found.Where, "expected a string after the string identifier, found " + DescribeToken(Found));
    }

    // The arguments of LANGUAGE, CHARACTERISTICS and VERSION are passed over
    // by their shape alone: their names (LANG_ENGLISH ...) come from system
    // headers that are not read.
    void SkipExpression()
    {
        SkipOperand();
        static constexpr std::string_view binaryOperators[] = {"+", "-", "*", "/", "%", "|", "&", "^", "<<", ">>"};
        for (;;) {
            bool isOperator = false;
            for (const std::string_view op : binaryOperators)
                isOperator = isOperator || Peek().IsPunctuator(op);
            if (!isOperator)
                return;
            Next();
            SkipOperand();
        }
    }

    void SkipOperand()
    {
        while (Peek().IsPunctuator("-") || Peek().IsPunctuator("+") || Peek().IsPunctuator("~") ||
               Peek().IsPunctuator("!"))
            Next();
        const TToken token = Next();
        if (token.Kind == TTokenKind::Number || token.Kind == TTokenKind::Identifier)
            return;
        if (!token.IsPunctuator("("))
            throw EScriptError(token.Where, "expected a number or a name, found " + DescribeToken(token));
        SkipExpression();
        if (!Peek().IsPunctuator(")"))
            throw EScriptError(token.Where, "missing ')'");
        Next();
    }

    TPreprocessor& FScript;
    TStringTableContents& FContents;
    TErrorLog& FLog;
    std::vector<TToken> FOpenBlocks; // of other resources
    TSourceLocation FLastWhere;      // of the token Next handed out last
    std::optional<TToken> FPeeked;
    std::vector<TToken>* FRecording = nullptr; // takes the tokens Next hands out
    TLanguage FLanguage;                       // of the last LANGUAGE statement
    TLanguage FTableLanguage;                  // of the table being read
    bool FInDefaultLanguage = true;
    bool FInResourceHead = false; // between a dialog's (menu's ...) type and its BEGIN
};

} // namespace

void ParseStringTables(TPreprocessor& Script, TStringTableContents& Contents, TErrorLog& Log)
{
    TStringTableParser(Script, Contents, Log).Run();
}

} // namespace pmlrc
