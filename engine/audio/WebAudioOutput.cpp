// The browser's sound device: a Web Audio context whose script processor pulls float stereo from
// the mixer, a block at a time, on the page's one thread (between frames, so Lock has nothing to
// keep out). Browsers start a page's sound suspended until the player first touches, clicks or
// types; the page resumes it then. While it is suspended (or the tab's sound is cut off) the mixer
// is still pulled at the pace of the clock and the samples dropped, so voices end when they would
// have been heard to end, as they do without a device.
//
// What the page can read: Module.ptAudio = {state, rate, blocks, frames, peak}: the newest
// context's state and rate, the blocks and frames mixed for the speakers, the loudest sample sent.
#include <emscripten.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/Mixer.hpp"

// Called from the page: fills out (interleaved stereo, frames long) from the mixer.
extern "C" EMSCRIPTEN_KEEPALIVE void pt_web_audio_mix(pt::Mixer* mixer, float* out, int frames) {
    mixer->Mix(out, frames, 2);
}

namespace pt {

namespace {

// Frames per block: about 43 ms at 48 kHz. The script processor runs on the page's thread, so a
// block must outlast a slow frame of the software rasteriser or the sound breaks up.
constexpr int kBlockFrames = 2048;

// Starts a context that mixes into buffer (blockFrames of interleaved stereo) and returns its
// number, or 0 with a message in Module.ptAudioProblem when the browser has no Web Audio.
EM_JS(int, StartWebAudio, (Mixer* mixer, float* buffer, int rate, int blockFrames), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) { Module.ptAudioProblem = 'this browser has no Web Audio'; return 0; }
    var ctx;
    try {
        ctx = new Ctx({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
        Module.ptAudioProblem = 'the browser refused a sound context at ' + rate + ' Hz (' + (e.message || e) + ')';
        return 0;
    }
    var info = {state: ctx.state, rate: ctx.sampleRate, blocks: 0, frames: 0, peak: 0};
    Module.ptAudio = info;
    var mixedUntil = performance.now();  // where the mixer stands on the page's clock
    var node = ctx.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = function(event) {
        var out = event.outputBuffer;
        var frames = Math.min(out.length, blockFrames);
        _pt_web_audio_mix(mixer, buffer, frames);
        var mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
        var left = out.getChannelData(0), right = out.getChannelData(1);
        var peak = info.peak;
        for (var i = 0; i < frames; ++i) {
            var l = mixed[2 * i], r = mixed[2 * i + 1];
            left[i] = l;
            right[i] = r;
            var a = Math.abs(l);
            if (a > peak) peak = a;
        }
        for (var j = frames; j < out.length; ++j) { left[j] = 0; right[j] = 0; }
        info.peak = peak;
        info.blocks += 1;
        info.frames += frames;
        mixedUntil = performance.now();
    };
    node.connect(ctx.destination);
    // While the speakers pull nothing (a suspended context, a tab whose sound is cut off) the
    // mixer keeps the clock's pace: the samples are mixed and dropped.
    var idle = setInterval(function() {
        info.state = ctx.state;
        var now = performance.now();
        if (ctx.state === 'running' && now - mixedUntil < 500) return;
        var frames = Math.floor((now - mixedUntil) / 1000 * rate);
        mixedUntil += frames / rate * 1000;
        while (frames > 0) {
            var n = Math.min(frames, blockFrames);
            _pt_web_audio_mix(mixer, buffer, n);
            frames -= n;
        }
    }, 100);
    // The browser lets sound start with the player's first touch, click or key.
    var resume = function() {
        if (ctx.state !== 'running') ctx.resume().then(function() { info.state = ctx.state; }, function() {});
    };
    var gestures = ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'];
    gestures.forEach(function(type) { window.addEventListener(type, resume, true); });
    Module.ptAudioContexts = Module.ptAudioContexts || {};
    var id = (Module.ptAudioNext = (Module.ptAudioNext | 0) + 1);
    Module.ptAudioContexts[id] = function() {
        clearInterval(idle);
        gestures.forEach(function(type) { window.removeEventListener(type, resume, true); });
        node.onaudioprocess = null;
        node.disconnect();
        ctx.close();
        info.state = 'closed';
    };
    return id;
});

EM_JS(char*, WebAudioProblem, (), {
    var text = String(Module.ptAudioProblem || 'no sound');
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

EM_JS(void, StopWebAudio, (int id), {
    var stop = Module.ptAudioContexts && Module.ptAudioContexts[id];
    if (stop) { delete Module.ptAudioContexts[id]; stop(); }
});

class WebAudioOutput : public AudioOutput {
public:
    explicit WebAudioOutput(int rate) : rate_(rate), buffer_(static_cast<size_t>(kBlockFrames) * 2) {}
    ~WebAudioOutput() override {
        if (context_) StopWebAudio(context_);
    }
    bool Start(Mixer& mixer) {
        context_ = StartWebAudio(&mixer, buffer_.data(), rate_, kBlockFrames);
        return context_ != 0;
    }
    // The mixer is only ever called on the page's thread, never inside a frame's change to it.
    void Lock() override {}
    void Unlock() override {}
    int sampleRate() const override { return rate_; }

private:
    int rate_;
    std::vector<float> buffer_;  // one block, interleaved stereo
    int context_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer& mixer, std::string& error) {
    auto output = std::make_unique<WebAudioOutput>(mixer.sampleRate());
    if (!output->Start(mixer)) {
        char* why = WebAudioProblem();
        error = why;
        std::free(why);
        return nullptr;
    }
    return output;
}

} // namespace pt
