#pragma once
// A scene with helpers to put colliders, bodies and movers in it, and a component that writes the
// physics events its object hears into a shared list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt::test {

using Events = std::vector<std::string>;

class EventRecorder : public Component {
public:
    Events* events = nullptr;
    void OnZoneEnter(const ZoneEvent& e) override { Note("enter", e.other); }
    void OnZoneExit(const ZoneEvent& e) override { Note("exit", e.other); }
    void OnContactStart(const ContactEvent& e) override { Note("contact", e.other); }

private:
    void Note(const char* what, const ObjectHandle& other) {
        if (events) events->push_back(object().name + " " + what + " " + (other ? other->name : std::string("?")));
    }
};

class PhysicsWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    Object* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        Object* o = scene.CreateObject(name);
        o->transform.SetPosition(position);
        auto* c = o->Add<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    Rigidbody* Body(Object* o, bool kinematic, float mass = 1) {
        auto* rb = o->Add<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->mass = mass;
        return rb;
    }
    // A mover 2 tall with radius 0.5 whose object's position is at the capsule's bottom.
    CharacterMover* Mover(const std::string& name, Vec3 position) {
        Object* o = scene.CreateObject(name);
        o->tag = "Player";
        o->transform.SetPosition(position);
        auto* m = o->Add<CharacterMover>();
        m->center = {0, 1, 0};
        return m;
    }
    void Record(Object* o) { o->Add<EventRecorder>()->events = &events; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    Physics& physics() { return scene.physics(); }

    Scene scene;
    Events events;
};

} // namespace pt::test
