#pragma once
// Screen capture: the pixels of the frame just drawn, as 24-bit RGB with rows from the
// top (what Platform::CaptureScreen promises). PNG files are written by qv::WritePng
// (engine/platform/headless/headless.h), the one PNG encoder of the program.
#include <cstdint>
#include <vector>

namespace qv::glx {

// Reads the current framebuffer (width x height pixels from the bottom-left corner)
// into `rgb`, top row first. Needs the current context; call before the buffer swap.
void ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb);

}  // namespace qv::glx
