#pragma once
// A creature's clip set. The chase routines and the follower play these clips by name: on the
// model's clip player in legacy mode, or as the animator states of the same names in animator mode.
//
// `runStrideSpeed` is the ground speed at which the run clip, at rate 1, keeps the creature's feet
// planted; with it set, a chasing creature's run plays at its speed over that (in animator mode
// through the float parameter "runRate", which the set-up's run state takes as its speed
// parameter). 0 leaves the run at its own rate.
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
    float runStrideSpeed = 0;  // m/s

    static void Describe(TypeBuilder<EnemyAnimations>& t);
};

} // namespace pt
