#pragma once
// A world for the rewards and services tests: empty stored settings, stand-ins reset to
// their defaults with a data folder of their own, the wall clock under the test's hand
// and the program-lifetime state these modules use set back as a relaunch would.
#include "driver_command.h"
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "match/global_data.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/sdk/permission.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"
#include "engine/storage/settings.h"
#include "pages/rate_service.h"
#include "services/social_service.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"

namespace testing {

struct RewardsWorld {
    // The program's own world is made on its first use and becomes the current world;
    // making it first keeps this test's world the current one.
    struct ProgramFirst {
        ProgramFirst() { qv::Program::Get(); }
    } programFirst;
    qv::World world;
    qv::Settings settings;
    std::filesystem::path folder;
    int64_t now = qv::LocalSecondsFromCivil({2024, 3, 7, 9, 5, 2});

    explicit RewardsWorld(const char* name) {
        qv::Program::Get().SetSettings(&settings);
        folder = std::filesystem::temp_directory_path() / ("qv-rewards-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        qv::sdk::SetDataFolder(folder);
        ResetRun();
        qv::sdk::permission::ResetDevice();
        for (const char* cmd : {"ads fill", "ads delay 0.5", "ads end reward", "signin ok"}) Driver(cmd);
        qv::Clock::SetSource([this] { return now; });
        qv::sdk::social::TakeEvents();
        qv::Log::TakeNew();
    }
    ~RewardsWorld() {
        world.Clear();
        ResetRun();
        qv::Clock::SetSource(nullptr);
        qv::Program::Get().SetSettings(nullptr);
        std::filesystem::remove_all(folder);
    }
    static void ResetRun() {
        qv::sdk::Reset();
        game::RateService::RATE_SHOW_COUNT = 0;
        for (auto* flag : {&game::GlobalData::isInGamePlay, &game::GlobalData::isGameOver,
                           &game::GlobalData::isReviveTaken, &game::GlobalData::isInPause,
                           &game::GlobalData::isToShowGameOverUI})
            *flag = false;
        game::StoreManager::isStarted = false;
        game::StoreManager::OnPurchaseComplete->Clear();
        game::StoreManager::OnStoreInitialized->Clear();
        game::PurchaseManager::OnSelectItem->Clear();
        game::NativeActivity::OnPermissionGranted->Clear();
        game::NativeActivity::OnPermissionDeniedOnce->Clear();
        game::NativeActivity::OnPermissionDeniedForever->Clear();
    }

    static std::string Driver(const std::string& line) { return testing_support::DriverCommand(line); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // Runs frames of `dt` until `s` seconds of game time have passed.
    void Seconds(double s, double dt = 1.0 / 60) {
        double end = world.time().time + s - 1e-9;
        while (world.time().time < end) world.Frame(dt);
    }
    // Starts the analytics SDK (it answers two frames later).
    void StartAnalytics() {
        qv::sdk::social::Init([] {}, [](bool) {});
        Frames(3);
        qv::sdk::social::TakeEvents();
    }
    void SetClock(const qv::LocalDateTime& t) { now = qv::LocalSecondsFromCivil(t); }
};

}  // namespace testing
