#include "engine/gl/batcher.h"

#include <cstddef>

namespace qv::glx {
namespace {

// One shader for everything: texture x vertex colour, optional alpha test, optional
// directional + ambient lighting, optional fog by distance from the eye. The distance is
// taken per pixel from the interpolated offset to the eye: a distance interpolated from
// the corners of a big quad (a pitch tile, the ground) runs far above the true one in its
// middle, and would fog a ground the eye stands on as if it were far away.
const char* kVertex = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_eye;
varying vec3 v_normal;
varying vec2 v_uv;
varying vec4 v_color;
varying vec3 v_offset;
void main() {
    gl_Position = u_viewProj * vec4(a_position, 1.0);
    v_normal = a_normal;
    v_uv = a_uv;
    v_color = a_color;
    v_offset = a_position - u_eye;
}
)";

const char* kFragment = R"(
uniform sampler2D u_tex;
uniform float u_lit;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
uniform float u_fogMode;
uniform float u_cutoff;
varying vec3 v_normal;
varying vec2 v_uv;
varying vec4 v_color;
varying vec3 v_offset;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a < u_cutoff) discard;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        float d = max(dot(n, -u_sunDir), 0.0);
        c.rgb *= u_ambient + u_sunColor * d;
    }
    if (u_fogMode > 0.5) {
        float dist = length(v_offset);
        float f;
        if (u_fogMode < 1.5) f = (u_fog.y - dist) / max(u_fog.y - u_fog.x, 0.0001);
        else if (u_fogMode < 2.5) f = exp(-u_fog.z * dist);
        else { float e = u_fog.z * dist; f = exp(-e * e); }
        c.rgb = mix(u_fogColor, c.rgb, clamp(f, 0.0, 1.0));
    }
    gl_FragColor = c;
}
)";

}  // namespace

bool Batcher::Init(std::string& error) {
    program_ = BuildProgram(kVertex, kFragment, {"a_position", "a_normal", "a_uv", "a_color"},
                            error);
    if (!program_) return false;
    auto u = [&](const char* n) { return gl.GetUniformLocation(program_, n); };
    uViewProj_ = u("u_viewProj");
    uEye_ = u("u_eye");
    uTex_ = u("u_tex");
    uLit_ = u("u_lit");
    uSunDir_ = u("u_sunDir");
    uSunColor_ = u("u_sunColor");
    uAmbient_ = u("u_ambient");
    uFogColor_ = u("u_fogColor");
    uFog_ = u("u_fog");
    uFogMode_ = u("u_fogMode");
    uCutoff_ = u("u_cutoff");
    gl.GenBuffers(1, &ibo_);
    return true;
}

void Batcher::Release() {
    if (!gl.DeleteProgram) return;
    if (program_) gl.DeleteProgram(program_);
    if (ibo_) gl.DeleteBuffers(1, &ibo_);
    vbo_.Release();
    program_ = ibo_ = 0;
    iboCapacity_ = 0;
}

void Batcher::Begin() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

Vertex* Batcher::Append(const DrawState& state, const Clip& clip, int vertices, int indices,
                        uint16_t*& indexOut, uint16_t& baseOut) {
    Batch* b = batches_.empty() ? nullptr : &batches_.back();
    // A batch addresses its vertices with 16-bit indices: start a new one when full.
    if (!b || !(b->state == state) || !(b->clip == clip) ||
        b->vertexCount + uint32_t(vertices) > 65535u) {
        batches_.push_back({state, clip, uint32_t(vertices_.size()), 0,
                            uint32_t(indices_.size()), 0});
        b = &batches_.back();
    }
    baseOut = uint16_t(b->vertexCount);
    b->vertexCount += uint32_t(vertices);
    b->indexCount += uint32_t(indices);
    size_t v0 = vertices_.size(), i0 = indices_.size();
    vertices_.resize(v0 + size_t(vertices));
    indices_.resize(i0 + size_t(indices));
    indexOut = indices_.data() + i0;
    return vertices_.data() + v0;
}

void Batcher::Quad(const DrawState& state, const Clip& clip, const Vec3 c[4], Vec2 uv0,
                   Vec2 uv1, const uint8_t rgba[4], Vec3 normal) {
    uint16_t* idx;
    uint16_t base;
    Vertex* v = Append(state, clip, 4, 6, idx, base);
    const Vec2 uvs[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    for (int k = 0; k < 4; ++k) {
        v[k].position = c[k];
        v[k].normal = normal;
        v[k].uv = uvs[k];
        for (int j = 0; j < 4; ++j) v[k].rgba[j] = rgba[j];
    }
    // bl, tl, tr and bl, tr, br: clockwise when seen from the front, like meshes.
    const uint16_t q[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) idx[k] = uint16_t(base + q[k]);
}

void Batcher::Flush(const PassUniforms& u) {
    drawCalls_ = triangles_ = 0;
    if (batches_.empty()) return;
    vbo_.Upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    size_t ibytes = indices_.size() * sizeof(uint16_t);
    if (ibytes > iboCapacity_) {
        iboCapacity_ = ibytes + ibytes / 2;
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboCapacity_), nullptr,
                      GL_STREAM_DRAW);
    }
    gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices_.data());

    gl.UseProgram(program_);
    gl.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, &u.viewProj.m[0][0]);
    gl.Uniform3f(uEye_, u.eye.x, u.eye.y, u.eye.z);
    gl.Uniform1i(uTex_, 0);
    gl.Uniform3f(uSunDir_, u.sunDirection.x, u.sunDirection.y, u.sunDirection.z);
    gl.Uniform3f(uSunColor_, u.sunColor.r, u.sunColor.g, u.sunColor.b);
    gl.Uniform3f(uAmbient_, u.ambient.r, u.ambient.g, u.ambient.b);
    gl.Uniform3f(uFog_, u.fogStart, u.fogEnd, u.fogDensity);
    gl.ActiveTexture(GL_TEXTURE0);
    for (GLuint a = 0; a < 4; ++a) gl.EnableVertexAttribArray(a);
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);

    DrawState cur;
    Clip curClip;
    bool first = true;
    for (const Batch& b : batches_) {
        if (!b.indexCount) continue;
        const DrawState& s = b.state;
        auto toggle = [](GLenum cap, bool on) { on ? gl.Enable(cap) : gl.Disable(cap); };
        if (first || s.blend != cur.blend) toggle(GL_BLEND, s.blend);
        if (s.blend && (first || s.src != cur.src || s.dst != cur.dst)) gl.BlendFunc(s.src, s.dst);
        if (first || s.depthTest != cur.depthTest) toggle(GL_DEPTH_TEST, s.depthTest);
        if (first || s.depthWrite != cur.depthWrite) gl.DepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
        if (first || s.cull != cur.cull) toggle(GL_CULL_FACE, s.cull);
        if (first || s.texture != cur.texture) gl.BindTexture(GL_TEXTURE_2D, s.texture);
        if (first || s.lit != cur.lit) gl.Uniform1f(uLit_, s.lit ? 1.f : 0.f);
        if (first || s.fog != cur.fog) gl.Uniform1f(uFogMode_, s.fog ? float(u.fogMode) : 0.f);
        // What adds light fades to adding nothing: mixed towards the fog's colour, a glow
        // would add that colour all over its quad.
        const bool adds = s.blend && s.dst == GL_ONE;
        if (first || adds != (cur.blend && cur.dst == GL_ONE)) {
            const Color f = adds ? Color::Black() : u.fogColor;
            gl.Uniform3f(uFogColor_, f.r, f.g, f.b);
        }
        if (first || s.cutoff != cur.cutoff) gl.Uniform1f(uCutoff_, s.cutoff);
        if (first || !(b.clip == curClip)) {
            toggle(GL_SCISSOR_TEST, b.clip.w >= 0);
            if (b.clip.w >= 0) gl.Scissor(b.clip.x, b.clip.y, b.clip.w, b.clip.h);
        }
        cur = s;
        curClip = b.clip;
        first = false;

        // Attribute pointers start at the batch's first vertex: its indices count from 0.
        // Offsets into the bound buffer, counted as integers: GL takes them as pointers, but
        // arithmetic on a null pointer is undefined.
        const size_t base = size_t(b.firstVertex) * sizeof(Vertex);
        auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
        const GLsizei stride = sizeof(Vertex);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
        gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, rgba)));
        gl.DrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint16_t)));
        ++drawCalls_;
        triangles_ += int(b.indexCount / 3);
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
}

}  // namespace qv::glx
