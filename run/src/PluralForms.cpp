/*
 * Turns a catalog header's Plural-Forms field into a TPluralForms and evaluates it for a number.
 * ParseHeader finds the field's line and passes the rest of that line to Parse. Parse reads
 * nplurals= and plural= and builds the expression with TPluralParser into a flat node array,
 * children being indexes into the same array. The result goes into a scratch rule that is copied
 * over *this only on success, so a failed parse keeps the previous rule, by default n != 1 with
 * two forms.
 */
#include "PluralForms.h"

#include <cstring>

namespace pmlrun {

// A recursive-descent parser over the expression, one function per level
// of C's precedence. Each function returns the index of the node it built,
// or -1 after setting the error.
class TPluralParser {
public:
    // Nodes are appended at Rule.FUsed; the text runs from Text to End and need not be
    // zero-terminated.
    TPluralParser(TPluralForms& Rule, const char* Text, const char* End) : FRule(Rule), FAt(Text), FEnd(End) {}

    // Depth grows through '?', '(' and '!' and is checked against MaxDepth to bound the recursion.
    // Since the ':' branch is itself an Expression, "n==1 ? 0 : n==2 ? 1 : 2" groups to the right.
    int Expression(int Depth)
    {
        if (Depth > TPluralForms::MaxDepth)
            return Fail("the expression nests too deeply");
        const int condition = Or(Depth);
        // Without a '?' the condition is the whole expression; a failed Or returns its -1
        // unchanged.
        if (condition < 0 || !Take("?"))
            return condition;
        const int yes = Expression(Depth + 1);
        if (yes < 0)
            return -1;
        if (!Take(":"))
            return Fail("'?' without ':'");
        const int no = Expression(Depth + 1);
        return no < 0 ? -1 : Node(TPluralForms::Conditional, condition, yes, no);
    }

    // Skips blanks; true at the end of the text or at a ';'.
    bool AtEnd()
    {
        Blanks();
        return FAt == FEnd || *FAt == ';';
    }
    const char* Error() const { return FError; }
    const char* At() const { return FAt; }

private:
    using TOp = TPluralForms::TOp;

    // Each level calls the next tighter one, so "n%10==1 && n%100!=11" groups as ((n%10)==1) &&
    // ((n%100)!=11).
    int Or(int Depth) { return Binary(Depth, &TPluralParser::And, {{"||", TPluralForms::Or}}); }
    int And(int Depth) { return Binary(Depth, &TPluralParser::Equality, {{"&&", TPluralForms::And}}); }
    int Equality(int Depth)
    {
        return Binary(Depth, &TPluralParser::Relation, {{"==", TPluralForms::Equal}, {"!=", TPluralForms::NotEqual}});
    }
    int Relation(int Depth)
    {
        // The two-character operators are listed first: Binary takes the first entry whose text is
        // a prefix, so "<" ahead of "<=" would take "<" and then fail on "=".
        return Binary(Depth, &TPluralParser::Sum,
                      {{"<=", TPluralForms::LessEqual},
                       {">=", TPluralForms::GreaterEqual},
                       {"<", TPluralForms::Less},
                       {">", TPluralForms::Greater}});
    }
    int Sum(int Depth)
    {
        return Binary(Depth, &TPluralParser::Product, {{"+", TPluralForms::Add}, {"-", TPluralForms::Subtract}});
    }
    int Product(int Depth)
    {
        return Binary(Depth, &TPluralParser::Unary,
                      {{"*", TPluralForms::Multiply}, {"/", TPluralForms::Divide}, {"%", TPluralForms::Remainder}});
    }

    struct TOperator {
        const char* Text;
        TOp Op;
    };
    // Left-associative operators of one level over the next level Next.
    template <std::size_t N>
    int Binary(int Depth, int (TPluralParser::*Next)(int), const TOperator (&Operators)[N])
    {
        int left = (this->*Next)(Depth);
        // A failed right operand makes left -1, which ends the loop and passes the failure up.
        while (left >= 0) {
            const TOperator* found = nullptr;
            for (const TOperator& candidate : Operators)
                if (Peek(candidate.Text)) {
                    found = &candidate;
                    break;
                }
            if (found == nullptr)
                break;
            Take(found->Text);
            const int right = (this->*Next)(Depth);
            left = right < 0 ? -1 : Node(found->Op, left, right, 0);
        }
        return left;
    }

    int Unary(int Depth)
    {
        // '!' recurses here without going through Expression, so the depth is checked again.
        if (Depth > TPluralForms::MaxDepth)
            return Fail("the expression nests too deeply");
        // '!' but not the '!=' of a comparison.
        if (Peek("!") && !Peek("!=")) {
            Take("!");
            const int operand = Unary(Depth + 1);
            return operand < 0 ? -1 : Node(TPluralForms::Not, operand, 0, 0);
        }
        return Primary(Depth);
    }

    int Primary(int Depth)
    {
        Blanks();
        if (Take("(")) {
            const int inner = Expression(Depth + 1);
            if (inner < 0)
                return -1;
            return Take(")") ? inner : Fail("'(' without ')'");
        }
        if (Take("n")) {
            return Node(TPluralForms::Variable, 0, 0, 0);
        }
        // A number is a run of decimal digits with no sign.
        if (FAt < FEnd && *FAt >= '0' && *FAt <= '9') {
            unsigned long value = 0;
            while (FAt < FEnd && *FAt >= '0' && *FAt <= '9') {
                const unsigned long digit = static_cast<unsigned long>(*FAt++ - '0');
                // The check keeps value * 10 + digit within unsigned long before computing it.
                if (value > (static_cast<unsigned long>(-1) - digit) / 10)
                    return Fail("a number is too large");
                value = value * 10 + digit;
            }
            const int node = Node(TPluralForms::Number, 0, 0, 0);
            // Node clears Value, so the number is stored only after the node is made.
            if (node >= 0)
                FRule.FNodes[node].Value = value;
            return node;
        }
        return Fail(FAt == FEnd || *FAt == ';' ? "the expression ends too early"
                                               : "expected n, a number or '(' in the expression");
    }

    int Node(TOp Op, int A, int B, int C)
    {
        // A full array turns further nodes into an error rather than writing past it.
        if (FRule.FUsed >= TPluralForms::MaxNodes)
            return Fail("the expression is too long");
        TPluralForms::TNode& node = FRule.FNodes[FRule.FUsed];
        node.Op = Op;
        node.A = static_cast<std::uint8_t>(A);
        node.B = static_cast<std::uint8_t>(B);
        node.C = static_cast<std::uint8_t>(C);
        node.Value = 0;
        return FRule.FUsed++;
    }

    void Blanks()
    {
        while (FAt < FEnd && (*FAt == ' ' || *FAt == '\t' || *FAt == '\n' || *FAt == '\r'))
            ++FAt;
    }
    // Peek skips blanks even when it returns false. This moves FAt, which is harmless because
    // blanks carry no meaning between tokens.
    bool Peek(const char* Token)
    {
        Blanks();
        const std::size_t length = std::strlen(Token);
        return static_cast<std::size_t>(FEnd - FAt) >= length && std::memcmp(FAt, Token, length) == 0;
    }
    bool Take(const char* Token)
    {
        if (!Peek(Token))
            return false;
        FAt += std::strlen(Token);
        return true;
    }
    // Only the first error is kept. It is set where the problem is found, and the callers
    // unwinding after it only return -1.
    int Fail(const char* Error)
    {
        if (FError == nullptr)
            FError = Error;
        return -1;
    }

    TPluralForms& FRule;
    const char* FAt;
    const char* FEnd;
    const char* FError = nullptr;
};

namespace {

// The value of "Name=" in Text, or null: Name must start the text or follow
// a ';' or a blank.
const char* FindAssignment(const char* Text, const char* End, const char* Name)
{
    // The loop needs at least one byte after the name. The rule about the preceding character
    // keeps "plural" from matching inside "nplurals", whose byte before is 'n'.
    const std::size_t length = std::strlen(Name);
    for (const char* at = Text; at + length < End; ++at) {
        if (std::memcmp(at, Name, length) != 0)
            continue;
        if (at != Text && at[-1] != ';' && at[-1] != ' ' && at[-1] != '\t')
            continue;
        const char* value = at + length;
        while (value < End && (*value == ' ' || *value == '\t'))
            ++value;
        if (value < End && *value == '=')
            return value + 1;
    }
    return nullptr;
}

} // namespace

// The default rule, used when a header has no Plural-Forms field.
TPluralForms::TPluralForms()
{
    // n != 1: the variable, the number 1, and the comparison of the two.
    FNodes[0] = {Variable, 0, 0, 0, 0};
    FNodes[1] = {Number, 0, 0, 0, 1};
    FNodes[2] = {NotEqual, 0, 1, 0, 0};
    FUsed = 3;
    FRoot = 2;
    FCount = 2;
}

bool TPluralForms::Parse(const char* Text, std::size_t Length, const char** Error)
{
    const char* end = Text + Length;
    TPluralForms rule;
    // The default's nodes are dropped so the parsed expression fills the array from 0.
    rule.FUsed = 0;
    const char* count = FindAssignment(Text, end, "nplurals");
    const char* plural = FindAssignment(Text, end, "plural");
    if (count == nullptr || plural == nullptr) {
        *Error = count == nullptr ? "no nplurals=" : "no plural=";
        return false;
    }
    unsigned long forms = 0;
    while (count < end && *count == ' ')
        ++count;
    // Digits stop being read once forms reaches 1000, so the value cannot overflow. "1000" reads
    // to 1000 and "12345" to 1234, and both then fail the range check.
    while (count < end && *count >= '0' && *count <= '9' && forms < 1000)
        forms = forms * 10 + static_cast<unsigned long>(*count++ - '0');
    if (forms == 0 || forms >= 1000) {
        *Error = "nplurals is not a number from 1 to 999";
        return false;
    }
    TPluralParser parser(rule, plural, end);
    const int root = parser.Expression(0);
    // AtEnd accepts a trailing ';', so "plural=(n != 1);" parses. Any other text after the
    // expression is an error.
    if (root < 0 || !parser.AtEnd()) {
        *Error = root < 0 ? parser.Error() : "unexpected text after the plural expression";
        return false;
    }
    rule.FRoot = root;
    rule.FCount = forms;
    *this = rule;
    return true;
}

bool TPluralForms::ParseHeader(const char* Header, std::size_t Length, const char** Error)
{
    // Only a line that begins exactly with "Plural-Forms:" counts. Parse then sees the text up to
    // the end of that line only.
    static const char Field[] = "Plural-Forms:";
    const std::size_t fieldLength = sizeof Field - 1;
    const char* end = Header + Length;
    for (const char* line = Header; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        if (lineEnd == nullptr)
            lineEnd = end;
        if (static_cast<std::size_t>(lineEnd - line) >= fieldLength && std::memcmp(line, Field, fieldLength) == 0)
            return Parse(line + fieldLength, static_cast<std::size_t>(lineEnd - line) - fieldLength, Error);
        // When lineEnd is end, this steps past end and the loop stops.
        line = lineEnd + 1;
    }
    // A header without the field is not an error, and the current rule stays.
    return true;
}

// Index is a node of this rule, normally FRoot. The arithmetic is unsigned throughout.
unsigned long TPluralForms::Evaluate(int Index, unsigned long N) const
{
    const TNode& node = FNodes[Index];
    switch (node.Op) {
    case Number:
        return node.Value;
    case Variable:
        return N;
    case Not:
        // Not, Conditional, And and Or evaluate only the operands they need, so the branch not
        // taken is never computed.
        return !Evaluate(node.A, N);
    case Conditional:
        return Evaluate(node.A, N) ? Evaluate(node.B, N) : Evaluate(node.C, N);
    case And:
        return Evaluate(node.A, N) && Evaluate(node.B, N);
    case Or:
        return Evaluate(node.A, N) || Evaluate(node.B, N);
    default:
        break;
    }
    // Every remaining operator is binary and evaluates both operands first.
    const unsigned long a = Evaluate(node.A, N);
    const unsigned long b = Evaluate(node.B, N);
    switch (node.Op) {
    case Multiply:
        return a * b;
    case Divide:
        // Division or remainder by zero gives 0 instead of trapping. For "n%0" every N maps to
        // form 0.
        return b == 0 ? 0 : a / b;
    case Remainder:
        return b == 0 ? 0 : a % b;
    case Add:
        return a + b;
    case Subtract:
        // Unsigned subtraction wraps, so 1 - 2 gives the largest unsigned long.
        return a - b;
    case Less:
        return a < b;
    case Greater:
        return a > b;
    case LessEqual:
        return a <= b;
    case GreaterEqual:
        return a >= b;
    case Equal:
        return a == b;
    case NotEqual:
        return a != b;
    default:
        return 0;
    }
}

} // namespace pmlrun
