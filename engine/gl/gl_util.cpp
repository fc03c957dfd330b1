/*
 * Turns shader text, engine textures and vertex bytes into GL objects, all through the global
 * table `gl`, which must be loaded first. BuildProgram compiles both stages and links them.
 * TextureCache keys GL names by texture address and uses the stored version and weak owner to
 * decide when to upload again. StreamBuffer refills one array buffer and gives it a new store only
 * when the data outgrows it.
 */
#include "engine/gl/gl_util.h"

#include <cstdio>

#include "engine/core/log.h"

namespace qv::glx {
namespace {

// On success the caller owns the returned shader; on failure it is deleted here and `error` holds
// the stage name and the driver's log.
GLuint Compile(GLenum kind, const char* body, std::string& error) {
    // Vertex shaders run in high precision: phone GPUs really run mediump at 16 bits,
    // which holds positions to 1/16 of a unit 64 units out and none past 65504. Fragment
    // shaders take high precision where the GPU offers it there (GLSL ES 1.00 needs a
    // default for them); mediump is enough for colour. Desktop GLSL 1.20 has no
    // precision qualifiers at all, so they are defined away there.
    const char* header =
        !gl.es ? "#version 120\n#define lowp\n#define mediump\n#define highp\n"
        : kind == GL_VERTEX_SHADER
            ? "#version 100\nprecision highp float;\n"
            : "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
              "#else\nprecision mediump float;\n#endif\n";
    // GLSL wants #version ahead of any other code, so the header goes first and the body must not
    // carry its own.
    std::string src = header;
    src += body;
    GLuint s = gl.CreateShader(kind);
    const char* p = src.c_str();
    gl.ShaderSource(s, 1, &p, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl.GetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + buf;
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

// A power of two has one bit set, so v & (v - 1) clears it to zero: 64 & 63 is 0, while 96 & 95
// leaves 64. Zero would pass that test too, hence v > 0.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody,
                    const std::vector<const char*>& attributes, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    // Locations take effect at link time, so they must be bound before LinkProgram.
    for (size_t i = 0; i < attributes.size(); ++i)
        gl.BindAttribLocation(prog, GLuint(i), attributes[i]);
    gl.LinkProgram(prog);
    // GL only marks an attached shader for deletion; it goes when the program does, so no later
    // cleanup is needed.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl.GetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
        error = std::string("link: ") + buf;
        gl.DeleteProgram(prog);
        return 0;
    }
    return prog;
}

// ---- textures -------------------------------------------------------------------

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    if (!gl.DeleteTextures) return;  // context already gone
    for (auto& [tex, e] : entries_) gl.DeleteTextures(1, &e.name);
    entries_.clear();
    if (white_) gl.DeleteTextures(1, &white_);
    white_ = 0;
}

GLuint TextureCache::white() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &white_);
        gl.BindTexture(GL_TEXTURE_2D, white_);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and not sample as white.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    return white_;
}

GLuint TextureCache::Get(const TextureRef& tex) { return Get(tex.get(), tex); }

GLuint TextureCache::Get(const Texture* tex, const std::shared_ptr<const void>& owner) {
    // Paint comes before the size and version are read, so whatever it changes in them counts in
    // this same call.
    if (tex) tex->Paint();
    // Four bytes a pixel: 64 x 64 needs 16384. With fewer, TexImage2D would read past the end of
    // `pixels`, so the white texture stands in.
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->pixels.size() < size_t(tex->width) * size_t(tex->height) * 4)
        return white();
    Entry& e = entries_[tex];
    // A freed texture's address can be reused by a new one: the weak owner tells them apart.
    if (e.name && (e.owner.expired() || e.owner.lock() != owner)) e.version = 0;
    // A new entry has name 0 and so uploads whatever its version. A hit binds nothing, whereas an
    // upload leaves the texture bound to the active unit, so callers must bind the returned name
    // themselves.
    if (!e.name || e.version != tex->version) {
        e.owner = owner;
        Upload(*tex, e);
    }
    return e.name;
}

void TextureCache::Upload(const Texture& tex, Entry& e) {
    if (!e.name) gl.GenTextures(1, &e.name);
    gl.BindTexture(GL_TEXTURE_2D, e.name);
    GLint filter = tex.filter ? GL_LINEAR : GL_NEAREST;
    bool wrap = tex.repeat && IsPowerOfTwo(tex.width) && IsPowerOfTwo(tex.height);
    if (tex.repeat && !wrap)
        Log::Write("renderer: texture '" + tex.name +
                   "' asks to repeat but is not a power of two; it is clamped");
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // Rows are read without padding between them. This is context state and stays set after the
    // upload.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // qv::Texture stores the bottom row first, which is what GL expects for t = 0.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex.width, tex.height, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, tex.pixels.data());
    e.version = tex.version;
}

// Unless a new texture takes over its address, a freed texture keeps its GL name until this or
// Clear runs. erase returns the next entry, so the iterator steps by itself only past entries that
// stay.
void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            gl.DeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- streaming buffer -----------------------------------------------------------

StreamBuffer::~StreamBuffer() { Release(); }

void StreamBuffer::Release() {
    if (name_ && gl.DeleteBuffers) gl.DeleteBuffers(1, &name_);
    name_ = 0;
    // The next Upload makes a new buffer with no store, and zero capacity is what makes it
    // allocate one.
    capacity_ = 0;
}

void StreamBuffer::Upload(const void* data, size_t bytes) {
    if (!name_) gl.GenBuffers(1, &name_);
    gl.BindBuffer(GL_ARRAY_BUFFER, name_);
    if (bytes > capacity_) {
        // Half as much again is reserved so that slowly growing batches do not reallocate each
        // time: 1000 bytes reserve 1500, a later 1400 fits, and 1600 moves the store to 2400.
        capacity_ = bytes + bytes / 2;
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    // Writing starts at offset 0, so each upload replaces the previous one; draw from the buffer
    // before uploading again.
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

bool CheckGL(const char* where) {
    GLenum first = gl.GetError();
    if (first == GL_NO_ERROR) return true;
    // Several error flags can be set at once and each call clears one. Left over, they would be
    // reported by a later check under the wrong `where`.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    char buf[96];
    snprintf(buf, sizeof buf, "renderer: GL error 0x%04x in %s", unsigned(first), where);
    Log::Write(buf);
    return false;
}

}  // namespace qv::glx
