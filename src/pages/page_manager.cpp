/*
 * Swaps the page on screen and follows the match's events. Show starts Switch, which fades in the
 * loading panel if asked and has the current page play its exit; the page's answer runs a
 * continuation that makes the new page, clears isLoading and fades the panel out. The work after
 * the exit therefore hangs on the screen calling its callback. UIPage sits on a page and relays
 * the shown and hide calls to its screen, and DontDestroy keeps one object through scene loads.
 */
#include "pages/page_manager.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui.h"
#include "match/game_manager.h"
#include "pages/navigation.h"
#include "util/actions.h"

namespace game {

namespace {
// The page's screen, or a wiring failure: a page that cannot answer would hang every switch.
PageScreen& ScreenOf(const PageManager& manager, qv::GameObject& page) {
    for (const auto& c : page.components())
        if (auto* screen = dynamic_cast<PageScreen*>(c.get())) return *screen;
    WiringFailed(manager, "PageManager", "the page \"" + page.name() + "\" has no PageScreen");
}
}  // namespace

void PageManager::OnCreate() {
    if (qv::GameObject* page = currentActivePage.get()) {
        // Called for its check alone, so a starting page without a screen fails at creation and
        // not at the first switch.
        ScreenOf(*this, *page);
        page->AddComponent<UIPage>();
    }
    // Every field that holds a page template, in declaration order, skipping unset ones.
    pages.clear();
    for (const qv::TemplateRef* t : {&menuPrefab, &gamePlayPrefab, &gameOverPrefab, &purchasePrefab})
        if (*t) pages.push_back(*t);
    Needed<Navigation>(*this, "PageManager", "Navigation");
    auto& match = Needed<GameManager>(*this, "PageManager", "GameManager");
    qv::Ref<PageManager> self(this);
    match.OnPlay.Add(
        [self] {
            if (self) self->Show(self->gamePlayPrefab, true, false);
        },
        this);
    match.OnGameOver.Add(
        [self] {
            if (self) self->Show(self->gameOverPrefab, true, false);
        },
        this);
    match.OnReload.Add(
        [self] {
            if (!self) return;
            if (Navigation* nav = self->world().First<Navigation>()) nav->LoadScene(0, true);
        },
        this);
}

void PageManager::Show(const qv::TemplateRef& prefab, bool isToDestroy, bool isToShowLoadingPanel) {
    if (isLoading || !prefab) return;
    StartRoutine(Switch(prefab, isToDestroy, isToShowLoadingPanel));
}

// The template is taken by value because the routine can still be running after Show's caller has
// let go of its reference.
qv::Routine PageManager::Switch(qv::TemplateRef prefab, bool isToDestroy, bool isToShowLoadingPanel) {
    isLoading = true;
    if (isToShowLoadingPanel && iLoadingPanel) {
        iLoadingPanel->gameObject().SetActive(true);
        co_await StartRoutine(Actions::FadeTo(iLoadingPanel.get(), 1.f, 0.2f));
    }
    qv::Ref<PageManager> self(this);
    // isLoading stays set until this continuation runs, which can be many frames after the routine
    // itself has ended.
    HideCurrentPage(isToDestroy, [self, prefab] {
        PageManager* manager = self.get();
        if (!manager) return;
        manager->MakePage(prefab);
        manager->isLoading = false;
        if (manager->isActiveAndEnabled()) manager->StartRoutine(manager->HideLoadingPanel());
    });
}

void PageManager::HideCurrentPage(bool isToDestroy, std::function<void()> continuation) {
    qv::GameObject* page = currentActivePage.get();
    if (!page) return;
    // The live page is matched to its template by name; when none matches, previousActivePage
    // keeps its old value.
    for (const auto& t : pages)
        if (t->name == page->name()) {
            previousActivePage = t;
            break;
        }
    qv::Ref<qv::GameObject> pageRef(page);
    auto done = [pageRef, isToDestroy, continuation = std::move(continuation), called = false](bool) mutable {
        if (called) return;  // a screen answers once; guard against a second answer
        called = true;
        if (isToDestroy && pageRef) qv::Destroy(pageRef.get());
        continuation();
    };
    if (UIPage* uiPage = page->GetComponent<UIPage>())
        uiPage->Hide(std::move(done));
    else
        ScreenOf(*this, *page).OnPageHide(std::move(done));
}

void PageManager::MakePage(const qv::TemplateRef& prefab) {
    qv::GameObject* parent = UICanvas ? &UICanvas->gameObject() : nullptr;
    qv::GameObject* page = world().Instantiate(*prefab, parent);
    ScreenOf(*this, *page);
    if (auto* rt = page->GetComponent<qv::RectTransform>()) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    page->localPosition = {0, 0, 0};
    page->AddComponent<UIPage>();
    // The name comparisons in HideCurrentPage and in Navigation::Back rely on the page carrying
    // exactly its template's name.
    page->SetName(prefab->name);
    currentActivePage = page;
}

qv::Routine PageManager::HideLoadingPanel() {
    if (!iLoadingPanel) co_return;
    co_await StartRoutine(Actions::FadeTo(iLoadingPanel.get(), 0.f, 0.2f));
    // Tested again, as the panel may have gone during the 0.2 s fade.
    if (iLoadingPanel) iLoadingPanel->gameObject().SetActive(false);
}

void UIPage::OnStart() {
    for (const auto& c : gameObject().components())
        if (auto* screen = dynamic_cast<PageScreen*>(c.get())) screen->OnPageShown();
}

void UIPage::Hide(Callback onHidden) {
    for (const auto& c : gameObject().components())
        if (auto* screen = dynamic_cast<PageScreen*>(c.get())) screen->OnPageHide(onHidden);
}

void DontDestroy::OnCreate() {
    // One such object is kept for the whole world: when First finds another DontDestroy, this one
    // goes, so a second, different object cannot carry this component as well.
    if (world().First<DontDestroy>() != this) {
        qv::Destroy(&gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
}

}  // namespace game
