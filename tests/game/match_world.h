#pragma once
// A world for the match's unit tests: in-memory stored settings, and the game-state
// flags and the score put back as a relaunch would leave them.
#include "match/global_data.h"
#include "engine/core/program.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "match/score_manager.h"

struct MatchWorld {
    // The program (with its own world) must exist before this world, so that this one is
    // the current world whatever test ran first.
    struct ProgramFirst {
        ProgramFirst() { (void)qv::Program::Get(); }
    } programFirst;
    qv::World w;
    qv::Settings settings;
    MatchWorld() {
        qv::Program::Get().SetSettings(&settings);
        Reset();
    }
    ~MatchWorld() {
        Reset();
        qv::Resources::Clear();
        qv::Program::Get().SetSettings(nullptr);
    }
    MatchWorld(const MatchWorld&) = delete;
    static void Reset() {
        game::GlobalData::isInGamePlay = false;
        game::GlobalData::isGameOver = false;
        game::ScoreManager::score = 0;
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) w.Frame(dt);
    }
    // An inactive object: components added to it get their creation hook when it is
    // switched on, after the test has set their fields (as a scene build does).
    qv::GameObject* Make(const char* name, qv::GameObject* parent = nullptr) {
        qv::GameObject* o = w.CreateObject(name, parent);
        o->SetActive(false);
        return o;
    }
};
