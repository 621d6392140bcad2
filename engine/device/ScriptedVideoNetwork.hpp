#pragma once
// A video network for tests: the test decides which placements are ready and how a shown video
// ends, and reads back what the game asked for.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/device/VideoAdNetwork.hpp"

namespace pt {

class ScriptedVideoNetwork : public VideoAdNetwork {
public:
    void Initialize(const std::string& gameId) override;
    bool IsInitialized() const override { return initializeCalls > 0; }
    bool IsReady(const std::string& placement) const override { return ready_.contains(placement); }
    // A placement that is not ready fails at once; a ready one plays until Finish.
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;

    void SetReady(const std::string& placement, bool ready);
    bool showing() const { return static_cast<bool>(pending_); }
    // Ends the video being shown with this result; false when none is showing.
    bool Finish(ShowResult result);

    int initializeCalls = 0;  // every call, the repeated ones included
    std::string gameId;       // of the first call
    std::vector<std::string> shows;  // placements passed to Show, in order

private:
    std::set<std::string> ready_;
    std::function<void(ShowResult)> pending_;
};

} // namespace pt
