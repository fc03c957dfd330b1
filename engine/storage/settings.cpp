/*
 * Keeps the entries in a sorted map on the main thread and saves them as whole text snapshots,
 * normally on a background thread. Setters only mark the map as changed; EndFrame or Flush first
 * collects the result of the previous write, then HandOff turns the map into text_ and wakes
 * WriterLoop. WaitForWriter takes the outcome back and marks the map changed again after a
 * failure. busy_, under mutex_, decides which thread owns text_ and write_ok_, while values_,
 * dirty_, in_flight_ and retry_wait_ stay with the main thread and need no lock.
 */
#include "engine/storage/settings.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/settings_text.h"

namespace qv {
namespace {

// After a failed write, frames to wait before the next attempt (Flush does not wait).
constexpr int kRetryFrames = 30;

// GetString returns a reference, so a miss needs an empty string that outlives the call.
const std::string kEmptyString;

}  // namespace

Settings::Settings() = default;

Settings::Settings(const std::filesystem::path& file) : Settings(MakeSettingsFile(file)) {}

Settings::Settings(std::unique_ptr<SettingsStore> store) : store_(std::move(store)) {
    if (store_) Load();
}

Settings::~Settings() {
    // Must come before stop_ is set: once the writer has returned, nobody is left to take a
    // snapshot.
    Flush();
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
}

void Settings::Load() {
    std::string text, error;
    switch (store_->Read(text, error)) {
        case SettingsStore::ReadResult::Missing: return;
        case SettingsStore::ReadResult::Ok:
            // A failed parse leaves values_ empty, so the defaults below are simply no entries.
            if (ReadSettingsText(text, values_, error)) return;
            break;
        case SettingsStore::ReadResult::Failed: break;
    }
    // Moving the file aside (rather than leaving it) is what keeps a bad file from
    // greeting every later start too.
    std::string aside_error;
    const std::string backup = store_->SetAside(aside_error);
    std::string line = "settings: cannot read " + store_->Describe() + " (" + error + "); ";
    if (backup.empty()) {
        line += "could not move it aside (" + aside_error + "); ";
    } else {
        line += "moved it to " + backup + "; ";
    }
    line += "starting from defaults";
    Log::Write(line);
}

std::int32_t Settings::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::Int ? it->second.int_value : 0;
}

const std::string& Settings::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::String ? it->second.string_value : kEmptyString;
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::SetInt(std::string_view key, std::int32_t value) {
    // One search serves both cases: the iterator is the key's entry or the place to insert it.
    auto it = values_.lower_bound(key);
    if (it == values_.end() || it->first != key) {
        values_.emplace_hint(it, std::string(key), Value{Kind::Int, value, {}});
    } else if (it->second.kind == Kind::Int && it->second.int_value == value) {
        return;
    } else {
        it->second.kind = Kind::Int;
        it->second.int_value = value;
        // Entries copies both value fields and Entry compares them, so a leftover string would
        // make equal integers differ.
        it->second.string_value.clear();
    }
    MarkChanged();
}

void Settings::SetString(std::string_view key, std::string_view value) {
    auto it = values_.lower_bound(key);
    if (it == values_.end() || it->first != key) {
        values_.emplace_hint(it, std::string(key), Value{Kind::String, 0, std::string(value)});
    } else if (it->second.kind == Kind::String && it->second.string_value == value) {
        return;
    } else {
        it->second.kind = Kind::String;
        it->second.int_value = 0;
        it->second.string_value.assign(value);
    }
    MarkChanged();
}

void Settings::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    MarkChanged();
}

void Settings::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    MarkChanged();
}

std::vector<Settings::Entry> Settings::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back(Entry{key, value.kind, value.int_value, value.string_value});
    }
    return out;
}

void Settings::MarkChanged() { dirty_ = true; }

void Settings::EndFrame() {
    if (!store_) return;
    if (in_flight_) WaitForWriter();
    if (!dirty_) return;
    // A failure found by WaitForWriter above sets the pause to 30 and this same call makes it 29;
    // thirty calls only count down, and the next one hands off the values current by then.
    if (retry_wait_ > 0) {
        --retry_wait_;
        return;
    }
    HandOff();
}

bool Settings::Flush() {
    if (!store_) return true;
    if (in_flight_) WaitForWriter();
    if (!dirty_) return true;
    HandOff();
    return WaitForWriter();
}

void Settings::HandOff() {
    // The writer is idle (in_flight_ is false), so text_ is ours until busy_ is set.
    WriteSettingsText(values_, text_);
    // Cleared before the write runs, so a change made meanwhile sets it again and goes out with
    // the next snapshot.
    dirty_ = false;
    in_flight_ = true;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A single-threaded web build has no threads, and its player's page cannot catch the
    // failure to start one.
    inline_writes_ = true;
#endif
    if (!writer_.joinable() && !inline_writes_) {
        try {
            writer_ = std::thread(&Settings::WriterLoop, this);
        } catch (const std::system_error&) {
            inline_writes_ = true;  // no threads here (a single-threaded web build)
        }
    }
    if (inline_writes_) {
        // No writer thread exists here, so no lock is needed; busy_ stays false and WaitForWriter
        // returns at once.
        write_ok_ = WriteSnapshot();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        busy_ = true;
    }
    wake_.notify_all();
}

bool Settings::WaitForWriter() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !busy_; });
    in_flight_ = false;
    if (!write_ok_) {
        dirty_ = true;
        retry_wait_ = kRetryFrames;
    }
    return write_ok_;
}

bool Settings::WriteSnapshot() {
    std::string error;
    const bool ok = store_->Write(text_, error);
    if (!ok && !failing_) {
        Log::Write("settings: cannot write " + store_->Describe() + " (" + error + "); will retry");
    } else if (ok && failing_) {
        Log::Write("settings: writing " + store_->Describe() + " works again");
    }
    failing_ = !ok;
    return ok;
}

void Settings::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return busy_ || stop_; });
        // busy_ is tested rather than stop_, so a snapshot already handed over is still written
        // before the thread ends.
        if (!busy_) return;
        // text_ can be read unlocked because busy_ stays true until the write is done, and HandOff
        // runs only while it is false.
        lock.unlock();
        const bool ok = WriteSnapshot();
        lock.lock();
        write_ok_ = ok;
        busy_ = false;
        wake_.notify_all();
    }
}

}  // namespace qv
