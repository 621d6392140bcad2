// Every world of the test program that loaded a scene checks its log when it ends: an error on it
// fails the test (see World.hpp).
#include <gtest/gtest.h>

#include "support/World.hpp"

namespace pt::test {
namespace {

void FailOnLoggedErrors(Scene& scene) {
    for (const LogEntry& e : scene.log().Entries())
        if (e.level == LogLevel::Error) ADD_FAILURE() << "error logged in scene '" << scene.name() << "': " << e.text;
}

const bool kInstalled = [] {
    World::checkLogAtEnd = &FailOnLoggedErrors;
    return true;
}();

} // namespace
} // namespace pt::test
