// How deep a form writer is in the tree it writes. The readers refuse
// components nested more than MaxFormNesting levels deep, and as many levels
// of lists and collections inside one property's value; a writer refuses a
// tree built in memory that nests deeper, since no reader would take the
// form back.
#pragma once

#include <rtl/FormTree.h>

#include <string>

namespace rtl {

class TWriteNesting {
public:
    // The writer's way to fail: "Cannot write <Where>...: <Message>".
    using TFail = void (*)(const std::string& Where, const std::string& Message);

    explicit TWriteNesting(TFail Fail) : FFail(Fail) {}

    // Fails for a component at Level (the root's is 1) deeper than a reader
    // takes.
    void CheckComponent(int Level, const std::string& Where) const
    {
        if (Level > MaxFormNesting)
            FFail(Where, "components nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }

    // Around the items of a list or collection value.
    void EnterValue(const std::string& Where)
    {
        if (++FDepth > MaxFormNesting)
            FFail(Where, "values nested more than " + std::to_string(MaxFormNesting) + " levels deep");
    }
    void LeaveValue() { --FDepth; }

private:
    TFail FFail;
    int FDepth = 0;
};

} // namespace rtl
