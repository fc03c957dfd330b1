// The game's fields of the driver's state object: what scripts, the bot and bug reports
// read of the running game (the platform stand-ins register `ads`, `signedIn` and
// `shares` themselves, in app/sdk_commands.cpp). Registered at start-up; each field reads
// the live game (the program's world, World::First) when the state is read, and reads null
// where the thing it describes does not exist.
#include <string>

#include "app/driver.h"
#include "app/game/game.h"
#include "core/constants.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "engine/core/program.h"
#include "engine/storage/prefs.h"
#include "engine/ui/ui.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "pages/gift_pages.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "pages/revive.h"
#include "pages/screens.h"
#include "sound/sound_manager.h"
#include "util/object_pool.h"

namespace {

using qv::Json;

// False for an empty reference and for an object hidden through a parent. The opponent counts
// below test activeSelf() instead.
bool Shown(const qv::Ref<qv::GameObject>& o) { return o && o->activeInHierarchy(); }

// The live game's component of class T (the program's world), or null.
template <class T>
T* Live() {
    return qv::Program::Get().world().First<T>();
}

// Null means there is no text component; a component with nothing written in it gives an empty
// string.
Json TextOf(const qv::Ref<qv::Text>& t) { return t ? Json(t->text) : Json(); }

}  // namespace

// The readers capture nothing and find their objects when called, so registering needs no scene.
// The order of the calls below is the order of the fields in State::Snapshot().
void app::RegisterGameState() {
    using app::State;
    using namespace game;
    State::Register("page", [] {
        PageManager* pages = Live<PageManager>();
        if (!pages || !pages->currentActivePage) return Json();
        return Json(pages->currentActivePage->name());
    });
    State::Register("loading", [] {
        Navigation* nav = Live<Navigation>();
        return Json(nav && nav->loading());
    });
    State::Register("flags", [] {
        // The match state's facts under the names scripts know them by; all false before
        // there is a scene.
        const MatchState* s = Live<MatchState>();
        Json f = Json::Object();
        f.Set("isInGamePlay", Json(s && s->inPlay()));
        f.Set("isGameOver", Json(s && s->over()));
        f.Set("isReviveTaken", Json(s && s->revived()));
        f.Set("isInPurchasePage", Json(s && s->inStore()));
        f.Set("isToMove", Json(s && s->countdownBegun()));
        f.Set("isToShowGameOverUI", Json(s && s->resultsShown()));
        return f;
    });
    State::Register("score", [] {
        const MatchState* m = Live<MatchState>();
        // Reads 0 rather than null without a match state, unlike `lives` and `enemies` below, so a
        // numeric check still works.
        return Json(double(m ? m->score() : 0));
    });
    // `best` and `coins` come from the stored settings, not from a component of the scene. `coins`
    // is the stored amount; `coinsOut` below is the coin controller's own count.
    State::Register("best", [] { return Json(double(qv::Prefs::GetInt(keys::kBestScore))); });
    State::Register("coins", [] { return Json(double(qv::Prefs::GetInt(keys::kCoins))); });
    State::Register("lives", [] {
        PlayerController* pc = Live<PlayerController>();
        if (!pc) return Json();
        int left = pc->livesLeft();
        // A count below zero is shown as 0: livesLeft() of -1 reads as 0, and 2 reads as 2.
        return Json(double(left < 0 ? 0 : left));
    });
    State::Register("enemies", [] {
        EnemyController* ec = Live<EnemyController>();
        if (!ec) return Json();
        return Json(double(ec->currentEnemy));
    });
    State::Register("enemiesActive", [] {
        EnemyController* ec = Live<EnemyController>();
        if (!ec || !ec->enemyPool) return Json();
        int n = 0;
        // Empty slots are skipped and only the copy's own switch is tested. With five entries, one
        // empty and two switched off, the field reads 2.
        for (auto& o : ec->enemyPool->list)
            if (o && o->activeSelf()) ++n;
        return Json(double(n));
    });
    State::Register("coinsOut", [] {
        CoinController* cc = Live<CoinController>();
        if (!cc) return Json();
        return Json(double(cc->currentCoin));
    });
    State::Register("player", [] {
        PlayerController* pc = Live<PlayerController>();
        if (!pc || !pc->footballer) return Json();
        qv::GameObject& p = pc->footballer->gameObject();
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
        EnemyController* ec = Live<EnemyController>();
        if (!ec || !ec->enemyPool) return Json();
        // A pool with nobody active gives an empty array; null is kept for a missing controller or
        // pool.
        Json a = Json::Array();
        // The pool keeps its copies in creation order.
        for (auto& o : ec->enemyPool->list) {
            // The same test as in `enemiesActive`, so within one snapshot the length of this array
            // equals that count. Change both together.
            if (!o || !o->activeSelf()) continue;
            // A copy without a Footballer is still listed, with `fallen` false, because the
            // position comes from the object itself.
            Footballer* f = o->GetComponent<Footballer>();
            qv::Vec3 pos = o->position();
            Json j = Json::Object();
            j.Set("x", Json(double(pos.x)));
            j.Set("y", Json(double(pos.y)));
            j.Set("z", Json(double(pos.z)));
            j.Set("fallen", Json(f && f->fallen));
            // The index is the place among the active copies, not in the pool: with copies 0 and 2
            // active, `opponents.1` is copy 2, and it becomes `opponents.0` once copy 0 is
            // switched off.
            a.Push(std::move(j));
        }
        return a;
    });
    State::Register("popUp", [] {
        PopUp* p = Live<PopUp>();
        if (!p) return Json();
        Json j = Json::Object();
        j.Set("open", Json(p->isOpen));
        j.Set("details", TextOf(p->details));
        j.Set("revive", Json(Shown(p->revivePopUp)));
        return j;
    });
    State::Register("incentivePopUp", [] {
        IncentivePopUp* p = Live<IncentivePopUp>();
        if (!p) return Json();
        Json j = Json::Object();
        j.Set("open", Json(p->isOpen));
        j.Set("coinBox", Json(Shown(p->coinPopUpBox)));
        j.Set("details", TextOf(p->details));
        return j;
    });
    State::Register("offers", [] {
        Json a = Json::Array();
        UIGameOver* go = Live<UIGameOver>();
        // No game-over screen gives an empty array, not null, so a script can compare `offers`
        // with [] before that screen exists.
        if (!go) return a;
        // In row order: the row's active children as laid out.
        qv::GameObject* row = go->watchAd ? go->watchAd->parent() : nullptr;
        if (!row) return a;
        for (qv::GameObject* box : row->children())
            if (box->activeSelf()) {
                const std::string& n = box->name();
                // Only these four names count as offers; other children of the row are left out. A
                // new offer box must be added here for scripts to see it.
                if (n == "watchAd" || n == "freeGift" || n == "unlockItem" || n == "fbLike") a.Push(Json(n));
            }
        return a;
    });
    State::Register("revive", [] {
        UIGameOver* go = Live<UIGameOver>();
        if (!go) return Json();
        Json j = Json::Object();
        UIRevive* r = go->resumeButton ? go->resumeButton->GetComponentInChildren<UIRevive>(true) : nullptr;
        // A visible button alone is not enough: once `menuShown` is set, the revive offer reads as
        // not shown.
        j.Set("shown", Json(Shown(go->resumeButton) && !go->menuShown));
        j.Set("fraction", r ? Json(double(r->fraction())) : Json());
        j.Set("skip", Json(r && Shown(r->skipButton)));
        return j;
    });
    State::Register("sound", [] {
        const SoundManager* sm = Live<SoundManager>();
        // True when there is no sound manager, unlike `loading` and `flags`, which fall back to
        // false.
        return Json(!sm || sm->isSound);
    });
    State::Register("music", [] {
        SoundManager* sm = Live<SoundManager>();
        if (!sm || !sm->bg) return Json();
        Json j = Json::Object();
        j.Set("playing", Json(sm->bg->isPlaying()));
        j.Set("pitch", Json(double(sm->bg->pitch)));
        return j;
    });
    State::Register("selected", [] {
        Json j = Json::Object();
        const std::pair<const char*, const char*> kinds[] = {
            {"shirt", keys::kShirt}, {"body", keys::kBody}, {"pant", keys::kPant},      {"shock", keys::kShock},
            {"shoe", keys::kShoe},   {"hair", keys::kHair}, {"stadium", keys::kStadium}};
        // HasKey is asked first so that an item never stored reads null instead of whatever
        // GetString gives for a missing key.
        for (auto& [name, key] : kinds)
            j.Set(name, qv::Prefs::HasKey(key) ? Json(qv::Prefs::GetString(key)) : Json());
        return j;
    });
    State::Register("gift", [] {
        // The free gift is tested first and wins if both pages are active. A page that exists but
        // is switched off does not count.
        UIFreeGift* free = Live<UIFreeGift>();
        if (free && free->isActiveAndEnabled()) return Json("FreeGiftPage");
        UICharacterGift* character = Live<UICharacterGift>();
        if (character && character->isActiveAndEnabled()) return Json("CharacterGiftPage");
        return Json();
    });
}

