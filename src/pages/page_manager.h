#pragma once
// The page manager: exactly one page (menu, game play, game over, store) is on screen.
// UI::Show asks the current page to play its exit (the page protocol: the message
// "OnUIDisabling" with a completion callback, answered by the page's screen component),
// removes it, makes the new page from its template under the canvas, and can cover the
// switch with a loading panel that fades in and out. Pages are made anew at each switch.
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace qv {
class Canvas;
class Image;
}  // namespace qv

namespace game {

class UI : public qv::Component {
public:
    static inline qv::Ref<UI> Instance;

    qv::Ref<qv::Canvas> UICanvas;
    qv::Ref<qv::Image> iLoadingPanel;
    qv::TemplateRef menuPrefab;
    qv::TemplateRef gamePlayPrefab;
    qv::TemplateRef gameOverPrefab;
    qv::TemplateRef purchasePrefab;
    std::vector<qv::TemplateRef> pages;
    qv::TemplateRef previousActivePage;
    qv::Ref<qv::GameObject> currentActivePage;
    bool isLoading = false;

    void OnCreate() override;

    // Replaces the current page by a new page made from `UIPagePrefab`. Ignored while a
    // switch is under way (not queued).
    void Show(const qv::TemplateRef& UIPagePrefab, bool isToDestroy, bool isToShowLoadingPanel);

private:
    qv::Routine Switch(qv::TemplateRef prefab, bool isToDestroy, bool isToShowLoadingPanel);
    void HideCurrentPage(bool isToDestroy, std::function<void()> continuation);
    void MakePage(const qv::TemplateRef& prefab);
    qv::Routine HideLoadingPanel();
};

// Passes the manager's hide request to the page's screen as a message, and its answer back.
class UIPage : public qv::Component {
public:
    void OnStart() override;
    void Hide(Callback isFinished);
};

// Keeps its scene object alive across scene reloads; a reloaded duplicate removes itself.
class DontDestroy : public qv::Component {
public:
    static inline qv::Ref<DontDestroy> Instance;
    void OnCreate() override;
};

}  // namespace game
