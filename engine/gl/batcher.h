#pragma once
// The renderer's draw path: every visible thing becomes vertices placed relative to the
// eye (never in world space: see camera.h) appended to one stream per pass, grouped into
// batches of identical draw state (texture, blending, depth, culling, lighting).
// Consecutive appends with the same state share a batch, so the caller's ordering (by
// render queue, then material, then distance) decides how few draw calls a frame needs.
// Flush uploads the whole pass once and issues one glDrawElements per batch. Storage
// grows to the largest frame seen and is then reused.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/gl_util.h"

namespace qv::glx {

struct Vertex {
    Vec3 position;  // world space less the eye (or screen pixels for overlay UI)
    Vec3 normal;
    Vec2 uv;
    uint8_t rgba[4];
};
static_assert(sizeof(Vertex) == 36);

inline Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

inline void PackColor(Color c, uint8_t out[4]) {
    auto q = [](float v) { return uint8_t(Clamp01(v) * 255.f + 0.5f); };
    out[0] = q(c.r), out[1] = q(c.g), out[2] = q(c.b), out[3] = q(c.a);
}

struct DrawState {
    GLuint texture = 0;
    GLenum src = GL_ONE, dst = GL_ZERO;
    bool blend = false;
    bool depthTest = true;
    bool depthWrite = true;
    bool cull = true;   // back faces (clockwise is the front, as meshes are wound)
    bool lit = false;
    bool fog = false;
    float cutoff = -1;  // alpha below this is discarded; negative: no test
    bool operator==(const DrawState&) const = default;
};

// Scissor rectangle in framebuffer pixels; w < 0 means none.
struct Clip {
    int x = 0, y = 0, w = -1, h = -1;
    bool operator==(const Clip&) const = default;
};

// What the shader needs that is the same for a whole pass.
struct PassUniforms {
    Mat4 viewProj;  // for vertices placed relative to the eye
    Vec3 eye;       // in the vertices' space: near zero
    Vec3 sunDirection{0, -1, 0};  // direction the light travels
    Color sunColor{1, 1, 1, 1};
    Color ambient{0, 0, 0, 1};
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    int fogMode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
};

class Batcher {
public:
    bool Init(std::string& error);  // compiles the shader; context current
    void Release();

    // Starts a pass: forgets the previous pass's vertices and batches.
    void Begin();
    // Room for `vertices` vertices and `indices` indices under `state`; returns where to
    // write them. Indices written are relative to the returned base vertex.
    Vertex* Append(const DrawState& state, const Clip& clip, int vertices, int indices,
                   uint16_t*& indexOut, uint16_t& baseOut);
    // A quad (bl, tl, tr, br) with uvs from uv0 (bottom-left) to uv1 (top-right).
    void Quad(const DrawState& state, const Clip& clip, const Vec3 corners[4], Vec2 uv0,
              Vec2 uv1, const uint8_t rgba[4], Vec3 normal = {0, 0, -1});
    // Uploads and draws everything appended since Begin.
    void Flush(const PassUniforms& uniforms);

    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    struct Batch {
        DrawState state;
        Clip clip;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    GLuint program_ = 0;
    GLint uViewProj_ = -1, uEye_ = -1, uTex_ = -1, uLit_ = -1, uSunDir_ = -1, uSunColor_ = -1,
          uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1, uFogMode_ = -1, uCutoff_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Batch> batches_;
    StreamBuffer vbo_;
    GLuint ibo_ = 0;
    size_t iboCapacity_ = 0;
    int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace qv::glx
