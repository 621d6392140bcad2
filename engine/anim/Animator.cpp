#include "engine/anim/Animator.hpp"

#include <algorithm>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

namespace {
// Play() jumps: code that plays a state by name expects its pose in the same frame.
constexpr float kPlayFade = 0.0f;
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("eventTarget", &Animator::eventTarget);
    t.Field("state", &Animator::state).Names("state", "controller");
    t.Op("Play", &Animator::PlayByName).ArgNames(0, "state", "controller");
    t.Op("SetBool", &Animator::SetBoolOp).ArgNames(0, "parameter", "controller");
}

void Animator::Bind() {
    if (bound_) return;
    bound_ = true;
    mixer_.Bind(object(), "Animator on '" + object().Path() + "'");
    if (controller) {
        setup_ = scene().GetService<ClipLibrary>().FindController(controller.name);
        if (!setup_) {
            log().Error("Animator on '" + object().Path() + "': no animator set-up '" + controller.name + "' in clips/");
        } else {
            // Declared parameters start at their declared values.
            for (auto& declared : setup_->parameters) params_.push_back(declared.second);
        }
    }
}

void Animator::OnStart() {
    Bind();
    // The events of the set-up's clips are bound now, with the scene built.
    if (setup_ && !(eventTarget.IsSet() && !eventTarget))
        for (const AnimatorState& st : setup_->states)
            if (st.clip)
                for (const ClipEvent& e : st.clip->events) BindEvent(e);
    std::string first = state;
    if (first.empty() && setup_) first = !setup_->defaultState.empty() ? setup_->defaultState
                                          : !setup_->states.empty()     ? setup_->states.front().name
                                                                        : std::string();
    // A state played before the start (by another component's creation) wins over the default.
    if (current_.empty() && !first.empty()) EnterState(first, 0);
}

void Animator::Play(std::string_view stateName) {
    if (stateName == current_) return;
    Bind();
    EnterState(stateName, kPlayFade);
}

int Animator::ParameterId(std::string_view parameter, std::string_view setter) {
    Bind();
    const int id = setup_ ? setup_->ParameterId(parameter) : -1;
    if (id >= 0) return id;
    std::string msg = "Animator on '" + object().Path() + "': " + std::string(setter) + "(\"" + std::string(parameter) + "\"): " +
                      (setup_ ? "set-up '" + setup_->name + "' has no such parameter" : std::string("no set-up, so no parameters"));
    if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
        reported_.push_back(msg);
        log().Error(msg);
    }
    return -1;
}

void Animator::SetBool(int id, bool value) {
    Bind();  // set before the animator's start (its object shown this frame), as by name
    if (id >= 0 && static_cast<size_t>(id) < params_.size()) params_[id] = value;
}

bool Animator::GetBool(int id) const { return id >= 0 && static_cast<size_t>(id) < params_.size() && params_[id]; }

void Animator::SetBool(std::string_view parameter, bool value) { SetBool(ParameterId(parameter), value); }

bool Animator::GetBool(std::string_view parameter) const {
    return setup_ ? GetBool(setup_->ParameterId(parameter)) : false;
}

float Animator::normalizedTime() const {
    const ClipInstance* c = mixer_.Find(current_);
    return c ? c->normalizedTime : 0.0f;
}

void Animator::EnterState(std::string_view name, float fade) {
    const Clip* clip = nullptr;
    float stateSpeed = 1;
    if (setup_) {
        currentId_ = setup_->StateId(name);
        if (currentId_ >= 0) {
            const AnimatorState* s = &setup_->states[currentId_];
            clip = s->clip;
            stateSpeed = s->speed;
        } else {
            std::string msg = "Animator on '" + object().Path() + "': set-up '" + setup_->name + "' has no state '" +
                              std::string(name) + "'";
            if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
                reported_.push_back(msg);
                log().Error(msg);
            }
        }
    } else {
        clip = scene().GetService<ClipLibrary>().FindClip(name);
    }
    current_ = std::string(name);
    ClipInstance& in = mixer_.Instance(name, clip, log());
    in.speed = stateSpeed;
    in.holdAtEnd = true;  // a one-shot state keeps its last pose until a transition leaves it
    for (ClipInstance& other : mixer_.instances()) {
        if (&other == &in) continue;
        other.targetWeight = 0;
        other.fadeRate = fade > 0 ? 1.0f / fade : 0.0f;
        if (fade <= 0) other.playing = false;
    }
    PoseMixer::Restart(in);
    in.targetWeight = 1;
    in.fadeRate = fade > 0 ? 1.0f / fade : 0.0f;
    if (fade <= 0) in.weight = 1;
}

const Animator::BoundEvent& Animator::BindEvent(const ClipEvent& e) {
    for (const BoundEvent& b : events_)
        if (b.event == &e) return b;
    BoundEvent bound;
    bound.event = &e;
    Object* target = eventTarget ? eventTarget.Get() : &object();
    for (const auto& owned : target->components()) {
        Component* c = owned.get();
        const Operation* op = c->type() ? c->type()->FindOperation(e.op) : nullptr;
        if (op && op->params.empty()) bound.calls.emplace_back(Ref<Component>(c), op);
    }
    if (bound.calls.empty()) {
        std::string msg = "Animator on '" + object().Path() + "': no component on '" + target->Path() +
                          "' has the event operation '" + e.op + "'";
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
    }
    events_.push_back(std::move(bound));
    return events_.back();
}

void Animator::FireEvent(const ClipInstance&, const ClipEvent& e) {
    if (eventTarget.IsSet() && !eventTarget) return;  // the target was removed
    // Copied: an operation may play another clip, whose first event is bound while this runs.
    const std::vector<std::pair<Ref<Component>, const Operation*>> calls = BindEvent(e).calls;
    for (const auto& [ref, op] : calls)
        if (Component* c = ref.Get()) op->call(c->type()->downcast(c), {});
}

void Animator::OnLateUpdate() {
    float dt = deltaTime();
    if (dt <= 0) return;
    Bind();
    // Transitions are taken before time moves, so a parameter set this frame shows this frame.
    if (setup_) {
        const ClipInstance* cur = mixer_.Find(current_);
        float norm = cur ? cur->normalizedTime : 0;
        for (const AnimatorTransition& tr : setup_->transitions) {
            if (tr.toState == currentId_) continue;
            if (tr.fromState >= 0 && tr.fromState != currentId_) continue;
            bool ok = std::all_of(tr.whenIds.begin(), tr.whenIds.end(), [&](auto& w) { return GetBool(w.first) == w.second; });
            if (ok && tr.exitTime >= 0 && norm < tr.exitTime) ok = false;
            if (!ok) continue;
            EnterState(tr.to, tr.fade);
            break;
        }
    }
    mixer_.Advance(dt, speed, [this](const ClipInstance& c, const ClipEvent& e) { FireEvent(c, e); });
    mixer_.Apply();
}

void RegisterAnimComponents(ComponentRegistry& registry) {
    Register<Animator>(registry, "Animator");
    Register<ClipPlayer>(registry, "ClipPlayer");
}

} // namespace pt
