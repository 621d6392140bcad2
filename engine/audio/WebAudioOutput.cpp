// The browser's sound device: a Web Audio context with an audio worklet that plays float stereo the
// mixer made. The worklet runs on the browser's audio thread, which cannot reach the game's memory
// (the page has no shared memory), so it asks over its message port for a block whenever less than
// kQueueFrames are waiting; the page's one thread mixes the block between frames (so Lock has
// nothing to keep out) and sends it over. Browsers start a page's sound suspended until the player
// first touches, clicks or types; the page resumes it then. While it is suspended (or the tab's
// sound is cut off, or the worklet is still loading) the mixer is still pulled at the pace of the
// clock and the samples dropped, so voices end when they would have been heard to end, as they do
// without a device. Audio worklets are only offered to secure pages (https, or the loopback
// address): elsewhere the game plays silently and says why.
//
// What the page can read: Module.ptAudio = {state, rate, blocks, frames, peak, dry}: the newest
// context's state and rate, the blocks and frames mixed for the speakers, the loudest sample sent,
// and the render quanta the worklet played as silence for want of a block (the page was late).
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

// Frames per block, about 21 ms at 48 kHz, and the frames the worklet keeps waiting: the page's
// thread answers between frames, so the queue must outlast a slow frame of the software rasteriser
// or the sound breaks up.
constexpr int kBlockFrames = 1024;
constexpr int kQueueFrames = 4096;

// Starts a context that mixes into buffer (blockFrames of interleaved stereo) and returns its
// number, or 0 with a message in Module.ptAudioProblem when the browser has no Web Audio or no
// audio worklets. The worklet loads after this returns; a worklet that fails to load leaves the
// game silent with a warning.
EM_JS(int, StartWebAudio, (Mixer* mixer, float* buffer, int rate, int blockFrames, int queueFrames), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) { Module.ptAudioProblem = 'this browser has no Web Audio'; return 0; }
    if (typeof AudioWorkletNode === 'undefined') {
        Module.ptAudioProblem = 'this page has no audio worklets (browsers offer them to https pages and the loopback address)';
        return 0;
    }
    var ctx;
    try {
        ctx = new Ctx({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
        Module.ptAudioProblem = 'the browser refused a sound context at ' + rate + ' Hz (' + (e.message || e) + ')';
        return 0;
    }
    var info = {state: ctx.state, rate: ctx.sampleRate, blocks: 0, frames: 0, peak: 0, dry: 0};
    Module.ptAudio = info;
    var mixedUntil = performance.now();  // where the mixer stands on the page's clock
    var closed = false;
    var node = null;
    // The worklet's side: blocks as they came, played out a render quantum at a time; silence when
    // none is waiting.
    var processor = `
        class MixerOutput extends AudioWorkletProcessor {
            constructor(options) {
                super();
                this.block = options.processorOptions.blockFrames;
                this.want = options.processorOptions.queueFrames;
                this.blocks = [];
                this.at = 0;
                this.waiting = 0;
                this.asked = 0;
                this.dry = 0;
                this.started = false;
                this.port.onmessage = (e) => {
                    this.started = true;
                    this.blocks.push(e.data);
                    this.waiting += e.data.length / 2;
                    this.asked -= this.block;
                };
                this.ask();
            }
            ask() {
                while (this.waiting + this.asked < this.want) {
                    this.asked += this.block;
                    this.port.postMessage({frames: this.block, dry: this.dry});
                }
            }
            process(inputs, outputs) {
                const left = outputs[0][0], right = outputs[0][1];
                let i = 0;
                while (i < left.length && this.blocks.length) {
                    const b = this.blocks[0], frames = b.length / 2;
                    const n = Math.min(left.length - i, frames - this.at);
                    for (let k = 0; k < n; ++k) {
                        left[i + k] = b[2 * (this.at + k)];
                        right[i + k] = b[2 * (this.at + k) + 1];
                    }
                    i += n;
                    this.at += n;
                    this.waiting -= n;
                    if (this.at === frames) { this.blocks.shift(); this.at = 0; }
                }
                if (i < left.length && this.started) ++this.dry;
                this.ask();
                return true;
            }
        }
        registerProcessor('pt-mixer-output', MixerOutput);`;
    var url = URL.createObjectURL(new Blob([processor], {type: 'application/javascript'}));
    ctx.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        if (closed) return;
        node = new AudioWorkletNode(ctx, 'pt-mixer-output', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
            processorOptions: {blockFrames: blockFrames, queueFrames: queueFrames}});
        node.port.onmessage = function(event) {
            var frames = Math.min(event.data.frames | 0, blockFrames);
            info.dry = event.data.dry;
            _pt_web_audio_mix(mixer, buffer, frames);
            var block = HEAPF32.slice(buffer >> 2, (buffer >> 2) + frames * 2);
            var peak = info.peak;
            for (var i = 0; i < block.length; i += 2) {
                var a = Math.abs(block[i]);
                if (a > peak) peak = a;
            }
            node.port.postMessage(block, [block.buffer]);
            info.peak = peak;
            info.blocks += 1;
            info.frames += frames;
            mixedUntil = performance.now();
        };
        node.connect(ctx.destination);
    }, function(e) {
        URL.revokeObjectURL(url);
        if (closed) return;
        info.state = 'failed';
        err('warning: Audio: the sound worklet did not load (' + (e && e.message || e) + '); playing silently');
    });
    // While the speakers pull nothing (a suspended context, a tab whose sound is cut off, a worklet
    // not loaded) the mixer keeps the clock's pace: the samples are mixed and dropped.
    var idle = setInterval(function() {
        if (info.state !== 'failed') info.state = ctx.state;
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
        closed = true;
        clearInterval(idle);
        gestures.forEach(function(type) { window.removeEventListener(type, resume, true); });
        if (node) {
            node.port.onmessage = null;
            node.disconnect();
        }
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
        context_ = StartWebAudio(&mixer, buffer_.data(), rate_, kBlockFrames, kQueueFrames);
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
