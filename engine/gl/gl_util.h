#pragma once
// Small GL building blocks for the renderer: shader programs written once for GLSL ES
// 1.00 and desktop GLSL 1.20, textures uploaded from qv::Texture on first use (and again
// when the texture's version changes), and a growable streaming vertex buffer that is
// reused frame after frame. All of it needs the current context (see gl_api.h).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gl/gl_api.h"
#include "engine/render/texture.h"

namespace qv::glx {

// Compiles and links a program from shader bodies without a #version line (the right
// header for the context is prepended). Attribute names are bound to locations 0, 1, ...
// in the order given. Returns 0 and fills `error` on failure.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody,
                    const std::vector<const char*>& attributes, std::string& error);

// GL textures for qv::Texture objects. A texture is uploaded the first time it is bound
// and again when its `version` changes; entries whose texture has been freed are dropped
// by Sweep (call once per frame). Non-power-of-two textures never wrap (GLES2 forbids it).
class TextureCache {
public:
    ~TextureCache();
    // The GL name for `tex`, uploaded if needed; the 1x1 white texture for null.
    GLuint Get(const TextureRef& tex);
    GLuint Get(const Texture* tex, const std::shared_ptr<const void>& owner);
    GLuint white();
    void Sweep();
    void Clear();

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        GLuint name = 0;
        uint32_t version = 0;
    };
    void Upload(const Texture& tex, Entry& e);
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};

// One GL array buffer that grows to the largest size asked of it and is then reused:
// streaming vertices costs no allocation once the frame's batches have been seen.
class StreamBuffer {
public:
    ~StreamBuffer();
    // Binds the buffer and uploads `bytes` bytes (orphaning the old store when it grows).
    void Upload(const void* data, size_t bytes);
    void Release();

private:
    GLuint name_ = 0;
    size_t capacity_ = 0;
};

// glGetError drained into one log line naming `where`; true when there was none.
bool CheckGL(const char* where);

}  // namespace qv::glx
