// The game's fields of the driver's state object: what scripts, the bot and bug reports
// read of the running game (the platform stand-ins register `ads`, `signedIn` and
// `shares` themselves, in app/sdk_commands.cpp). Registered at start-up; each field reads the live game when
// the state is read, and reads null where the thing it describes does not exist.
#include <string>

#include "app/driver.h"
#include "match/global_data.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "engine/storage/prefs.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/player_controller.h"
#include "match/footballer.h"
#include "match/score_manager.h"
#include "core/controller.h"
#include "pages/gift_pages.h"
#include "pages/revive.h"
#include "sound/sound_manager.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "pages/screens.h"
#include "engine/ui/ui.h"
#include "util/object_pool.h"

namespace {

using qv::Json;

bool Shown(const qv::Ref<qv::GameObject>& o) { return o && o->activeInHierarchy(); }

Json TextOf(const qv::Ref<qv::Text>& t) { return t ? Json(t->text) : Json(); }

void RegisterGameState() {
    using app::State;
    using namespace game;
    State::Register("page", [] {
        UI* ui = UI::Instance.get();
        if (!ui || !ui->currentActivePage) return Json();
        return Json(ui->currentActivePage->name());
    });
    State::Register("loading", [] {
        Navigation* nav = Navigation::Instance.get();
        return Json(nav && nav->loading());
    });
    State::Register("flags", [] {
        Json f = Json::Object();
        f.Set("isInGamePlay", Json(bool(GlobalData::isInGamePlay)));
        f.Set("isGameOver", Json(bool(GlobalData::isGameOver)));
        f.Set("isReviveTaken", Json(bool(GlobalData::isReviveTaken)));
        f.Set("isInPurchasePage", Json(bool(GlobalData::isInPurchasePage)));
        f.Set("isToMove", Json(bool(GlobalData::isToMove)));
        f.Set("isToShowGameOverUI", Json(bool(GlobalData::isToShowGameOverUI)));
        return f;
    });
    State::Register("score", [] { return Json(double(ScoreManager::score.get())); });
    State::Register("best", [] { return Json(double(qv::Prefs::GetInt("best_score_key"))); });
    State::Register("coins", [] { return Json(double(qv::Prefs::GetInt("VIRTUAL_CURRENCY"))); });
    State::Register("lives", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->playerController) return Json();
        int left = c->playerController->index + 1;
        return Json(double(left < 0 ? 0 : left));
    });
    State::Register("enemies", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->enemyController) return Json();
        return Json(double(c->enemyController->currentEnemy));
    });
    State::Register("enemiesActive", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->enemyController || !c->enemyController->enemyPool) return Json();
        int n = 0;
        for (auto& o : c->enemyController->enemyPool->list)
            if (o && o->activeSelf()) ++n;
        return Json(double(n));
    });
    State::Register("coinsOut", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->coinController) return Json();
        return Json(double(c->coinController->currentCoin));
    });
    State::Register("player", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->playerController || !c->playerController->pv) return Json();
        qv::GameObject& p = c->playerController->pv->gameObject();
        qv::Vec3 pos = p.position(), fwd = p.forward();
        Json j = Json::Object();
        j.Set("x", Json(double(pos.x)));
        j.Set("y", Json(double(pos.y)));
        j.Set("z", Json(double(pos.z)));
        j.Set("fx", Json(double(fwd.x)));
        j.Set("fy", Json(double(fwd.y)));
        j.Set("fz", Json(double(fwd.z)));
        return j;
    });
    State::Register("opponents", [] {
        Controller* c = Controller::self.get();
        if (!c || !c->enemyController || !c->enemyController->enemyPool) return Json();
        Json a = Json::Array();
        // The pool keeps its copies in creation order.
        for (auto& o : c->enemyController->enemyPool->list) {
            if (!o || !o->activeSelf()) continue;
            PlayerView* pv = o->GetComponent<PlayerView>();
            qv::Vec3 pos = o->position();
            Json j = Json::Object();
            j.Set("x", Json(double(pos.x)));
            j.Set("y", Json(double(pos.y)));
            j.Set("z", Json(double(pos.z)));
            j.Set("fallen", Json(pv && pv->isDead));
            a.Push(std::move(j));
        }
        return a;
    });
    State::Register("popUp", [] {
        PopUp* p = PopUp::Instance.get();
        if (!p) return Json();
        Json j = Json::Object();
        j.Set("open", Json(p->isOpen));
        j.Set("details", TextOf(p->details));
        j.Set("revive", Json(Shown(p->revivePopUp)));
        return j;
    });
    State::Register("incentivePopUp", [] {
        IncentivePopUp* p = IncentivePopUp::Instance.get();
        if (!p) return Json();
        Json j = Json::Object();
        j.Set("open", Json(p->isOpen));
        j.Set("coinBox", Json(Shown(p->coinPopUpBox)));
        j.Set("details", TextOf(p->details));
        return j;
    });
    State::Register("offers", [] {
        Json a = Json::Array();
        UIGameOver* go = UIGameOver::Instance.get();
        if (!go) return a;
        // In row order: the row's active children as laid out.
        qv::GameObject* row = go->watchAd ? go->watchAd->parent() : nullptr;
        if (!row) return a;
        for (qv::GameObject* box : row->children())
            if (box->activeSelf()) {
                const std::string& n = box->name();
                if (n == "watchAd" || n == "freeGift" || n == "unlockItem" || n == "fbLike") a.Push(Json(n));
            }
        return a;
    });
    State::Register("revive", [] {
        UIGameOver* go = UIGameOver::Instance.get();
        if (!go) return Json();
        Json j = Json::Object();
        UIRevive* r = go->resumeButton ? go->resumeButton->GetComponentInChildren<UIRevive>(true) : nullptr;
        j.Set("shown", Json(Shown(go->resumeButton) && !go->menuShown));
        j.Set("fraction", r ? Json(double(r->fraction())) : Json());
        j.Set("skip", Json(r && Shown(r->skipButton)));
        return j;
    });
    State::Register("sound", [] { return Json(bool(SoundManager::isSound)); });
    State::Register("music", [] {
        SoundManager* sm = SoundManager::Instance.get();
        if (!sm || !sm->bg) return Json();
        Json j = Json::Object();
        j.Set("playing", Json(sm->bg->isPlaying()));
        j.Set("pitch", Json(double(sm->bg->pitch)));
        return j;
    });
    State::Register("selected", [] {
        Json j = Json::Object();
        const std::pair<const char*, const char*> kinds[] = {
            {"shirt", "SHIRT_PREFAB_KEY"}, {"body", "BODY_PREFAB_KEY"},   {"pant", "PANT_PREFAB_KEY"},
            {"shock", "SHOCK_PREFAB_KEY"}, {"shoe", "SHOE_PREFAB_KEY"},   {"hair", "HAIR_PREFAB_KEY"},
            {"stadium", "STADIUM_PREFAB_KEY"}};
        for (auto& [name, key] : kinds)
            j.Set(name, qv::Prefs::HasKey(key) ? Json(qv::Prefs::GetString(key)) : Json());
        return j;
    });
    State::Register("gift", [] {
        if (UIFreeGift::Instance) return Json("FreeGiftPage");
        if (UICharacterGift::Instance) return Json("CharacterGiftPage");
        return Json();
    });
}

const bool registered = (RegisterGameState(), true);

}  // namespace
