// Integer expressions: the conditions of #if and #elif, and the identifiers
// of strings. Both use C's operators and precedence (no ?:), computed in 64
// bits with wraparound.
#pragma once

#include "Token.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace pmlrc {

enum class TExpressionDialect {
    // #if and #elif: C's numbers (a leading 0 means octal), and a name that
    // is still there after macro expansion counts as 0.
    Condition,
    // Resource statements: a leading 0 is just a digit (0o starts octal), and
    // a name still there after macro expansion was never defined: an error.
    StringIdentifier,
};

struct TExpressionValue {
    std::int64_t Value = 0;
    // How many tokens the expression took; the caller decides what may
    // follow it.
    std::size_t TokensUsed = 0;
};

// Evaluates the longest expression at the start of Tokens (macros already
// expanded). Throws EScriptError at the offending token, or at Where when
// Tokens is empty.
TExpressionValue EvaluateExpression(std::span<const TToken> Tokens, TExpressionDialect Dialect,
                                    const TSourceLocation& Where);

} // namespace pmlrc
