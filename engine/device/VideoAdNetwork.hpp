#pragma once
// The video network: full-screen video ads addressed by placement name. The game asks whether a
// placement is ready and shows it with a callback that hears how it ended. Each platform supplies
// one (the desktop stand-in, the scripted one for tests, a phone SDK behind the same calls).
#include <functional>
#include <string>

namespace pt {

// How a shown video ended; the numbers are the ones the game's handlers switch on.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdNetwork {
public:
    virtual ~VideoAdNetwork() = default;

    // Starts the network for the game's id. Starting it again does nothing more.
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    // Shows the placement. The result comes later, on the main thread at the start of a frame;
    // by then the scene that asked may have been left, so the callback must hold handles, not
    // pointers to objects.
    virtual void Show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;

    // Called by the device at the start of every frame with the frame's real (unscaled) time.
    virtual void Advance(float realSeconds) { (void)realSeconds; }
};

} // namespace pt
