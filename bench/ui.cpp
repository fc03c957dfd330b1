// What the UI costs per frame on a store-sized page: several scrolling rows of items
// under a canvas, laid out every frame, and the raycast a press makes.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace {

// A canvas with `rows` horizontal rows of `items` image items (each with a label), every
// row a scroll input with a layout group, like the store's carousels.
qv::Canvas& BuildStore(qv::World& w, int rows, int items) {
    qv::GameObject* root = w.CreateObject("canvas");
    auto& canvas = root->AddComponent<qv::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    for (int r = 0; r < rows; ++r) {
        qv::GameObject* row = w.CreateObject("row", root);
        auto& rt = row->AddComponent<qv::RectTransform>();
        rt.SetSizeDelta({1000, 200});
        rt.SetAnchoredPosition({0, 800.f - 220.f * float(r)});
        row->AddComponent<qv::Image>();
        row->AddComponent<qv::RectMask>();
        auto& scroll = row->AddComponent<qv::ScrollRect>();
        qv::GameObject* content = w.CreateObject("content", row);
        auto& crt = content->AddComponent<qv::RectTransform>();
        crt.SetSizeDelta({float(items) * 180.f, 180});
        scroll.content = &crt;
        for (int i = 0; i < items; ++i) {
            qv::GameObject* item = w.CreateObject("item", content);
            item->AddComponent<qv::RectTransform>().SetSizeDelta({160, 160});
            item->AddComponent<qv::Image>();
            item->AddComponent<qv::Button>();
            qv::GameObject* label = w.CreateObject("label", item);
            label->AddComponent<qv::RectTransform>().SetSizeDelta({150, 40});
            label->AddComponent<qv::Text>().text = "Item " + std::to_string(i);
        }
        auto& group = content->AddComponent<qv::HorizontalLayoutGroup>();
        group.spacing = 20;
        group.childForceExpandWidth = false;
    }
    return canvas;
}

void BM_PrepareFrame(benchmark::State& state) {
    qv::World world;
    BuildStore(world, 8, int(state.range(0)));
    qv::UI::PrepareFrame(world);
    for (auto _ : state) qv::UI::PrepareFrame(world);
    state.SetItemsProcessed(state.iterations() * 8 * state.range(0));
}
BENCHMARK(BM_PrepareFrame)->Arg(20);

void BM_Raycast(benchmark::State& state) {
    qv::World world;
    BuildStore(world, 8, int(state.range(0)));
    qv::UI::PrepareFrame(world);
    std::vector<qv::GameObject*> hits;
    for (auto _ : state) {
        qv::UI::Raycast({270, 480}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Raycast)->Arg(20);

void BM_DrawWalk(benchmark::State& state) {
    qv::World world;
    qv::Canvas& canvas = BuildStore(world, 8, int(state.range(0)));
    qv::UI::PrepareFrame(world);
    int drawn = 0;
    for (auto _ : state) {
        qv::UI::ForEachDrawable(canvas, [&](const qv::UIDrawable&) { ++drawn; });
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_DrawWalk)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
