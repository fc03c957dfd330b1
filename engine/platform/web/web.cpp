#include "engine/platform/web/web.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gl/capture.h"
#include "engine/gl/gl_api.h"
#include "engine/gl/renderer.h"
#include "engine/platform/web/main_loop.h"
#include "engine/platform/web/web_audio.h"
#include "engine/platform/web/web_settings.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/share.h"
#include "engine/storage/settings.h"
#include "engine/ui/events.h"
#include "engine/ui/font.h"

// ---- the page's side -----------------------------------------------------------------

// The address goes to window.open as the very string given: never evaluated, never
// turned into markup. "noopener" keeps the opened page away from this one.
EM_JS(void, qv_web_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// Offers a PNG to the player with the game's text and the page's own address (without
// its query): the share sheet where the browser shares files, otherwise a download of
// the file.
EM_JS(void, qv_web_offer_png, (const unsigned char* data, int size, const char* name, const char* title,
                               const char* text), {
    var bytes = HEAPU8.slice(data, data + size);
    var fileName = UTF8ToString(name);
    var blob = new Blob([bytes], { type: "image/png" });
    var link = location.origin + location.pathname.replace(/index[.]html$/, "");
    var download = function() {
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = fileName;
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        setTimeout(function() { URL.revokeObjectURL(url); a.remove(); }, 1000);
    };
    try {
        var file = new File([blob], fileName, { type: "image/png" });
        var offer = { files: [file], title: UTF8ToString(title), text: UTF8ToString(text), url: link };
        if (navigator.share && navigator.canShare && navigator.canShare(offer)) {
            navigator.share(offer).catch(function(e) {
                if (!e || e.name !== "AbortError") download();
            });
            return;
        }
    } catch (e) {
    }
    download();
});

EM_JS(void, qv_web_status, (const char* page, double frames, int hidden, double updateMs, double drawMs,
                            double pixelRatio), {
    var s = window.quorvane || (window.quorvane = {});
    s.page = page ? UTF8ToString(page) : null;
    s.frames = frames;
    s.hidden = !!hidden;
    s.perf = { updateMs: updateMs, drawMs: drawMs };
    s.pixelRatio = pixelRatio;
});

EM_JS(void, qv_web_first_frame, (), {
    var s = window.quorvane || (window.quorvane = {});
    s.firstFrameMs = performance.now();
    var loading = document.getElementById("loading");
    if (loading) loading.remove();
    if (window.quorvaneReady) window.quorvaneReady();
});

// The game cannot run: the page says why (window.quorvane.error, a message on screen).
EM_JS(void, qv_web_fail, (const char* reason), {
    var text = UTF8ToString(reason);
    if (window.quorvaneFail) window.quorvaneFail(text);
    else console.error("quorvane: " + text);
});

// The game quit: the page leaves to where the player came from, or says goodbye.
EM_JS(void, qv_web_leave, (), {
    if (window.quorvaneLeave) window.quorvaneLeave();
});

EM_JS(void, qv_web_vibrate, (int ms), {
    var s = window.quorvane || (window.quorvane = {});
    s.vibrations = (s.vibrations || 0) + 1;
    // Browsers refuse (with a console error) a buzz before the player touched the page.
    var touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    try {
        if (navigator.vibrate && touched) navigator.vibrate(ms);
    } catch (e) {
    }
});

// The game's diagnostics are log lines, not errors.
EM_JS(void, qv_web_console_log, (const char* text, int size), {
    console.log(UTF8ToString(text, size));
});

// The script the page was opened with (?script=URL, fetched by the page), or null.
EM_JS(char*, qv_web_script_text, (), {
    var text = Module.qvScript;
    if (typeof text !== "string") return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The page's ?ratio=N: draw at up to this device pixel ratio (for measuring); 0 if none.
EM_JS(double, qv_web_ratio_asked, (), {
    return Number(new URLSearchParams(location.search).get("ratio")) || 0;
});

EM_JS(void, qv_web_script_done, (int status, const char* output), {
    var s = window.quorvane || (window.quorvane = {});
    s.script = { status: status, output: UTF8ToString(output) };
});

// The safe area's insets over the canvas, in CSS pixels (left, right, bottom, top): the
// viewport's env(safe-area-inset-*), read from a hidden probe element padded by them,
// less the part of each that falls outside the canvas.
EM_JS(void, qv_web_safe_insets, (const char* selector, double* out), {
    var probe = document.getElementById("qv-safe-area");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "qv-safe-area";
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) " +
            "env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var cs = getComputedStyle(probe);
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    var i = out >> 3;
    HEAPF64[i] = Math.max(0, px(cs.paddingLeft) - r.left);
    HEAPF64[i + 1] = Math.max(0, px(cs.paddingRight) - (innerWidth - r.right));
    HEAPF64[i + 2] = Math.max(0, px(cs.paddingBottom) - (innerHeight - r.bottom));
    HEAPF64[i + 3] = Math.max(0, px(cs.paddingTop) - r.top);
});

namespace qv::web {

struct WebFrontEnd::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    glx::GLRenderer renderer;
    WebAudio audio;
    LocalStorage storage;
    std::unique_ptr<Settings> settings;
    bool metricsInstalled = false;
};

namespace {

WebFrontEnd* g_front = nullptr;  // the page's one front end, for the C callbacks

// The GL entry points are linked in statically: the loader's names map straight to them.
void* StaticGetProc(const char* name) {
#define QV_WEB_PROC(ret, fn, args) \
    if (!std::strcmp(name, "gl" #fn)) return reinterpret_cast<void*>(&::gl##fn);
    QV_GL_FUNCTIONS(QV_WEB_PROC)
#undef QV_WEB_PROC
    return nullptr;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_front) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        InputEvent out;
        bool got = false;
        double x = double(t.targetX), y = double(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: got = g_front->pointer().TouchStart(t.identifier, x, y, out); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: got = g_front->pointer().TouchMove(t.identifier, x, y, out); break;
            default: got = g_front->pointer().TouchEnd(t.identifier, x, y, out); break;
        }
        if (got) g_front->Queue(out);
    }
    return EM_TRUE;  // no scrolling, no zoom, no emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_front) return EM_FALSE;
    InputEvent out;
    bool got = false;
    double x = double(e->targetX), y = double(e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN: got = g_front->pointer().MouseDown(e->button, x, y, out); break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: got = g_front->pointer().MouseMove(x, y, out); break;
        case EMSCRIPTEN_EVENT_MOUSEUP: got = g_front->pointer().MouseUp(e->button, x, y, out); break;
        default: break;
    }
    if (got) g_front->Queue(out);
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_front || e->repeat) return EM_FALSE;
    int code = KeyCode(e->key);
    if (!code) return EM_FALSE;  // the browser keeps its own keys
    g_front->Queue({InputEvent::KeyDown, {}, code});
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_front) g_front->SetAway(WebFrontEnd::Away::Hidden, e->hidden, MonotonicSeconds());
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    InputEvent out;
    if (g_front && g_front->pointer().Cancel(out)) g_front->Queue(out);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (g_front) g_front->SyncCanvasSize();
    return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void*) {
    Program& p = Program::Get();
    if (p.started()) p.settings().Flush();
    return nullptr;  // no "leave this page?" question
}

void ConsoleSink(std::string_view line) { qv_web_console_log(line.data(), int(line.size())); }

// Moving average over about a second of frames.
void Average(double& avg, double sample) { avg += (sample - avg) * (1.0 / 60.0); }

}  // namespace

// ---- the page's calls -------------------------------------------------------------------

// The browser's back button (the page's history entry went away): the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_back() {
    if (g_front) g_front->Queue({InputEvent::KeyDown, {}, Key::Escape});
}

// The page's goodbye screen shows (1) or the player came back (0).
extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_set_away(int away) {
    if (g_front) g_front->SetAway(WebFrontEnd::Away::Left, away != 0, MonotonicSeconds());
}

// For the page's tests: the driver's state object as JSON (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_state() {
    static std::string text;
    text = g_front && g_front->options().state ? g_front->options().state() : "null";
    return text.c_str();
}

// For the page's tests: the centre of the active UI element at `path` ("PlayButton",
// "freeGift/Button") in CSS pixels from the canvas's top-left corner, into xy[0..1].
// 0 when there is no such element on screen.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_find(const char* path, double* xy) {
    if (!g_front || !Program::Get().started()) return 0;
    GameObject* target = Program::Get().world().Find(path);
    std::optional<Vec2> at = target ? UI::ScreenCenterOf(target) : std::nullopt;
    if (!at) return 0;
    Vec2 css = g_front->pointer().ToCss(*at);
    xy[0] = css.x;
    xy[1] = css.y;
    return 1;
}

// A phone is held sideways (1): the page covers the game with a hint until it turns back.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_web_set_sideways(int sideways) {
    if (g_front) g_front->SetAway(WebFrontEnd::Away::Sideways, sideways != 0, MonotonicSeconds());
}

WebFrontEnd::WebFrontEnd() : impl_(std::make_unique<Impl>()) {}

WebFrontEnd::~WebFrontEnd() {
    Program& p = Program::Get();
    if (p.platform() == this) p.SetPlatform(nullptr);
    if (g_front == this) g_front = nullptr;
    if (impl_->metricsInstalled) FontMetrics::Install(nullptr);
    Log::SetEchoSink(nullptr);
    impl_->audio.Close();
    if (impl_->settings) {
        impl_->settings->Flush();
        p.SetSettings(nullptr);
    }
    if (impl_->context) {
        emscripten_webgl_make_context_current(impl_->context);
        impl_->renderer.Release();
        emscripten_webgl_destroy_context(impl_->context);
    }
}

bool WebFrontEnd::Open(const WebOptions& options, std::string& error) {
    options_ = options;
    Log::SetEchoSink(&ConsoleSink);
    std::error_code ec;
    std::filesystem::create_directories(options.dataFolder, ec);
    if (ec) {
        error = "cannot make the data folder " + options.dataFolder.string() + ": " + ec.message();
        return false;
    }
    sdk::SetDataFolder(options.dataFolder);
    impl_->settings = std::make_unique<Settings>(
        std::make_unique<WebSettingsStore>(impl_->storage, options.storageKey));
    Program::Get().SetSettings(impl_->settings.get());

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;  // an opaque canvas: the page behind never shows through
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    impl_->context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
    if (impl_->context <= 0) {
        error = "this browser cannot make a WebGL context on " + options.canvas;
        impl_->context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(impl_->context);
    const char* missing = nullptr;
    if (!glx::LoadGL(&StaticGetProc, true, this, &missing)) {
        error = std::string("WebGL lacks ") + (missing ? missing : "an entry point");
        return false;
    }
    if (!impl_->renderer.Init(error)) return false;
    FontMetrics::Install(&impl_->renderer.metrics());
    impl_->metricsInstalled = true;

    g_front = this;
    const char* c = options_.canvas.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, &OnTouch);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(c, nullptr, EM_TRUE, &OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, &OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, &OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &OnBlur);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &OnResize);
    emscripten_set_beforeunload_callback(nullptr, &OnBeforeUnload);

    if (options.sound) {
        std::string why;
        if (!impl_->audio.Open(AudioMixer::Shared(), why)) Log::Write("sound: " + why + "; the game runs silent");
    }
    SyncCanvasSize();
    double now = MonotonicSeconds();
    clock_.Start(now);
    EmscriptenVisibilityChangeEvent vis;
    if (emscripten_get_visibility_status(&vis) == EMSCRIPTEN_RESULT_SUCCESS && vis.hidden)
        SetAway(Away::Hidden, true, now);
    return true;
}

void WebFrontEnd::SyncCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), options_.maxPixelRatio);
    if (ratio <= 0) ratio = 1;
    int w = int(std::lround(cssW * ratio)), h = int(std::lround(cssH * ratio));
    if (w <= 0 || h <= 0) {  // not laid out (yet): keep what the canvas has
        emscripten_get_canvas_element_size(options_.canvas.c_str(), &w, &h);
        cssW = w, cssH = h;
    }
    if (w != width_ || h != height_) emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
    width_ = w;
    height_ = h;
    pointer_.SetSizes(cssW, cssH, w, h);
    World& world = Program::Get().world();
    world.screenWidth = w;
    world.screenHeight = h;
    double insets[4] = {0, 0, 0, 0};
    qv_web_safe_insets(options_.canvas.c_str(), insets);
    const double px = cssW > 0 ? double(w) / cssW : 1;
    world.safeInsets = {float(insets[0] * px), float(insets[1] * px), float(insets[2] * px), float(insets[3] * px)};
}

void WebFrontEnd::Queue(const InputEvent& e) { Program::Get().world().input().Queue(e); }

void WebFrontEnd::SetAway(Away why, bool away, double now) {
    unsigned bit = 1u << unsigned(why);
    unsigned was = away_;
    away_ = away ? (away_ | bit) : (away_ & ~bit);
    if ((was != 0) == (away_ != 0)) return;
    if (away_) {
        if (!clock_.Hide(now)) return;
        InputEvent up;
        if (pointer_.Cancel(up)) Queue(up);
        AudioMixer::Shared().SetPaused(true);
        impl_->audio.SetPaused(true);
        Program::Get().NoteAway();
        // The player may never come back to this tab: everything changed goes out now.
        if (Program::Get().started()) Program::Get().settings().Flush();
    } else {
        if (!clock_.Show(now)) return;
        AudioMixer::Shared().SetPaused(false);
        impl_->audio.SetPaused(false);
    }
    PublishStatus();
}

void WebFrontEnd::Draw() {
    emscripten_webgl_make_context_current(impl_->context);
    impl_->renderer.Render(Program::Get().world(), width_, height_);
}

void WebFrontEnd::Frame(double now) {
    if (clock_.hidden()) return;
    double dt = clock_.Tick(now);
    Program::Get().Frame(dt);
    double updated = MonotonicSeconds();
    Draw();
    Average(updateMs_, (updated - now) * 1000.0);
    Average(drawMs_, (MonotonicSeconds() - updated) * 1000.0);
    if (frames_++ == 0) qv_web_first_frame();
    OfferNewShares();
    if (frames_ % 15 == 1) PublishStatus();
}

void WebFrontEnd::PublishStatus() {
    if (options_.pageName) {
        std::string page = options_.pageName();
        if (page != page_) page_ = std::move(page);
    }
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    qv_web_status(page_.empty() ? nullptr : page_.c_str(), double(frames_), clock_.hidden() ? 1 : 0, updateMs_,
                  drawMs_, cssW > 0 ? width_ / cssW : 1.0);
}

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    std::string out;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        char buf[16384];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace

void WebFrontEnd::OfferNewShares() {
    int shares = sdk::share::Shares();
    if (shares < sharesSeen_) sharesSeen_ = 0;  // the program restarted
    if (shares == sharesSeen_) return;
    sharesSeen_ = shares;
    // Every picture the share plugin wrote goes to the player and then out of memory
    // (about a megabyte each): the plugin numbers from the first free name, so the
    // folder never holds more than the pictures not yet offered.
    std::filesystem::path folder = sdk::DataFolder() / "shared";
    std::error_code ec;
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    for (const std::filesystem::path& png : pictures) {
        std::string bytes = ReadWhole(png);
        std::filesystem::path txt = png;
        txt.replace_extension(".txt");
        std::string words = ReadWhole(txt);  // the title, then the message, a line each
        size_t cut = words.find('\n');
        std::string title = words.substr(0, cut);
        std::string message = cut == std::string::npos ? "" : words.substr(cut + 1);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        if (!bytes.empty()) {
            std::string download = "quorvane-" + png.filename().string();
            qv_web_offer_png(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                             download.c_str(), title.c_str(), message.c_str());
        }
        std::filesystem::remove(png, ec);
        std::filesystem::remove(txt, ec);
    }
}

void WebFrontEnd::OpenURL(const std::string& url) { qv_web_open_url(url.c_str()); }

void WebFrontEnd::Quit() {
    // A page cannot close itself: the page goes back to where the player came from, or
    // says goodbye. A script only records the request, as headless runs do.
    if (scripted_) {
        Log::Write("web: the game asked to quit (a script plays on)");
        return;
    }
    qv_web_leave();
}

void WebFrontEnd::Vibrate(int milliseconds) { qv_web_vibrate(milliseconds); }

bool WebFrontEnd::CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) {
    if (!impl_->context) return false;
    // The drawing buffer is not kept after the browser composites it: draw the frame
    // again and read it before returning to the browser.
    Draw();
    width = width_;
    height = height_;
    glx::ReadFramebuffer(width, height, rgb);
    return true;
}

void WebFrontEnd::SetTargetFrameRate(int fps) { SetMainLoopRate(fps); }

bool WebFrontEnd::RunPageScript() {
    if (!scripted_ || !options_.runScript) return false;
    char* text = qv_web_script_text();
    std::string script = text ? text : "";
    std::free(text);
    std::string output;
    int status = options_.runScript(script, output);
    qv_web_script_done(status, output.c_str());
    Log::Write("web: the page's script ended with status " + std::to_string(status));
    return true;
}

int RunWeb(const WebOptions& given) {
    // The front end lives as long as the page: nothing tears it down.
    static WebFrontEnd* front = new WebFrontEnd();
    WebOptions options = given;
    char* script = options.runScript ? qv_web_script_text() : nullptr;
    front->scripted_ = script != nullptr;
    std::free(script);
    if (front->scripted_) {
        // As the test suite plays its scenarios: a fixed seed and stored settings of the
        // script's own, started afresh.
        options.storageKey += ".script";
        LocalStorage().Remove(options.storageKey);
        Random::Seed(1);
    }
    if (double asked = qv_web_ratio_asked(); asked > 0) options.maxPixelRatio = asked;
    std::string error;
    if (!front->Open(options, error)) {
        qv_web_fail(error.c_str());
        return 3;
    }
    Program& program = Program::Get();
    program.SetPlatform(front);
    try {
        if (!program.started()) program.Start();
    } catch (const std::exception& e) {
        qv_web_fail((std::string("the game failed to start: ") + e.what()).c_str());
        return 3;
    }
    front->RunPageScript();
    RunMainLoop([](double now) {
        front->Frame(now);
        return true;
    });
    return 0;
}

}  // namespace qv::web
