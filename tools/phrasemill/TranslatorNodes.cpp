#include "TranslatorNodes.h"

#include "Identifiers.h"

namespace phrasemill {

namespace {

void CollectTranslators(const rtl::TFormObject& Object, TObjectPath& Path, std::vector<TTranslatorNode>& Found)
{
    for (std::size_t i = 0; i < Object.Children.size(); ++i) {
        const rtl::TFormObject& child = Object.Children[i];
        Path.push_back(i);
        if (SameText(child.ClassName, "TPhrasemill"))
            Found.push_back({Path, &child});
        CollectTranslators(child, Path, Found);
        Path.pop_back();
    }
}

std::string NameList(const std::vector<TTranslatorNode>& Translators)
{
    std::string names;
    for (const TTranslatorNode& translator : Translators)
        names += (names.empty() ? "" : ", ") + translator.Node->Name;
    return names;
}

} // namespace

std::vector<TTranslatorNode> FindTranslators(const rtl::TFormObject& Root)
{
    std::vector<TTranslatorNode> found;
    TObjectPath path;
    CollectTranslators(Root, path, found);
    return found;
}

TTranslatorNode SelectTranslator(const rtl::TFormObject& Root, const std::optional<std::string>& Name,
                                 const std::string& FormFileName)
{
    const std::vector<TTranslatorNode> translators = FindTranslators(Root);
    if (translators.empty())
        throw ENoSuchTranslator(FormFileName + " holds no translator");
    if (!Name) {
        if (translators.size() > 1)
            throw ENoSuchTranslator(FormFileName + " holds " + std::to_string(translators.size()) + " translators (" +
                                    NameList(translators) + "): name one with --component");
        return translators.front();
    }
    for (const TTranslatorNode& translator : translators)
        if (SameText(translator.Node->Name, *Name))
            return translator;
    throw ENoSuchTranslator(FormFileName + " holds no translator named " + *Name + " (it holds " +
                            NameList(translators) + ")");
}

} // namespace phrasemill
