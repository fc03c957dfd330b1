#include "engine/sdk/games.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/sdk/callbacks.h"
#include "engine/sdk/files.h"
#include "engine/sdk/overlay.h"
#include "engine/sdk/reset.h"
#include "engine/storage/disk.h"

namespace qv::sdk::games {
namespace {
constexpr int kSignInFrames = 2;
constexpr const char* kFile = "leaderboard.json";
// Far more than a player's scores and achievements take; a larger file is not read.
constexpr size_t kMaxFileBytes = size_t(1) << 20;
// Scores are whole numbers a double holds exactly; anything past this is not a score.
constexpr double kMaxScore = 9007199254740992.0;  // 2^53

struct State {
    bool signInOk = true;  // the driver's; survives relaunches
    int generation = 1;
    bool authenticated = false;
    bool loaded = false;  // the file has been read since the launch
    std::map<std::string, int64_t> best;
    std::map<std::string, double> progress;
};

State& S() {
    static State s;
    detail::EnsureResetRegistered();
    return s;
}

void LoadOnce() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.best.clear();
    s.progress.clear();
    std::filesystem::path file = detail::DataPath(kFile);
    if (file.empty()) return;
    disk::CleanTemporaries(file, "Games service");
    std::string text, error;
    switch (disk::ReadFile(file, kMaxFileBytes, text, error)) {
        case disk::ReadResult::Missing: return;
        case disk::ReadResult::Failed:
            Log::Write("Games service: cannot read " + file.string() + " (" + error + "); starting empty");
            return;
        case disk::ReadResult::Ok: break;
    }
    Json::ParseError err;
    auto doc = Json::Parse(text, &err);
    if (!doc || !doc->isObject()) {
        Log::Write("Games service: " + file.string() + " is unreadable (" +
                   (doc ? std::string("not an object") : err.message) + "); starting empty");
        return;
    }
    if (const Json* boards = doc->Get("leaderboards"))
        for (const auto& m : boards->members())
            if (m.value.isNumber() && std::fabs(m.value.number()) <= kMaxScore)
                s.best[m.key] = int64_t(std::llround(m.value.number()));
    if (const Json* ach = doc->Get("achievements"))
        for (const auto& m : ach->members())
            if (m.value.isNumber()) s.progress[m.key] = std::clamp(m.value.number(), 0.0, 100.0);
}

void Save() {
    State& s = S();
    std::filesystem::path file = detail::DataPath(kFile);
    if (file.empty()) return;
    Json doc = Json::Object();
    Json boards = Json::Object();
    for (const auto& [id, v] : s.best) boards.Set(id, v);
    Json ach = Json::Object();
    for (const auto& [id, v] : s.progress) ach.Set(id, v);
    doc.Set("leaderboards", std::move(boards));
    doc.Set("achievements", std::move(ach));
    static detail::FailureNote note("Games service");
    std::string error;
    if (disk::ReplaceFile(file, doc.Dump() + "\n", error))
        note.Worked(file);
    else
        note.Failed(file, "cannot write " + file.string() + " (" + error + ")");
}

void Answer(std::function<void(bool)> callback, bool value, int frames) {
    if (!callback) return;
    int gen = S().generation;
    detail::Post(
        [gen, value, cb = std::move(callback)] {
            if (gen == S().generation) cb(value);
        },
        {frames, 0});
}

std::string FormatPercent(double p) {
    double r = std::round(p * 10) / 10;
    Json j(r);
    return j.Dump() + "%";
}

// A name a player can read for an id: its last dot-separated part, with underscores and
// dashes as spaces, in capitals ("quorvane.leaderboard.best_score" is "BEST SCORE").
std::string ReadableName(const std::string& id) {
    const size_t dot = id.find_last_of('.');
    std::string name = dot == std::string::npos || dot + 1 == id.size() ? id : id.substr(dot + 1);
    for (char& c : name) {
        if (c == '_' || c == '-') c = ' ';
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return name;
}

constexpr const char* kLeaderboardTitle = "LEADERBOARD";
constexpr const char* kAchievementsTitle = "ACHIEVEMENTS";

// The leaderboard screen: one section per board, the local player's best in it.
detail::GamesList LeaderboardList() {
    detail::GamesList list;
    list.title = kLeaderboardTitle;
    list.empty = "No scores yet";
    for (const auto& [id, v] : S().best)
        list.sections.push_back({ReadableName(id), {{"1", "YOU", std::to_string(v), -1, true}}});
    return list;
}

// Whether `a` comes before `b` with runs of digits compared as numbers ("SCORE 5"
// before "SCORE 50" before "SCORE 100").
bool NaturalLess(const std::string& a, const std::string& b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && digit(a[ie])) ++ie;
            while (je < b.size() && digit(b[je])) ++je;
            // Without leading zeros, the longer run is the larger number.
            while (i + 1 < ie && a[i] == '0') ++i;
            while (j + 1 < je && b[j] == '0') ++j;
            if (ie - i != je - j) return ie - i < je - j;
            if (int c = a.compare(i, ie - i, b, j, je - j)) return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// The achievements screen: one row per achievement with its progress, in the order of
// their names.
detail::GamesList AchievementsList() {
    detail::GamesList list;
    list.title = kAchievementsTitle;
    list.empty = "No achievements yet";
    list.achievements = true;
    detail::GamesSection all;
    for (const auto& [id, v] : S().progress) all.rows.push_back({"", ReadableName(id), FormatPercent(v), v / 100, false});
    std::stable_sort(all.rows.begin(), all.rows.end(),
                     [](const detail::GamesRow& a, const detail::GamesRow& b) { return NaturalLess(a.name, b.name); });
    if (!all.rows.empty()) list.sections.push_back(std::move(all));
    return list;
}

// A list screen that is up shows a change to what it lists at once.
void RefreshScreen(const char* title, detail::GamesList (*make)()) {
    if (detail::GamesScreenTitle() == title) detail::OpenGamesScreen(make());
}
}  // namespace

bool IsAuthenticated() { return S().authenticated; }

const std::string& LocalPlayerName() {
    static const std::string name = "Player";
    return name;
}

void Authenticate(std::function<void(bool)> callback) {
    int gen = S().generation;
    detail::Post(
        [gen, cb = std::move(callback)] {
            State& s = S();
            if (gen != s.generation) return;
            // The answer is decided when it arrives, so a `signin` given while a request
            // is under way still counts, as a player's choice on the sign-in screen would.
            if (!s.authenticated) s.authenticated = s.signInOk;
            if (cb) cb(s.authenticated);
        },
        {kSignInFrames, 0});
}

void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback) {
    State& s = S();
    if (!s.authenticated) return Answer(std::move(callback), false, 1);
    LoadOnce();
    auto it = s.best.find(leaderboardId);
    if (it == s.best.end() || score > it->second) {
        s.best[leaderboardId] = score;
        Save();
        RefreshScreen(kLeaderboardTitle, LeaderboardList);
    }
    Answer(std::move(callback), true, 1);
}

void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> callback) {
    State& s = S();
    if (!s.authenticated || !std::isfinite(percent)) return Answer(std::move(callback), false, 1);
    LoadOnce();
    percent = std::clamp(percent, 0.0, 100.0);
    auto it = s.progress.find(achievementId);
    if (it == s.progress.end() || percent > it->second) {
        s.progress[achievementId] = percent;
        Save();
        RefreshScreen(kAchievementsTitle, AchievementsList);
    }
    Answer(std::move(callback), true, 1);
}

std::optional<int64_t> BestScore(const std::string& leaderboardId) {
    LoadOnce();
    auto it = S().best.find(leaderboardId);
    if (it == S().best.end()) return std::nullopt;
    return it->second;
}

double Progress(const std::string& achievementId) {
    LoadOnce();
    auto it = S().progress.find(achievementId);
    return it == S().progress.end() ? 0.0 : it->second;
}

void ShowLeaderboardUI() {
    if (!S().authenticated) {
        Log::Write("Games service: leaderboard screen needs a signed-in player");
        return;
    }
    LoadOnce();
    detail::OpenGamesScreen(LeaderboardList());
}

void ShowAchievementsUI() {
    if (!S().authenticated) {
        Log::Write("Games service: achievements screen needs a signed-in player");
        return;
    }
    LoadOnce();
    detail::OpenGamesScreen(AchievementsList());
}

bool IsShowingUI() { return detail::GamesScreenShowing(); }

void SetSignInAnswer(bool ok) { S().signInOk = ok; }

}  // namespace qv::sdk::games

namespace qv::sdk::detail {
void ResetGames() {
    auto& s = games::S();
    ++s.generation;
    s.authenticated = false;
    s.loaded = false;
    CloseGamesScreen();
}
void DataFolderChanged() { games::S().loaded = false; }
}  // namespace qv::sdk::detail
