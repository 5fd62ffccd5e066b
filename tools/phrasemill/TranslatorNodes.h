// The translators of a form file: its TPhrasemill objects at any depth below
// the root, and picking one by name.
#pragma once

#include "ObjectPath.h"

#include <rtl/FormTree.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace phrasemill {

struct TTranslatorNode {
    TObjectPath Path;
    const rtl::TFormObject* Node;
};

// In the order of the form: each object before the objects it holds.
std::vector<TTranslatorNode> FindTranslators(const rtl::TFormObject& Root);

// A form that does not hold the translator a command needs.
class ENoSuchTranslator : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The translator named Name (compared without case), or the only one when
// Name is not given. Throws ENoSuchTranslator naming FormFileName and the
// translators it holds.
TTranslatorNode SelectTranslator(const rtl::TFormObject& Root, const std::optional<std::string>& Name,
                                 const std::string& FormFileName);

} // namespace phrasemill
