#pragma once
// Stored settings in the browser: the same text the desktop keeps in its settings file
// (engine/storage/settings.h), kept under one key of the page's local storage.
//
// BrowserStorage is the seam: the web front end hands in the page's localStorage
// (LocalStorage below, only in the web build), tests an in-memory map. Local storage
// writes are synchronous and whole, so a write is durable when Set returns: a closed
// tab keeps the old text or the new one. Unreadable text is moved aside to
// "<key>.broken-YYYYMMDD-HHMMSS" (with "-2", "-3"... when taken) and the game starts from
// defaults, as the desktop moves its file aside.
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/settings.h"

namespace qv::web {

class BrowserStorage {
public:
    virtual ~BrowserStorage() = default;
    // False when the key is absent; `error` says why when storage itself failed (then
    // the result is false with a non-empty error).
    virtual bool Get(const std::string& key, std::string& value, std::string& error) = 0;
    // False with a reason when the value could not be stored (quota, storage disabled).
    virtual bool Set(const std::string& key, std::string_view value, std::string& error) = 0;
    virtual void Remove(const std::string& key) = 0;
};

class WebSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kDefaultKey = "quorvane.settings";
    // `storage` must outlive the store. `stamp` names set-aside copies: the local time
    // as YYYYMMDD-HHMMSS (the caller's clock, so tests can pin it).
    WebSettingsStore(BrowserStorage& storage, std::string key, std::string (*stamp)() = nullptr);

    std::string Describe() const override;
    ReadResult Read(std::string& text, std::string& error) override;
    std::string SetAside(std::string& error) override;
    bool Write(std::string_view text, std::string& error) override;

private:
    BrowserStorage& storage_;
    std::string key_;
    std::string (*stamp_)();
};

#if defined(__EMSCRIPTEN__)
// The page's window.localStorage. Storage that is disabled or full answers with errors,
// never exceptions.
class LocalStorage final : public BrowserStorage {
public:
    bool Get(const std::string& key, std::string& value, std::string& error) override;
    bool Set(const std::string& key, std::string_view value, std::string& error) override;
    void Remove(const std::string& key) override;
};
#endif

}  // namespace qv::web
