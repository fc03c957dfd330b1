#pragma once
// The OpenGL entry points the renderer uses, loaded at run time through the platform's
// GetProcAddress. Only the OpenGL ES 2.0 / WebGL 1 subset is listed here, so whatever
// compiles against this table runs on a GLES2 context, on a desktop GL 2.1 context and
// (through Emscripten) on WebGL 1. Constants and types come from <GLES2/gl2.h>.
//
// Main thread, one context at a time: LoadGL fills the global table `gl` for the
// context current when it is called; call it again after making another context current.
#include <GLES2/gl2.h>

namespace qv::glx {

#define QV_GL_FUNCTIONS(X)                                                                  \
    X(void, ActiveTexture, (GLenum))                                                        \
    X(void, AttachShader, (GLuint, GLuint))                                                 \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                            \
    X(void, BindBuffer, (GLenum, GLuint))                                                   \
    X(void, BindTexture, (GLenum, GLuint))                                                  \
    X(void, BlendFunc, (GLenum, GLenum))                                                    \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                          \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                     \
    X(void, Clear, (GLbitfield))                                                            \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                               \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                        \
    X(void, CompileShader, (GLuint))                                                        \
    X(GLuint, CreateProgram, ())                                                            \
    X(GLuint, CreateShader, (GLenum))                                                       \
    X(void, CullFace, (GLenum))                                                             \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                        \
    X(void, DeleteProgram, (GLuint))                                                        \
    X(void, DeleteShader, (GLuint))                                                         \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                       \
    X(void, DepthFunc, (GLenum))                                                            \
    X(void, DepthMask, (GLboolean))                                                         \
    X(void, Disable, (GLenum))                                                              \
    X(void, DisableVertexAttribArray, (GLuint))                                             \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                           \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                           \
    X(void, Enable, (GLenum))                                                               \
    X(void, EnableVertexAttribArray, (GLuint))                                              \
    X(void, Finish, ())                                                                     \
    X(void, FrontFace, (GLenum))                                                            \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                 \
    X(void, GenTextures, (GLsizei, GLuint*))                                                \
    X(GLenum, GetError, ())                                                                 \
    X(void, GetIntegerv, (GLenum, GLint*))                                                  \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                         \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                         \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                          \
    X(const GLubyte*, GetString, (GLenum))                                                  \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                   \
    X(void, LinkProgram, (GLuint))                                                          \
    X(void, PixelStorei, (GLenum, GLint))                                                   \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))            \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                      \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))            \
    X(void, TexImage2D,                                                                     \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))         \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                         \
    X(void, TexSubImage2D,                                                                  \
      (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))         \
    X(void, Uniform1f, (GLint, GLfloat))                                                    \
    X(void, Uniform1i, (GLint, GLint))                                                      \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                           \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                  \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                         \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                  \
    X(void, UseProgram, (GLuint))                                                           \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))  \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

// Entry points that a context may lack without being unusable: framebuffer objects
// (core in ES 2 and WebGL 1, an extension in desktop GL 2.1) and the OpenGL ES 3 pair
// that multisampled offscreen targets need. Null when the driver does not give them;
// whoever uses them checks, and checks the context's version (engine/gl/multisample.h).
#define QV_GL_OPTIONAL_FUNCTIONS(X)                                                         \
    X(void, BindFramebuffer, (GLenum, GLuint))                                              \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                             \
    X(void, BlitFramebuffer,                                                                \
      (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))         \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                             \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                   \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                  \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                      \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                            \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                           \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                        \
    X(void, RenderbufferStorageMultisample, (GLenum, GLsizei, GLenum, GLsizei, GLsizei))

struct Api {
#define QV_GL_MEMBER(ret, name, args) ret(GL_APIENTRY* name) args = nullptr;
    QV_GL_FUNCTIONS(QV_GL_MEMBER)
    QV_GL_OPTIONAL_FUNCTIONS(QV_GL_MEMBER)
#undef QV_GL_MEMBER
    bool es = true;  // the context is OpenGL ES / WebGL (else desktop GL 2.1)
    const void* context = nullptr;  // the context the table was loaded for (front end's tag)
};

extern Api gl;

using GetProc = void* (*)(const char* name);
// Fills `gl` for the current context; false (naming the first missing entry point in
// `missing`) when the driver lacks a required one (the optional ones are left null).
// `context` tags the table so a front end with several contexts can tell when to reload.
bool LoadGL(GetProc getProc, bool es, const void* context, const char** missing = nullptr);

}  // namespace qv::glx
