// Every world of a scenario test (tests/scenes/, which play the game's own scenes) checks its log
// when it ends: an error on it fails the test (see World.hpp). The component tests elsewhere
// build partial rigs around a scene and check the lines they provoke themselves.
#include <gtest/gtest.h>

#include <string>

#include "support/World.hpp"

namespace pt::test {
namespace {

void FailOnLoggedErrors(Scene& scene) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test || std::string(test->file()).find("tests/scenes/") == std::string::npos) return;
    for (const LogEntry& e : scene.log().Entries())
        if (e.level == LogLevel::Error) ADD_FAILURE() << "error logged in scene '" << scene.name() << "': " << e.text;
}

const bool kInstalled = [] {
    World::checkLogAtEnd = &FailOnLoggedErrors;
    return true;
}();

} // namespace
} // namespace pt::test
