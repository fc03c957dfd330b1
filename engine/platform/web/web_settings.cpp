#include "engine/platform/web/web_settings.h"

#include <cstdio>
#include <ctime>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace qv::web {
namespace {

std::string LocalStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // By hand rather than strftime, whose JavaScript (every format of every locale) the
    // page would otherwise download for this one stamp.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace

WebSettingsStore::WebSettingsStore(BrowserStorage& storage, std::string key, std::string (*stamp)())
    : storage_(storage), key_(std::move(key)), stamp_(stamp ? stamp : &LocalStamp) {}

std::string WebSettingsStore::Describe() const { return "browser storage \"" + key_ + "\""; }

SettingsStore::ReadResult WebSettingsStore::Read(std::string& text, std::string& error) {
    error.clear();
    if (storage_.Get(key_, text, error)) return ReadResult::Ok;
    text.clear();
    return error.empty() ? ReadResult::Missing : ReadResult::Failed;
}

std::string WebSettingsStore::SetAside(std::string& error) {
    std::string text;
    error.clear();
    if (!storage_.Get(key_, text, error)) {
        if (error.empty()) error = "nothing is stored under " + key_;
        return "";
    }
    std::string base = key_ + ".broken-" + stamp_();
    std::string aside = base;
    std::string probe, probeError;
    for (int n = 2; storage_.Get(aside, probe, probeError); ++n) aside = base + "-" + std::to_string(n);
    if (!storage_.Set(aside, text, error)) return "";
    storage_.Remove(key_);
    return aside;
}

bool WebSettingsStore::Write(std::string_view text, std::string& error) {
    error.clear();
    return storage_.Set(key_, text, error);
}

#if defined(__EMSCRIPTEN__)

// Local storage throws when it is disabled (some private modes) or full; these wrappers
// turn that into return codes. Strings cross as UTF-8; the settings text is valid UTF-8
// by construction, so it comes back byte for byte.
EM_JS(int, qv_web_storage_length, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -2;
    }
});

EM_JS(void, qv_web_storage_copy, (const char* key, char* out, int size), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key)) || "";
        stringToUTF8(v, out, size);
    } catch (e) {
        HEAPU8[out] = 0;
    }
});

EM_JS(int, qv_web_storage_set, (const char* key, const char* value, int size), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value, size));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, qv_web_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

bool LocalStorage::Get(const std::string& key, std::string& value, std::string& error) {
    int n = qv_web_storage_length(key.c_str());
    if (n == -1) return false;
    if (n < 0) {
        error = "the browser's storage cannot be read";
        return false;
    }
    std::string buf(size_t(n) + 1, '\0');
    qv_web_storage_copy(key.c_str(), buf.data(), n + 1);
    buf.resize(size_t(n));
    value = std::move(buf);
    return true;
}

bool LocalStorage::Set(const std::string& key, std::string_view value, std::string& error) {
    // UTF8ToString stops at a NUL; the settings text never holds one (it is escaped).
    if (qv_web_storage_set(key.c_str(), value.data(), int(value.size()))) return true;
    error = "the browser's storage refused the write (full or disabled)";
    return false;
}

void LocalStorage::Remove(const std::string& key) { qv_web_storage_remove(key.c_str()); }

#endif

}  // namespace qv::web
