#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/audio/mixer.h"

namespace {

qv::AudioMixer* g_mixer = nullptr;
int g_rate = 48000;
float g_block[qv::web::WebAudio::kBlockFrames * 2];

}  // namespace

// Called from JavaScript for each block: renders `frames` interleaved stereo frames and
// returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* qv_web_audio_render(int frames) {
    if (frames > qv::web::WebAudio::kBlockFrames) frames = qv::web::WebAudio::kBlockFrames;
    if (g_mixer) {
        g_mixer->Render(g_block, frames, g_rate);
    } else {
        for (int i = 0; i < frames * 2; ++i) g_block[i] = 0;
    }
    return g_block;
}

// Returns the context's sample rate, or 0 when the page has no Web Audio. The worklet
// (when there is one) starts a moment later; until then, and where it fails, the
// script processor plays.
EM_JS(int, qv_web_audio_open, (int blockFrames, int workletFrames, int queued), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try {
        ctx = new AC({ latencyHint: "interactive" });
    } catch (e) {
        return 0;
    }
    var a = { ctx: ctx, node: null, kind: null, paused: false, blocks: 0 };
    var render = function(frames) {
        a.blocks++;  // read by the page's tests: blocks rendered so far
        var at = _qv_web_audio_render(frames) >> 2;
        return HEAPF32.subarray(at, at + 2 * frames);  // HEAPF32 read each time: the heap may grow
    };
    var scriptProcessor = function() {
        var node = ctx.createScriptProcessor(blockFrames, 0, 2);
        node.onaudioprocess = function(ev) {
            var out = ev.outputBuffer;
            var n = out.length;
            var left = out.getChannelData(0), right = out.getChannelData(1);
            var block = render(n);
            for (var i = 0; i < n; ++i) {
                left[i] = block[2 * i];
                right[i] = block[2 * i + 1];
            }
        };
        node.connect(ctx.destination);
        a.node = node;
        a.kind = "script";
    };
    // The processor: plays the queued blocks, asks for more while fewer than `queued`
    // wait (counting those asked for), plays silence when none is there.
    var processor = "class P extends AudioWorkletProcessor {" +
        "constructor(o) { super(); this.q = []; this.at = 0; this.asked = 0; this.queued = o.processorOptions.queued;" +
        " this.port.onmessage = (e) => { this.q.push(e.data); this.asked--; }; this.want(); }" +
        "want() { var need = this.queued - this.q.length - this.asked;" +
        " if (need > 0) { this.asked += need; this.port.postMessage(need); } }" +
        "process(inputs, outputs) { var out = outputs[0], l = out[0], r = out[1] || out[0];" +
        " for (var i = 0; i < l.length; ++i) { var b = this.q[0];" +
        "  if (!b) { l[i] = r[i] = 0; continue; }" +
        "  l[i] = b[this.at]; r[i] = b[this.at + 1]; this.at += 2;" +
        "  if (this.at >= b.length) { this.q.shift(); this.at = 0; } }" +
        " this.want(); return true; } }" +
        "registerProcessor('quorvane-mixer', P);";
    if (ctx.audioWorklet && window.AudioWorkletNode && window.isSecureContext) {
        var url = URL.createObjectURL(new Blob([processor], { type: "text/javascript" }));
        ctx.audioWorklet.addModule(url).then(function() {
            URL.revokeObjectURL(url);
            if (Module.qvAudio !== a) return;  // closed meanwhile
            var node = new AudioWorkletNode(ctx, "quorvane-mixer", {
                numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
                processorOptions: { queued: queued } });
            node.port.onmessage = function(e) {
                for (var k = 0; k < e.data; ++k) {
                    var block = render(workletFrames).slice();
                    node.port.postMessage(block, [block.buffer]);
                }
            };
            node.connect(ctx.destination);
            a.node = node;
            a.kind = "worklet";
        }).catch(function(e) {
            console.log("sound: no audio worklet (" + (e && e.message ? e.message : e) + "), a script processor plays");
            if (Module.qvAudio === a) scriptProcessor();
        });
    } else {
        scriptProcessor();
    }
    a.unlock = function() {
        if (!a.paused && ctx.state !== "running") ctx.resume();
    };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.addEventListener(type, a.unlock, true);
    });
    Module.qvAudio = a;
    return ctx.sampleRate | 0;
});

EM_JS(void, qv_web_audio_pause, (int paused), {
    var a = Module.qvAudio;
    if (!a) return;
    a.paused = !!paused;
    // The mixer fades a pause out over a few hundredths of a second; suspending the
    // context at once would cut that fade (and what the queue still holds) into a pop.
    // So the context runs on until the fade has surely played, then sleeps.
    clearTimeout(a.suspendTimer);
    if (paused) {
        a.suspendTimer = setTimeout(function() { if (a.paused) a.ctx.suspend(); }, 150);
    } else {
        a.ctx.resume();
    }
});

EM_JS(void, qv_web_audio_close, (), {
    var a = Module.qvAudio;
    if (!a) return;
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.removeEventListener(type, a.unlock, true);
    });
    clearTimeout(a.suspendTimer);
    if (a.node) a.node.disconnect();
    a.ctx.close();
    Module.qvAudio = null;
});

namespace qv::web {

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open(AudioMixer& mixer, std::string& error) {
    int rate = qv_web_audio_open(kBlockFrames, kWorkletBlockFrames, kQueuedBlocks);
    if (rate <= 0) {
        error = "this browser has no Web Audio";
        return false;
    }
    g_mixer = &mixer;
    g_rate = rate;
    sampleRate_ = rate;
    open_ = true;
    return true;
}

void WebAudio::Close() {
    if (!open_) return;
    qv_web_audio_close();
    g_mixer = nullptr;
    open_ = false;
}

void WebAudio::SetPaused(bool paused) {
    if (open_) qv_web_audio_pause(paused ? 1 : 0);
}

}  // namespace qv::web
