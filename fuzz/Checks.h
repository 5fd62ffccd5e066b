// How a fuzz target reports a property that does not hold: a message on
// stderr, then abort(), which libFuzzer records as a crash together with the
// input (and the replay program stops on it the same way).
#pragma once

#include <string>
#include <string_view>

namespace pmlfuzz {

// Stops the run with "fuzz check failed: What" unless Condition holds.
void Require(bool Condition, std::string_view What);

// Stops the run unless Expected == Actual, showing both and the first
// offset at which they differ.
void RequireSame(std::string_view Expected, std::string_view Actual, std::string_view What);

// Text with control bytes, backslashes and bytes above 126 written as
// escapes (\r, \t, \xNN), for messages.
std::string Visible(std::string_view Text);

} // namespace pmlfuzz
