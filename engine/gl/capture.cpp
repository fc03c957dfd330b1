#include "engine/gl/capture.h"

#include <cstddef>
#include <utility>

#include "engine/gl/gl_api.h"

namespace qv::glx {

void ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb) {
    // RGBA/UNSIGNED_BYTE is the one read format every GLES2 context supports; the
    // conversion to RGB happens in place, row by row, from the bottom up.
    rgb.resize(size_t(width) * size_t(height) * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgb.data());
    // Compact RGBA to RGB (forward, so no pixel is overwritten before it is read),
    // then flip the rows so the top row comes first.
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        rgb[i * 3 + 0] = rgb[i * 4 + 0];
        rgb[i * 3 + 1] = rgb[i * 4 + 1];
        rgb[i * 3 + 2] = rgb[i * 4 + 2];
    }
    rgb.resize(n * 3);
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgb.data() + size_t(y) * row;
        uint8_t* b = rgb.data() + size_t(height - 1 - y) * row;
        for (size_t k = 0; k < row; ++k) std::swap(a[k], b[k]);
    }
}

}  // namespace qv::glx
