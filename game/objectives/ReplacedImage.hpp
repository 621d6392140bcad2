#pragma once
// The four objective panels of the in-level interface, children of one panel group:
// 0 points or food, 1 drinks, 2 kills, 3 second kills.
#include <vector>

#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;

struct ReplacedImage {
    std::vector<Ref<Image>> TaskPanel;

    static void Describe(TypeBuilder<ReplacedImage>& t);
};

} // namespace pt
