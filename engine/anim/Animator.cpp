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
    t.Op("SetBool", &Animator::SetBoolOp).ArgNames(0, "bool parameter", "controller");
    t.Op("SetFloat", &Animator::SetFloatOp).ArgNames(0, "float parameter", "controller");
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
            for (const AnimatorParameterDecl& declared : setup_->parameters) values_.push_back(declared.initial);
            stateInstance_.assign(setup_->states.size(), -1);
            for (size_t i = 0; i < setup_->states.size(); ++i)
                if (setup_->states[i].speedParameterId >= 0) speedStates_.push_back(static_cast<int>(i));
        }
    }
}

void Animator::OnCreate() {
    // Made with the scene, for a hidden object too: its set-up, every state's playback and the
    // operations its clips' events call, so an animator shown mid-play starts without asking for
    // memory. One made by code gets its set-up after this, and is bound as it starts.
    if (!controller) return;
    Bind();
    if (!setup_) return;
    // The states' playback once the model's parts are there (the whole scene made).
    scene().GetService<ClipLibrary>().MakeAheadSoon(*this, [](Component& c) {
        auto& self = static_cast<Animator&>(c);
        if (self.setup_)
            for (const AnimatorState& st : self.setup_->states) self.mixer_.MakeAhead(st.name, st.clip);
    });
    BindEvents(false);
    size_t longest = 0;
    for (const AnimatorState& st : setup_->states) longest = std::max(longest, st.name.size());
    current_.reserve(longest);
}

void Animator::BindEvents(bool report) {
    if (!setup_ || (eventTarget.IsSet() && !eventTarget)) return;
    for (const AnimatorState& st : setup_->states)
        if (st.clip)
            for (const ClipEvent& e : st.clip->events) {
                const size_t i = BindEvent(e);
                if (report) ReportUnbound(i);
            }
}

void Animator::OnStart() {
    Bind();
    // The events of the set-up's clips are bound now, with the scene built (or were, with it),
    // and those no component answers are reported.
    BindEvents(true);
    std::string first = state;
    if (first.empty() && setup_) first = !setup_->defaultState.empty() ? setup_->defaultState
                                          : !setup_->states.empty()     ? setup_->states.front().name
                                                                        : std::string();
    // A state played before the start (by another component's creation) wins over the default.
    if (current_.empty() && !first.empty()) EnterByName(first, 0);
}

void Animator::Play(std::string_view stateName) {
    if (stateName == current_) return;
    Bind();
    EnterByName(stateName, kPlayFade);
}

int Animator::ParameterId(std::string_view parameter, std::string_view setter, ParameterType type) {
    Bind();
    const int id = setup_ ? setup_->ParameterId(parameter) : -1;
    if (id >= 0 && setup_->parameters[static_cast<size_t>(id)].type == type) return id;
    std::string problem = !setup_  ? std::string("no set-up, so no parameters")
                          : id < 0 ? "set-up '" + setup_->name + "' has no such parameter"
                                   : "it is a " + std::string(ParameterTypeName(setup_->parameters[static_cast<size_t>(id)].type)) +
                                         " parameter of set-up '" + setup_->name + "'";
    std::string msg = "Animator on '" + object().Path() + "': " + std::string(setter) + "(\"" + std::string(parameter) + "\"): " + problem;
    if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
        reported_.push_back(msg);
        log().Error(msg);
    }
    return -1;
}

bool Animator::Is(int id, ParameterType type) const {
    return setup_ && id >= 0 && static_cast<size_t>(id) < values_.size() && setup_->parameters[static_cast<size_t>(id)].type == type;
}

void Animator::SetBool(int id, bool value) {
    Bind();  // set before the animator's start (its object shown this frame), as by name
    if (Is(id, ParameterType::Bool)) values_[static_cast<size_t>(id)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const { return Is(id, ParameterType::Bool) && values_[static_cast<size_t>(id)] != 0; }
void Animator::SetFloat(int id, float value) {
    Bind();
    if (Is(id, ParameterType::Float)) values_[static_cast<size_t>(id)] = value;
}
float Animator::GetFloat(int id) const { return Is(id, ParameterType::Float) ? values_[static_cast<size_t>(id)] : 0.0f; }

void Animator::SetBool(std::string_view parameter, bool value) { SetBool(ParameterId(parameter), value); }
void Animator::SetFloat(std::string_view parameter, float value) {
    SetFloat(ParameterId(parameter, "SetFloat", ParameterType::Float), value);
}
bool Animator::GetBool(std::string_view parameter) const { return setup_ && GetBool(setup_->ParameterId(parameter)); }
float Animator::GetFloat(std::string_view parameter) const { return setup_ ? GetFloat(setup_->ParameterId(parameter)) : 0.0f; }

float Animator::normalizedTime() const {
    return currentInstance_ >= 0 ? mixer_.instances()[static_cast<size_t>(currentInstance_)].normalizedTime : 0.0f;
}

void Animator::EnterByName(std::string_view name, float fade) {
    if (setup_) {
        if (const int id = setup_->StateId(name); id >= 0) return EnterState(id, fade);
        std::string msg = "Animator on '" + object().Path() + "': set-up '" + setup_->name + "' has no state '" + std::string(name) + "'";
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
        currentId_ = -1;
        return Enter(name, nullptr, 1, fade, -1);
    }
    currentId_ = -1;
    Enter(name, scene().GetService<ClipLibrary>().FindClip(name), 1, fade, -1);
}

void Animator::EnterState(int stateId, float fade) {
    const AnimatorState& s = setup_->states[static_cast<size_t>(stateId)];
    currentId_ = stateId;
    int& instance = stateInstance_[static_cast<size_t>(stateId)];
    Enter(s.name, s.clip, s.speed, fade, instance);
    instance = currentInstance_;
}

void Animator::Enter(std::string_view name, const Clip* clip, float speed, float fade, int instance) {
    current_.assign(name);  // in the room it has: no memory asked for once the names have been seen
    // Made (and its tracks bound) when the state is first entered, found by its index after; an
    // index, since the mixer's list grows as states are first entered.
    if (instance < 0) instance = static_cast<int>(&mixer_.Instance(name, clip, log()) - mixer_.instances().data());
    currentInstance_ = instance;
    ClipInstance& in = mixer_.instances()[static_cast<size_t>(instance)];
    in.speed = speed;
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

size_t Animator::BindEvent(const ClipEvent& e) {
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i].event == &e) return i;
    BoundEvent bound;
    bound.event = &e;
    Object* target = eventTarget ? eventTarget.Get() : &object();
    for (const auto& owned : target->components()) {
        Component* c = owned.get();
        const Operation* op = c->type() ? c->type()->FindOperation(e.op) : nullptr;
        if (op && op->params.empty()) bound.calls.emplace_back(Ref<Component>(c), op);
    }
    events_.push_back(std::move(bound));
    return events_.size() - 1;
}

void Animator::ReportUnbound(size_t index) {
    const BoundEvent& b = events_[index];
    if (!b.calls.empty()) return;
    const Object* target = eventTarget ? eventTarget.Get() : &object();
    std::string msg = "Animator on '" + object().Path() + "': no component on '" + target->Path() + "' has the event operation '" +
                      b.event->op + "'";
    if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
        reported_.push_back(msg);
        log().Error(msg);
    }
}

void Animator::FireEvent(const ClipInstance&, const ClipEvent& e) {
    if (eventTarget.IsSet() && !eventTarget) return;  // the target was removed
    const size_t known = events_.size();
    const size_t i = BindEvent(e);
    if (i >= known) ReportUnbound(i);
    // By index: an operation may play another clip, whose first event is bound while this runs.
    for (size_t k = 0; k < events_[i].calls.size(); ++k) {
        const auto [ref, op] = events_[i].calls[k];
        if (Component* c = ref.Get()) op->call(c->type()->downcast(c), {});
    }
}

void Animator::OnLateUpdate() {
    float dt = deltaTime();
    if (dt <= 0) return;
    Bind();
    // Transitions are taken before time moves, so a parameter set this frame shows this frame.
    if (setup_) {
        const float norm = normalizedTime();
        for (const AnimatorTransition& tr : setup_->transitions) {
            if (tr.toState == currentId_) continue;
            if (tr.fromState >= 0 && tr.fromState != currentId_) continue;
            bool ok = std::all_of(tr.when.begin(), tr.when.end(),
                                  [&](const AnimatorCondition& c) { return c.Holds(values_[static_cast<size_t>(c.parameter)]); });
            if (ok && tr.exitTime >= 0 && norm < tr.exitTime) ok = false;
            if (!ok) continue;
            EnterState(tr.toState, tr.fade);
            break;
        }
        ApplySpeedParameters();
    }
    mixer_.Advance(dt, speed, [this](const ClipInstance& c, const ClipEvent& e) { FireEvent(c, e); });
    mixer_.Apply();
}

void Animator::ApplySpeedParameters() {
    // A state fading out keeps following its parameter too, so a gait leaving keeps pace with the
    // ground until it is gone.
    for (int id : speedStates_) {
        const int instance = stateInstance_[static_cast<size_t>(id)];
        if (instance < 0) continue;
        const AnimatorState& s = setup_->states[static_cast<size_t>(id)];
        mixer_.instances()[static_cast<size_t>(instance)].speed = s.speed * values_[static_cast<size_t>(s.speedParameterId)];
    }
}

void RegisterAnimComponents(ComponentRegistry& registry) {
    Register<Animator>(registry, "Animator");
    Register<ClipPlayer>(registry, "ClipPlayer");
}

} // namespace pt
