/*
 * Hands an address to the replaceable opener or to SDL_OpenURL and turns a nonzero result into a
 * log line and false.
 */
#include "engine/platform/sdl/url.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace qv::sdl {
namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}
}  // namespace

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool OpenUrl(const std::string& url) {
    int rc = Opener() ? Opener()(url.c_str()) : SDL_OpenURL(url.c_str());
    if (rc != 0) {
        // SDL's error text is used only when SDL did the opening.
        Log::Write(std::string("browser: could not open the address: ") +
                   (Opener() ? "opener failed" : SDL_GetError()));
        return false;
    }
    return true;
}

}  // namespace qv::sdl
