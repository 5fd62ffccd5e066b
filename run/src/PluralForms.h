// The plural rule of a catalog, from its header field
//
//   Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 :
//   2);
//
// parsed once when the catalog loads into a small tree of nodes held in the
// object itself, and evaluated for each plural lookup without allocating.
// The expression is the subset of C that gettext's catalogs use: ?:, ||,
// &&, ==, !=, <, >, <=, >=, +, -, *, /, %, !, the variable n, decimal
// numbers and parentheses, computed in unsigned long as gettext does. A
// division or remainder by zero gives 0 (gettext leaves it to the
// processor); a result of nplurals or more picks form 0, as gettext does.
//
// Threads: Parse belongs to one thread; Evaluate may then be called from any
// number of threads at once (it reads only).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pmlrun {

class TPluralForms {
public:
    // n != 1 with two forms: what gettext takes for a catalog without the
    // field or with one it cannot read.
    TPluralForms();

    // Reads the value of a Plural-Forms field (Text, Length bytes, up to the
    // end of its line). False when it does not parse: Error then names what
    // is wrong (a static text) and the rule stays n != 1.
    bool Parse(const char* Text, std::size_t Length, const char** Error);

    // Finds the field in a catalog header (the msgstr of the empty msgid)
    // and parses it; true, with the rule unchanged, when the header has no
    // such field.
    bool ParseHeader(const char* Header, std::size_t Length, const char** Error);

    unsigned long Count() const { return FCount; }
    // The index of the form for N, below Count().
    unsigned long FormFor(unsigned long N) const
    {
        const unsigned long index = Evaluate(FRoot, N);
        return index < FCount ? index : 0;
    }

private:
    enum TOp : std::uint8_t {
        Number,
        Variable,
        Not,
        Multiply,
        Divide,
        Remainder,
        Add,
        Subtract,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
        Equal,
        NotEqual,
        And,
        Or,
        Conditional
    };
    struct TNode {
        TOp Op;
        std::uint8_t A, B, C; // operands, as node indexes
        unsigned long Value;  // Number's value
    };
    static constexpr int MaxNodes = 250;
    static constexpr int MaxDepth = 60;

    unsigned long Evaluate(int Node, unsigned long N) const;

    friend class TPluralParser;
    TNode FNodes[MaxNodes];
    int FUsed = 0;
    int FRoot = 0;
    unsigned long FCount = 2;
};

} // namespace pmlrun
