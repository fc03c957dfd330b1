#include "match/coin_controller.h"

#include "core/controller.h"
#include "match/global_data.h"
#include "engine/core/random.h"
#include "match/player_controller.h"
#include "match/footballer.h"
#include "util/object_pool.h"

namespace game {

void CoinController::OnUpdate() {
    if (currentCoin >= maxCoin || !GlobalData::isInGamePlay) return;
    if (availableCoinPositions.empty() || !coinPool || !coinPool->firstPrefab()) return;
    size_t i = size_t(qv::Random::Range(0, int(availableCoinPositions.size())));
    qv::Ref<qv::GameObject> place = availableCoinPositions[i];
    availableCoinPositions.erase(availableCoinPositions.begin() + long(i));
    qv::GameObject* coin = coinPool->Pool(coinPool->firstPrefab());
    if (CoinView* cv = coin->GetComponent<CoinView>()) cv->spawnPosition = place;
    ++currentCoin;
    if (place) coin->SetPosition(place->position());
    coin->SetActive(true);
}

void CoinController::Deactivate(CoinView& cv) {
    --currentCoin;
    availableCoinPositions.push_back(cv.spawnPosition);
}

void CoinView::OnUpdate() {
    Controller* c = Controller::self.get();
    if (!c || !c->playerController || !c->playerController->pv || !c->coinController) return;
    qv::Vec3 player = c->playerController->pv->gameObject().position();
    if (qv::Distance(player, gameObject().position()) > kLeaveDistance) {
        c->coinController->Deactivate(*this);
        gameObject().SetActive(false);
    }
}

}  // namespace game
