// What JSON objects cost as they grow: parsing an object of n members and building one by
// Set (what the driver's `prefs` does with the stored settings). Both should grow linearly
// with n: the items-per-second figure stays flat from 1,000 to 100,000 members.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/json.h"

namespace {

std::string ObjectText(int members) {
    std::string text = "{\"leaderboards\":{";
    for (int i = 0; i < members; ++i) {
        text += i ? ",\"board_" : "\"board_";
        text += std::to_string(i);
        text += "\":";
        text += std::to_string(i);
    }
    return text + "}}";
}

void BM_ParseObject(benchmark::State& state) {
    const int members = int(state.range(0));
    const std::string text = ObjectText(members);
    for (auto _ : state) {
        auto v = qv::Json::Parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(BM_ParseObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuildObject(benchmark::State& state) {
    const int members = int(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < members; ++i) keys.push_back("key_" + std::to_string(i));
    for (auto _ : state) {
        qv::Json o = qv::Json::Object();
        for (int i = 0; i < members; ++i) o.Set(keys[size_t(i)], i);
        benchmark::DoNotOptimize(o);
    }
    state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(BM_BuildObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
