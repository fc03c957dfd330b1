#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/audio/mixer.h"

namespace {

qv::AudioMixer* g_mixer = nullptr;
int g_rate = 48000;
float g_block[qv::web::WebAudio::kBlockFrames * 2];

}  // namespace

// Called by the script processor (JS) for each block: renders `frames` interleaved
// stereo frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* qv_web_audio_render(int frames) {
    if (frames > qv::web::WebAudio::kBlockFrames) frames = qv::web::WebAudio::kBlockFrames;
    if (g_mixer) {
        g_mixer->Render(g_block, frames, g_rate);
    } else {
        for (int i = 0; i < frames * 2; ++i) g_block[i] = 0;
    }
    return g_block;
}

// Returns the context's sample rate, or 0 when the page has no Web Audio.
EM_JS(int, qv_web_audio_open, (int blockFrames), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try {
        ctx = new AC();
    } catch (e) {
        return 0;
    }
    var node = ctx.createScriptProcessor(blockFrames, 0, 2);
    node.onaudioprocess = function(ev) {
        Module.qvAudio.blocks++;  // read by the smoke test: blocks pulled so far
        var out = ev.outputBuffer;
        var n = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        var at = _qv_web_audio_render(n) >> 2;
        var heap = HEAPF32;  // read each time: the heap may have grown
        for (var i = 0; i < n; ++i) {
            left[i] = heap[at + 2 * i];
            right[i] = heap[at + 2 * i + 1];
        }
    };
    node.connect(ctx.destination);
    var unlock = function() {
        if (!Module.qvAudio.paused && ctx.state !== "running") ctx.resume();
    };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.addEventListener(type, unlock, true);
    });
    Module.qvAudio = { ctx: ctx, node: node, unlock: unlock, paused: false, blocks: 0 };
    return ctx.sampleRate | 0;
});

EM_JS(void, qv_web_audio_pause, (int paused), {
    var a = Module.qvAudio;
    if (!a) return;
    a.paused = !!paused;
    if (paused) a.ctx.suspend();
    else a.ctx.resume();
});

EM_JS(void, qv_web_audio_close, (), {
    var a = Module.qvAudio;
    if (!a) return;
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.removeEventListener(type, a.unlock, true);
    });
    a.node.disconnect();
    a.ctx.close();
    Module.qvAudio = null;
});

namespace qv::web {

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open(AudioMixer& mixer, std::string& error) {
    int rate = qv_web_audio_open(kBlockFrames);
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
