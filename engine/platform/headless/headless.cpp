/*
 * Backs runs without a window with a replaceable screen grabber, a settable clock and PNG output.
 * The grabber is one process-wide function shared by all platform objects, and capture fails until
 * one is installed. The clock registers itself as the time source when built and withdraws when
 * destroyed, counting whole seconds and carrying the fraction of game time between frames. Both
 * PNG functions check the pixel buffer first, then stream the encoder's output through a callback,
 * to a file or into memory.
 */
#include "engine/platform/headless/headless.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/clock.h"

// The PNG encoder is compiled privately here (static functions), so a front end that
// carries its own copy of the same encoder links without clashes.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace qv {
namespace {
FrameCapture& Capture() {
    // Built on first use, so installing a grabber does not depend on the order in which globals
    // are initialised.
    static FrameCapture c;
    return c;
}
}  // namespace

void HeadlessPlatform::SetOffscreenCapture(FrameCapture capture) { Capture() = std::move(capture); }
bool HeadlessPlatform::hasOffscreenCapture() { return bool(Capture()); }

bool HeadlessPlatform::CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) {
    if (!Capture()) return false;
    return Capture()(rgb, width, height);
}

// ---- clock ----------------------------------------------------------------------

HeadlessClock::HeadlessClock(int64_t startLocalSeconds) {
    Set(startLocalSeconds);
    // The source captures this, so the object must stay at one address and withdraw the source
    // before it dies.
    Clock::SetSource([this] { return seconds_; });
}

HeadlessClock::~HeadlessClock() { Clock::SetSource(nullptr); }

void HeadlessClock::AddGameTime(double seconds) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    fraction_ += seconds;
    // With 0.75 carried and 0.5 added, the total 1.25 counts one second and leaves 0.25 for later
    // frames.
    const double whole = std::floor(fraction_);
    fraction_ -= whole;
    // Compared as doubles before converting, so no frame time can overflow the count.
    if (whole >= double(kLastLocalSecond - seconds_)) {
        seconds_ = kLastLocalSecond;
        fraction_ = 0;
    } else {
        seconds_ += int64_t(whole);
    }
}

void HeadlessClock::Set(int64_t localSeconds) {
    seconds_ = std::clamp(localSeconds, kFirstLocalSecond, kLastLocalSecond);
    fraction_ = 0;
}

bool HeadlessClock::Advance(int64_t seconds) {
    // Compares against the room left instead of the sum, so a huge argument cannot overflow. The
    // carried fraction is kept, unlike in Set.
    if (seconds < 0 || seconds > kLastLocalSecond - seconds_) return false;
    seconds_ += seconds;
    return true;
}

// ---- PNG ------------------------------------------------------------------------

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgb, int width,
              int height, std::string& error) {
    // Widened to size_t before multiplying, so large dimensions do not overflow int; a 2 by 2
    // image needs 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        error = "no pixels to write";
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = std::string("cannot write ") + file.string() + ": " + std::strerror(errno);
        return false;
    }
    struct Sink {
        std::FILE* f;
        bool ok = true;
    } sink{f};
    auto write = [](void* ctx, void* data, int size) {
        auto* s = static_cast<Sink*>(ctx);
        if (std::fwrite(data, 1, size_t(size), s->f) != size_t(size)) s->ok = false;
    };
    int encoded = stbi_write_png_to_func(write, &sink, width, height, 3, rgb.data(), width * 3);
    // Closes whether or not encoding worked. Buffered bytes may reach the disk only here, so a
    // failed close counts as a failed write.
    bool closed = std::fclose(f) == 0;
    if (!encoded || !sink.ok || !closed) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) return out;
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* p = static_cast<const uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    // A failed encode may have appended some bytes already; clearing them keeps empty as the sign
    // of failure.
    if (!stbi_write_png_to_func(write, &out, width, height, 3, rgb.data(), width * 3)) out.clear();
    return out;
}

}  // namespace qv
