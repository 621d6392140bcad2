#pragma once
// One sock set of the kitten: the pieces (one per paw, or none) that are shown together when the
// set is chosen. An element of PlayerActive's `playersock`.
#include <vector>

#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

struct PlayerSockObject {
    std::vector<ObjectHandle> PlayerSockItems;

    static void Describe(TypeBuilder<PlayerSockObject>& t);
};

} // namespace pt
