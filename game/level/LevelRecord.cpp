/*
 * Ties the members of a level record, its opening steps and its optional countdown to the names
 * used for them in the data, and turns a step's name into its kind. Each Describe hands the
 * builder pairs of name and member pointer, so a member can be renamed freely while its quoted
 * name has to keep matching the data.
 */
#include "game/level/LevelRecord.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/Patrol.hpp"

namespace pt {

namespace {

struct StepName {
    const char* name;
    OpeningStep::Kind kind;
};
// The single pairing of step names with kinds. A kind added to the enum needs a row here, or
// KindOf refuses its name.
constexpr StepName kSteps[] = {
    {"show", OpeningStep::Kind::Show},   {"hide", OpeningStep::Kind::Hide},   {"camera", OpeningStep::Kind::Camera},
    {"wait", OpeningStep::Kind::Wait},   {"set", OpeningStep::Kind::Set},     {"sound", OpeningStep::Kind::Sound},
    {"source", OpeningStep::Kind::Source}, {"pan", OpeningStep::Kind::Pan},
};

} // namespace

void OpeningStep::Describe(TypeBuilder<OpeningStep>& t) {
    t.Field("step", &OpeningStep::step).Required();
    t.Field("objects", &OpeningStep::objects);
    t.Field("cameras", &OpeningStep::cameras);
    t.Field("on", &OpeningStep::on);
    t.Field("seconds", &OpeningStep::seconds);
    t.Field("animators", &OpeningStep::animators);
    // Links the one name to the entries of animators and gives parameterIds as the place for the
    // ids, since the same name can have a different id in each animator.
    t.Field("parameter", &OpeningStep::parameter).PartOfEach<Animator>("bool parameter", "animators", "controller", &OpeningStep::parameterIds);
    t.Field("sources", &OpeningStep::sources);
    t.Field("tutorial", &OpeningStep::tutorial);
}

// Compares the whole name, case included: "pan" gives Pan, while "Pan" gives false. On false, kind
// is left untouched, so the result has to be tested before kind is used.
bool OpeningStep::KindOf(const std::string& step, Kind& kind) {
    for (const StepName& s : kSteps)
        if (step == s.name) {
            kind = s.kind;
            return true;
        }
    return false;
}

void LevelRecord::Describe(TypeBuilder<LevelRecord>& t) {
    t.Field("id", &LevelRecord::id).Required();
    t.Field("slot", &LevelRecord::slot).Required();
    t.Field("root", &LevelRecord::root).Required();
    t.Field("spawn", &LevelRecord::spawn).Required();
    t.Field("briefing", &LevelRecord::briefing).Required();
    t.Field("opening", &LevelRecord::opening).Required(1);
    // Data names and members differ here: "StartCutScene" fills cutScene and "LongCutScene" fills
    // longScene.
    t.Field("StartCutScene", &LevelRecord::cutScene).Required();
    t.Field("LongCutScene", &LevelRecord::longScene).Required();
    t.Field("objectives", &LevelRecord::objectives).Required();
    t.Field("reward", &LevelRecord::reward);
    t.Field("picture", &LevelRecord::picture).Required();
    t.Field("rateUsAfter", &LevelRecord::rateUsAfter);
    t.Field("timeChallenge", &LevelRecord::timeChallenge);
    t.Field("attackButtons", &LevelRecord::attackButtons);
    t.Field("watcher", &LevelRecord::watcher);
}

void TimeChallenge::Describe(TypeBuilder<TimeChallenge>& t) {
    t.Field("seconds", &TimeChallenge::seconds).Required();
    t.Field("banner", &TimeChallenge::banner).Required();
}

} // namespace pt
