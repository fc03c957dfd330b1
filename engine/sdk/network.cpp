/*
 * Probes an HTTP address by parsing it, resolving the host and trying the resulting addresses in
 * turn until one replies with an accepted status. One deadline, fixed before the lookup, is handed
 * to every step, so time spent resolving leaves less for connecting and reading. Failed steps
 * return false or null up to the single public function.
 */
#include "engine/sdk/network.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qv::sdk::network {
namespace {
using Clock = std::chrono::steady_clock;

struct Url {
    std::string host, port = "80", path = "/";
};

// After the scheme, "host:8080/a" gives host, port 8080 and path /a; a missing port or path keeps
// the default from Url. On false, u may be partly filled.
bool ParseHttpUrl(std::string_view a, Url& u) {
    constexpr std::string_view kScheme = "http://";
    if (a.substr(0, kScheme.size()) != kScheme) return false;
    a.remove_prefix(kScheme.size());
    size_t slash = a.find('/');
    std::string_view hostPort = a.substr(0, slash);
    if (slash != std::string_view::npos) u.path = std::string(a.substr(slash));
    size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos) {
        u.port = std::string(hostPort.substr(colon + 1));
        hostPort = hostPort.substr(0, colon);
        if (u.port.empty() || u.port.size() > 5 || u.port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    u.host = std::string(hostPort);
    if (u.host.empty()) return false;
    // Nothing that could split the request line or add headers.
    for (char c : u.host + u.path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    return true;
}

// Owns the descriptor, so each early return in TryAddress closes it; copying is deleted because
// two owners would close it twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Milliseconds left until the deadline (0 when past it).
int MsLeft(Clock::time_point deadline) {
    // The cast drops fractions, so less than a millisecond left counts as 0, which makes poll
    // return without blocking.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms > 0 ? int(ms) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, MsLeft(deadline));
        // A signal cut the wait short; the next round recomputes the time left, so retries don't
        // extend the deadline.
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & events) && !(p.revents & POLLNVAL);
    }
}

bool TryAddress(const addrinfo& ai, const Url& u, Clock::time_point deadline) {
    // Non-blocking, so connect, send and recv return at once and all waiting happens in WaitFor,
    // under the deadline.
    Socket s(::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol));
    if (s.fd() < 0) return false;
    if (::connect(s.fd(), ai.ai_addr, ai.ai_addrlen) != 0) {
        if (errno != EINPROGRESS || !WaitFor(s.fd(), POLLOUT, deadline)) return false;
        // Writable only means the connection attempt has ended; SO_ERROR tells whether it
        // succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
    }
    std::string request = "GET " + u.path + " HTTP/1.0\r\nHost: " + u.host + "\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        // May send only part of the request, hence the offset. Without MSG_NOSIGNAL, a connection
        // closed by the peer would raise SIGPIPE, which by default ends the process.
        ssize_t n = ::send(s.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(s.fd(), POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    // "HTTP/1.x NNN" is all we need.
    std::string head;
    // "HTTP/1.1 200" is exactly 12 characters, so head[8] and head[9] exist after the loop. A peer
    // that closes earlier makes recv return 0, which fails below.
    while (head.size() < 12) {
        char buf[64];
        ssize_t n = ::recv(s.fd(), buf, sizeof buf, 0);
        if (n > 0) {
            head.append(buf, size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitFor(s.fd(), POLLIN, deadline)) return false;
        } else {
            return false;
        }
    }
    if (head.compare(0, 7, "HTTP/1.") != 0 || head[8] != ' ') return false;
    // The first digit decides: 204 and 301 pass, 404 does not. Redirects are not followed.
    char status = head[9];
    return status == '2' || status == '3';
}
// A name lookup that gives up at the deadline. Numeric addresses resolve at once; names
// are looked up on a helper thread, which is left to finish on its own (and free its
// answer) when the caller has stopped waiting.
struct Lookup {
    std::mutex m;
    std::condition_variable cv;
    // Both are guarded by m, and whichever is set first decides who frees the list: the caller
    // after done, the helper after abandoned.
    bool done = false, abandoned = false;
    addrinfo* list = nullptr;
};

// Returns a list the caller must free with freeaddrinfo, or null on failure or time-out.
addrinfo* Resolve(const Url& u, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(u.host.c_str(), u.port.c_str(), &hints, &list) == 0) return list;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return nullptr;  // a name needs a thread to look it up on, and this build has none
#endif
    hints.ai_flags = AI_NUMERICSERV;
    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread may outlive this call, so it shares ownership of the state and copies the
        // host and port instead of referring to u.
        std::thread([lookup, hints, host = u.host, port = u.port] {
            addrinfo* found = nullptr;
            if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) found = nullptr;
            // Locked only after the slow lookup, so the caller can still time out while it runs.
            std::lock_guard lock(lookup->m);
            if (lookup->abandoned) {
                if (found) ::freeaddrinfo(found);
            } else {
                lookup->list = found;
            }
            lookup->done = true;
            lookup->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;  // no thread to spare: no answer
    }
    std::unique_lock lock(lookup->m);
    // The predicate is checked once more at the deadline with the lock held, so an answer stored
    // just in time is returned, not leaked.
    if (!lookup->cv.wait_until(lock, deadline, [&] { return lookup->done; })) {
        lookup->abandoned = true;
        return nullptr;
    }
    return lookup->list;
}

}  // namespace

bool HasInternet(std::string_view address, double timeoutSeconds) {
    Url u;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!ParseHttpUrl(address, u) || !(timeoutSeconds > 0)) return false;
    // Capped before the conversion, so even an infinite time-out fits the integer; 0.5 becomes
    // 500000 microseconds.
    if (timeoutSeconds > 60) timeoutSeconds = 60;
    auto deadline = Clock::now() + std::chrono::microseconds(int64_t(timeoutSeconds * 1e6));
    addrinfo* list = Resolve(u, deadline);
    if (!list) return false;
    bool ok = false;
    for (addrinfo* ai = list; ai && !ok && MsLeft(deadline) > 0; ai = ai->ai_next) ok = TryAddress(*ai, u, deadline);
    ::freeaddrinfo(list);
    return ok;
}

}  // namespace qv::sdk::network
