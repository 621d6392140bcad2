#pragma once
// A creature's clip set. The chase routines and the follower play these clips by name: on the
// model's clip player in legacy mode, or as the animator states of the same names in animator mode.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class EnemyAnimations : public Component {
public:
    ClipRef idle;
    ClipRef run;
    ClipRef attack;

    static void Describe(TypeBuilder<EnemyAnimations>& t);
};

} // namespace pt
