#include "StringTableParser.h"

#include "IntegerExpression.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pmlrc {

namespace {

bool IsBlockStart(const TToken& Token) { return Token.IsKeyword("BEGIN") || Token.IsPunctuator("{"); }

bool IsBlockEnd(const TToken& Token) { return Token.IsKeyword("END") || Token.IsPunctuator("}"); }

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
    TStringTableParser(TPreprocessor& Script, TStringTableContents& Contents) : FScript(Script), FContents(Contents)
    {
    }

    void Run()
    {
        std::vector<TToken> openBlocks;
        for (;;) {
            TToken token = Next();
            if (token.Kind == TTokenKind::EndOfFile) {
                if (!openBlocks.empty())
                    throw EScriptError(openBlocks.back().Where, "missing END of block");
                return;
            }
            if (IsBlockStart(token)) {
                openBlocks.push_back(std::move(token));
            } else if (IsBlockEnd(token)) {
                if (openBlocks.empty())
                    throw EScriptError(token.Where, DescribeToken(token) + " without BEGIN");
                openBlocks.pop_back();
            } else if (openBlocks.empty() && token.IsKeyword("STRINGTABLE")) {
                StringTable(token);
            } else if (openBlocks.empty() && token.IsKeyword("LANGUAGE")) {
                // A statement of its own: the language of the resources
                // that follow, to the end of the script.
                FLanguage = ReadLanguage();
            }
        }
    }

private:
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
        for (;;) {
            const TToken& token = Peek();
            if (IsBlockEnd(token)) {
                Next();
                return;
            }
            if (token.Kind == TTokenKind::EndOfFile)
                throw EScriptError(Keyword.Where, "missing END of STRINGTABLE");
            Entry();
        }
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
        if (identifier.empty())
            throw EScriptError(Peek().Where, "expected a string identifier, found " + DescribeToken(Peek()));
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
    std::optional<TToken> FPeeked;
    std::vector<TToken>* FRecording = nullptr; // takes the tokens Next hands out
    TLanguage FLanguage;                       // of the last LANGUAGE statement
    TLanguage FTableLanguage;                  // of the table being read
    bool FInDefaultLanguage = true;
};

} // namespace

void ParseStringTables(TPreprocessor& Script, TStringTableContents& Contents)
{
    TStringTableParser(Script, Contents).Run();
}

} // namespace pmlrc
