#pragma once
// Connectivity probe: a plain HTTP GET over a socket, never a shell or an outside tool.
//
// HasInternet("http://host[:port]/path", seconds) connects, sends the request and reads
// the status line; true when a 2xx or 3xx status arrives within `seconds` overall, name
// lookup included (at most 60 s). Anything else answers false: another
// scheme, a malformed address, a refused or failed connection, a time-out, a reply that
// is not HTTP. Blocks the calling thread until then; the game calls it from nowhere in a
// frame. The machines the game runs its tests on have no outside network, so it answers
// false there.
#include <string_view>

namespace qv::sdk::network {

inline constexpr double kDefaultTimeoutSeconds = 2.0;
bool HasInternet(std::string_view address, double timeoutSeconds = kDefaultTimeoutSeconds);

}  // namespace qv::sdk::network
