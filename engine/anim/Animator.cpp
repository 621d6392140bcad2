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
            // Declared parameters start at their declared values unless code set them already.
            for (auto& declared : setup_->parameters)
                if (std::none_of(params_.begin(), params_.end(), [&](auto& p) { return p.first == declared.first; }))
                    params_.emplace_back(declared.first, declared.second);
        }
    }
}

void Animator::OnStart() {
    Bind();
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

void Animator::SetBool(std::string_view parameter, bool value) {
    Bind();
    for (auto& p : params_)
        if (p.first == parameter) {
            p.second = value;
            return;
        }
    if (setup_) {
        std::string msg = "Animator on '" + object().Path() + "': SetBool(\"" + std::string(parameter) + "\"): set-up '" +
                          setup_->name + "' has no such parameter";
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
        return;
    }
    params_.emplace_back(std::string(parameter), value);
}

bool Animator::GetBool(std::string_view parameter) const {
    for (auto& p : params_)
        if (p.first == parameter) return p.second;
    return false;
}

float Animator::normalizedTime() const {
    const ClipInstance* c = mixer_.Find(current_);
    return c ? c->normalizedTime : 0.0f;
}

void Animator::EnterState(std::string_view name, float fade) {
    const Clip* clip = nullptr;
    float stateSpeed = 1;
    if (setup_) {
        if (const AnimatorState* s = setup_->FindState(name)) {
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

void Animator::FireEvent(const ClipInstance&, const ClipEvent& e) {
    if (eventTarget.IsSet() && !eventTarget) return;  // the target was removed
    Object* target = eventTarget ? eventTarget.Get() : &object();
    if (target->Call(e.op) == 0) {
        std::string msg = "Animator on '" + object().Path() + "': no component on '" + target->Path() +
                          "' has the event operation '" + e.op + "'";
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
    }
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
            if (tr.to == current_) continue;
            if (tr.from != "any" && tr.from != current_) continue;
            bool ok = std::all_of(tr.when.begin(), tr.when.end(), [&](auto& w) { return GetBool(w.first) == w.second; });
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
