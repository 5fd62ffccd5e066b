/*
 * Evaluates C-style integer expressions over tokens by recursive descent. Binary climbs precedence
 * through the BinaryOperators table, Unary reads numbers, names, parentheses and prefix operators,
 * and Apply computes one operator in 64 bits. FPos walks the token span and stops where the
 * expression ends, which becomes TokensUsed. FUnevaluated counts right sides of && and || that
 * cannot change the result, so a division by zero there yields 0 instead of an error.
 */
#include "IntegerExpression.h"

#include <string_view>

namespace pmlrc {

namespace {

// One entry of the precedence table; a spelling is compared against a whole punctuator token.
struct TBinaryOperator {
    std::string_view Spelling;
    int Precedence; // higher binds tighter
};

// Precedence runs from || (lowest) to the multiplicative operators. Equal precedence groups to the
// left because Binary recurses with Precedence + 1. Order in the table does not matter, since each
// token is compared whole.
constexpr TBinaryOperator BinaryOperators[] = {
    {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},  {">", 7},
    {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10},
};

// 99 exceeds every base used, so a character that is no digit always fails the check digit >= base
// in ParseNumber.
int DigitValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'z')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'Z')
        return C - 'A' + 10;
    return 99;
}

// Recursive descent with precedence climbing. Signed results come from
// unsigned arithmetic, so overflow wraps instead of being undefined.
class TEvaluator {
public:
    TEvaluator(std::span<const TToken> Tokens, TExpressionDialect Dialect, const TSourceLocation& Where)
        : FTokens(Tokens), FDialect(Dialect), FWhere(Where)
    {
    }

    // The whole span need not be consumed; the caller reads TokensUsed to see where the expression
    // stopped.
    TExpressionValue Evaluate()
    {
        if (FTokens.empty())
            throw EScriptError(FWhere, "missing expression");
        const std::int64_t value = Binary(1);
        return {value, FPos};
    }

private:
    // Null past the end, which callers treat as the end of the expression.
    const TToken* Current() const { return FPos < FTokens.size() ? &FTokens[FPos] : nullptr; }

    // A non-punctuator, or a punctuator not in the table such as ')' or ',', ends the binary loop.
    const TBinaryOperator* CurrentBinaryOperator() const
    {
        const TToken* token = Current();
        if (!token || token->Kind != TTokenKind::Punctuator)
            return nullptr;
        for (const TBinaryOperator& op : BinaryOperators)
            if (token->Text == op.Spelling)
                return &op;
        return nullptr;
    }

    // Example: for 1 + 2 * 3, left is 1; '+' (9) is taken and its right side is Binary(10), which
    // reads 2, sees '*' (10 >= 10) and takes 3, giving 6, so the result is 7. For 8 - 2 - 1,
    // Binary(10) stops at the second '-', so the expression groups as (8 - 2) - 1 = 5.
    std::int64_t Binary(int MinPrecedence)
    {
        std::int64_t left = Unary();
        while (const TBinaryOperator* op = CurrentBinaryOperator()) {
            if (op->Precedence < MinPrecedence)
                break;
            const TToken& opToken = FTokens[FPos++];
            // As in C, the right side of && and || counts only when it can
            // change the result: "defined(N) && 100 / N > 1" is no error.
            const bool shortCircuit = (op->Spelling == "&&" && left == 0) || (op->Spelling == "||" && left != 0);
            // The counter goes up before the right side and down after it, so nesting counts as
            // depth. The right side is still parsed, which keeps FPos and TokensUsed correct.
            FUnevaluated += shortCircuit;
            const std::int64_t right = Binary(op->Precedence + 1);
            FUnevaluated -= shortCircuit;
            left = Apply(opToken, left, right);
        }
        return left;
    }

    std::int64_t Unary()
    {
        const TToken* token = Current();
        // Tokens ran out after an operator or '(' and the error is reported at the last token.
        // FTokens is never empty here, because Evaluate checked it.
        if (!token) {
            const TSourceLocation& where = FTokens.back().Where;
            throw EScriptError(where, "missing number or name after " + DescribeToken(FTokens.back()));
        }
        ++FPos;
        const auto u = [](std::int64_t V) { return static_cast<std::uint64_t>(V); };
        switch (token->Kind) {
        case TTokenKind::Number:
            return ParseNumber(*token);
        case TTokenKind::Identifier:
            // In #if a leftover name counts as 0; in a string identifier it is an undefined name.
            if (FDialect == TExpressionDialect::StringIdentifier)
                throw EScriptError(token->Where, "undefined string identifier " + token->Text);
            return 0;
        case TTokenKind::Punctuator:
            if (token->Text == "(") {
                const std::int64_t value = Binary(1);
                // The closing parenthesis must follow the inner expression, and the error points
                // at the opening one.
                if (!Current() || !Current()->IsPunctuator(")"))
                    throw EScriptError(token->Where, "missing ')'");
                ++FPos;
                return value;
            }
            // Negation and ~ go through uint64, so negating INT64_MIN wraps instead of being
            // undefined.
            if (token->Text == "-")
                return static_cast<std::int64_t>(0 - u(Unary()));
            if (token->Text == "+")
                return Unary();
            if (token->Text == "~")
                return static_cast<std::int64_t>(~u(Unary()));
            // ! yields 1 for zero and 0 otherwise.
            if (token->Text == "!")
                return Unary() == 0;
            break;
        default:
            break;
        }
        throw EScriptError(token->Where, "expected a number or a name, found " + DescribeToken(*token));
    }

    // Logical and comparison operators give 0 or 1. Bitwise, additive and multiplicative operators
    // compute in uint64 and cast back, so overflow wraps.
    std::int64_t Apply(const TToken& Op, std::int64_t L, std::int64_t R) const
    {
        const auto ul = static_cast<std::uint64_t>(L);
        const auto ur = static_cast<std::uint64_t>(R);
        const auto s = [](std::uint64_t V) { return static_cast<std::int64_t>(V); };
        const std::string_view op = Op.Text;
        if (op == "||")
            return L != 0 || R != 0;
        if (op == "&&")
            return L != 0 && R != 0;
        if (op == "|")
            return s(ul | ur);
        if (op == "^")
            return s(ul ^ ur);
        if (op == "&")
            return s(ul & ur);
        if (op == "==")
            return L == R;
        if (op == "!=")
            return L != R;
        if (op == "<")
            return L < R;
        if (op == ">")
            return L > R;
        if (op == "<=")
            return L <= R;
        if (op == ">=")
            return L >= R;
        // Shift counts are masked to 0..63, so 1 << 64 gives 1 rather than undefined behaviour. >>
        // shifts the signed value, keeping its sign.
        if (op == "<<")
            return s(ul << (ur & 63));
        if (op == ">>")
            return L >> (ur & 63);
        if (op == "+")
            return s(ul + ur);
        if (op == "-")
            return s(ul - ur);
        if (op == "*")
            return s(ul * ur);
        // Only / and % reach this point. A zero divisor inside an unevaluated right side yields 0,
        // so "0 && 1 / 0" is 0.
        if (R == 0 && FUnevaluated > 0)
            return 0;
        if (R == 0)
            throw EScriptError(Op.Where, "division by zero");
        // For a divisor of -1, the quotient is the negation done in uint64 and the remainder is
        // always 0.
        if (R == -1) // the one quotient that overflows: INT64_MIN / -1
            return op == "/" ? s(0 - ul) : 0;
        return op == "/" ? L / R : L % R;
    }

    std::int64_t ParseNumber(const TToken& Token) const
    {
        // The suffixes u, U, l and L are stripped in any order and any number, so 10UL reads as
        // 10.
        std::string_view digits = Token.Text;
        while (!digits.empty() &&
               (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' || digits.back() == 'L'))
            digits.remove_suffix(1);
        unsigned base = 10;
        // 0x and 0o need at least one digit after them. "0x" alone stays decimal and then fails on
        // 'x'.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            digits.remove_prefix(2);
        } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'o' || digits[1] == 'O')) {
            base = 8;
            digits.remove_prefix(2);
        } else if (FDialect == TExpressionDialect::Condition && digits.size() > 1 && digits[0] == '0') {
            base = 8;
        }
        // Nothing left after stripping the suffixes is no number.
        if (digits.empty())
            throw EScriptError(Token.Where, "invalid number '" + Token.Text + "'");
        std::uint64_t value = 0;
        for (const char c : digits) {
            const auto digit = static_cast<unsigned>(DigitValue(c));
            if (digit >= base)
                throw EScriptError(Token.Where, "invalid number '" + Token.Text + "'");
            // Checking before the multiplication rejects any value beyond UINT64_MAX. A value
            // above INT64_MAX wraps to a negative number on return: 0xFFFFFFFFFFFFFFFF gives -1.
            if (value > (UINT64_MAX - digit) / base)
                throw EScriptError(Token.Where, "number '" + Token.Text + "' is too large");
            value = value * base + digit;
        }
        return static_cast<std::int64_t>(value);
    }

    std::span<const TToken> FTokens;
    TExpressionDialect FDialect;
    // Held by reference, so the location passed in must outlive the evaluator.
    const TSourceLocation& FWhere;
    std::size_t FPos = 0;
    int FUnevaluated = 0; // depth of right sides whose value does not count
};

} // namespace

TExpressionValue EvaluateExpression(std::span<const TToken> Tokens, TExpressionDialect Dialect,
                                    const TSourceLocation& Where)
{
    return TEvaluator(Tokens, Dialect, Where).Evaluate();
}

} // namespace pmlrc
