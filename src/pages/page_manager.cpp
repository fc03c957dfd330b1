#include "pages/page_manager.h"

#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui.h"
#include "util/actions.h"

namespace game {

void UI::OnCreate() {
    if (!Instance) Instance = this;
    if (qv::GameObject* page = currentActivePage.get()) page->AddComponent<UIPage>();
    // Every field that holds a page template, in declaration order, skipping unset ones.
    pages.clear();
    for (const qv::TemplateRef* t : {&menuPrefab, &gamePlayPrefab, &gameOverPrefab, &purchasePrefab})
        if (*t) pages.push_back(*t);
}

void UI::Show(const qv::TemplateRef& prefab, bool isToDestroy, bool isToShowLoadingPanel) {
    if (isLoading || !prefab) return;
    StartRoutine(Switch(prefab, isToDestroy, isToShowLoadingPanel));
}

qv::Routine UI::Switch(qv::TemplateRef prefab, bool isToDestroy, bool isToShowLoadingPanel) {
    isLoading = true;
    if (isToShowLoadingPanel && iLoadingPanel) {
        iLoadingPanel->gameObject().SetActive(true);
        co_await StartRoutine(Actions::FadeTo(iLoadingPanel.get(), 1.f, 0.2f));
    }
    qv::Ref<UI> self(this);
    HideCurrentPage(isToDestroy, [self, prefab] {
        UI* ui = self.get();
        if (!ui) return;
        ui->MakePage(prefab);
        ui->isLoading = false;
        if (ui->isActiveAndEnabled()) ui->StartRoutine(ui->HideLoadingPanel());
    });
}

void UI::HideCurrentPage(bool isToDestroy, std::function<void()> continuation) {
    qv::GameObject* page = currentActivePage.get();
    if (!page) return;
    for (const auto& t : pages)
        if (t->name == page->name()) {
            previousActivePage = t;
            break;
        }
    UIPage* uiPage = page->GetComponent<UIPage>();
    qv::Ref<qv::GameObject> pageRef(page);
    auto done = [pageRef, isToDestroy, continuation = std::move(continuation), called = false](bool) mutable {
        if (called) return;  // a screen answers once; guard against a second answer
        called = true;
        if (isToDestroy && pageRef) qv::Destroy(pageRef.get());
        continuation();
    };
    if (uiPage)
        uiPage->Hide(std::move(done));
    else
        page->SendMessage("OnUIDisabling", Callback(std::move(done)));
}

void UI::MakePage(const qv::TemplateRef& prefab) {
    qv::GameObject* parent = UICanvas ? &UICanvas->gameObject() : nullptr;
    qv::GameObject* page = world().Instantiate(*prefab, parent);
    if (auto* rt = page->GetComponent<qv::RectTransform>()) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    page->localPosition = {0, 0, 0};
    page->AddComponent<UIPage>();
    page->SetName(prefab->name);
    currentActivePage = page;
}

qv::Routine UI::HideLoadingPanel() {
    if (!iLoadingPanel) co_return;
    co_await StartRoutine(Actions::FadeTo(iLoadingPanel.get(), 0.f, 0.2f));
    if (iLoadingPanel) iLoadingPanel->gameObject().SetActive(false);
}

void UIPage::OnStart() { gameObject().SendMessage("OnUIEnable"); }

void UIPage::Hide(Callback isFinished) { gameObject().SendMessage("OnUIDisabling", std::move(isFinished)); }

void DontDestroy::OnCreate() {
    if (Instance && Instance.get() != this) {
        qv::Destroy(&gameObject());
        return;
    }
    Instance = this;
    gameObject().DontDestroyOnLoad();
}

}  // namespace game
