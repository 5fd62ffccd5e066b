/*
 * Builds the messages of script faults and gathers them over a run: EScriptError puts the
 * formatted location before a message, and TErrorLog keeps each message it is given. Once the log
 * holds MaxErrors, or a message repeats the one just before, it throws one EScriptErrors carrying
 * everything noted so far.
 */
#include "ScriptError.h"

#include <utility>

namespace pmlrc {

std::string FormatLocation(const TSourceLocation& Where)
{
    if (Where.Line == 0)
        return Where.File;
    return Where.File + ":" + std::to_string(Where.Line);
}

EScriptError::EScriptError(const TSourceLocation& Where, const std::string& Message)
    : std::runtime_error(FormatLocation(Where) + ": " + Message)
{
}

namespace {

std::string Joined(const std::vector<std::string>& Messages)
{
    std::string text;
    for (const std::string& message : Messages)
        text += (text.empty() ? "" : "\n") + message;
    return text;
}

} // namespace

EScriptErrors::EScriptErrors(std::vector<std::string> Messages)
    : EScriptError(Joined(Messages)), FMessages(std::move(Messages))
{
}

void TErrorLog::Add(const EScriptError& Error)
{
    // A full log's own report passes on through every reader that notes
    // faults.
    if (const auto* all = dynamic_cast<const EScriptErrors*>(&Error))
        throw *all;
    const bool repeated = !FMessages.empty() && FMessages.back() == Error.what();
    if (!repeated)
        FMessages.push_back(Error.what());
    // With MaxErrors at 20, noting the twentieth distinct message throws. The thrown list is a
    // copy, so the log keeps its own messages.
    if (repeated || FMessages.size() >= MaxErrors) {
        std::vector<std::string> messages = FMessages;
        messages.push_back(repeated ? "pmlrc: cannot read on after this fault; stopping"
                                    : "pmlrc: " + std::to_string(MaxErrors) + " faults; stopping");
        throw EScriptErrors(std::move(messages));
    }
}

void TErrorLog::ThrowIfAny() const
{
    if (!FMessages.empty())
        throw EScriptErrors(FMessages);
}

} // namespace pmlrc
