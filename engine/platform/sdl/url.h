#pragma once
// Opening links in the system's browser. The address goes to SDL_OpenURL exactly as the
// game gave it, as one argument: it is never pasted into a shell command, so spaces,
// quotes, ';', '&', '$()' and newlines in it cannot run anything. Tests swap the opener
// to see what would have been passed.
#include <functional>
#include <string>

namespace qv::sdl {

// Receives the exact address; returns 0 on success (SDL_OpenURL's convention).
using UrlOpener = std::function<int(const char* url)>;

// Replaces the opener (an empty function restores SDL_OpenURL). Main thread.
void SetUrlOpener(UrlOpener opener);
// Opens `url` with the current opener; false (logged) when it failed.
bool OpenUrl(const std::string& url);

}  // namespace qv::sdl
