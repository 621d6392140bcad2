/*
 * Binds the list of objective panels to the field name TaskPanel.
 */
#include "game/objectives/ReplacedImage.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"

namespace pt {

void ReplacedImage::Describe(TypeBuilder<ReplacedImage>& t) {
    t.Field("TaskPanel", &ReplacedImage::TaskPanel);
}

} // namespace pt
