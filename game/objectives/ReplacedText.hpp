#pragma once
// The goal and count texts of the objective panels, indexed like ReplacedImage's TaskPanel:
// TotalText[k] shows panel k's goal, CountText[k] its progress.
#include <vector>

#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Text;

struct ReplacedText {
    std::vector<Ref<Text>> TotalText;
    std::vector<Ref<Text>> CountText;

    static void Describe(TypeBuilder<ReplacedText>& t);
};

} // namespace pt
