/*
 * Fills the global table of GL entry points by looking each one up by name; a missing required one
 * stops the load, a missing optional one stays null.
 */
#include "engine/gl/gl_api.h"

namespace qv::glx {

Api gl;

bool LoadGL(GetProc getProc, bool es, const void* context, const char** missing) {
    // Starting from an empty table means a load that stops early leaves no pointers from an
    // earlier context.
    gl = Api{};
    gl.es = es;
    gl.context = context;
#define QV_GL_LOAD(ret, name, args)                                               \
    gl.name = reinterpret_cast<ret(GL_APIENTRY*) args>(getProc("gl" #name));      \
    if (!gl.name) {                                                               \
        if (missing) *missing = "gl" #name;                                       \
        return false;                                                             \
    }
    QV_GL_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
#define QV_GL_LOAD_OPTIONAL(ret, name, args) \
    gl.name = reinterpret_cast<ret(GL_APIENTRY*) args>(getProc("gl" #name));
    QV_GL_OPTIONAL_FUNCTIONS(QV_GL_LOAD_OPTIONAL)
#undef QV_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace qv::glx
