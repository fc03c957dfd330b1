#pragma once
// The page manager: exactly one page (menu, game play, game over, store) is on screen.
// Show asks the current page to play its exit (its screen's PageScreen::OnPageHide, which
// answers once when done), removes it, makes the new page from its template under the
// canvas, and can cover the switch with a loading panel that fades in and out. Pages are
// made anew at each switch. The manager follows the match: the game-play page when play
// starts, the game-over page at game over, and a reload of the scene behind the
// navigation's panel when the match is replayed or revived.
//
// Wiring: needs the scene's GameManager and Navigation (checked when created); every page
// must carry a PageScreen (checked when the page is taken on or made). The loading panel
// and the canvas are optional (without a canvas, pages are made at the root).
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

// The screen component of a page: what the page manager talks to.
class PageScreen {
public:
    virtual ~PageScreen() = default;
    // The page is asked to leave: call `done` once its exit has been played.
    virtual void OnPageHide(Callback done) = 0;
    // The page is on screen (before its first frame).
    virtual void OnPageShown() {}
};

class PageManager : public qv::Component {
public:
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

    // Replaces the current page by a new page made from `pagePrefab`. Ignored while a
    // switch is under way (not queued).
    void Show(const qv::TemplateRef& pagePrefab, bool isToDestroy, bool isToShowLoadingPanel);

private:
    qv::Routine Switch(qv::TemplateRef prefab, bool isToDestroy, bool isToShowLoadingPanel);
    void HideCurrentPage(bool isToDestroy, std::function<void()> continuation);
    void MakePage(const qv::TemplateRef& prefab);
    qv::Routine HideLoadingPanel();
};

// The manager's handle on a page: tells the page's screen that it is shown, and passes the
// manager's hide request to it and its answer back.
class UIPage : public qv::Component {
public:
    void OnStart() override;
    void Hide(Callback onHidden);
};

// Keeps its scene object alive across scene reloads; a later copy (a reload builds the
// object again) removes itself.
class DontDestroy : public qv::Component {
public:
    void OnCreate() override;
};

}  // namespace game
