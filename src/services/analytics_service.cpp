/*
 * Creating the component activates the app at once if the SDK is already running; otherwise it
 * starts the SDK and finishes in InitCallback, which alone reports the game start, so a rebuilt
 * scene does not report it again.
 */
#include "services/analytics_service.h"

#include "engine/core/log.h"
#include "engine/sdk/social.h"

namespace game {

namespace social = qv::sdk::social;

void AnalyticsService::OnCreate() {
    if (social::IsInitialized()) {
        social::ActivateApp();
        return;
    }
    // The answer can come after this component is destroyed; the captured Ref then tests false,
    // where a raw `this` would dangle.
    qv::Ref<AnalyticsService> self(this);
    social::Init(
        [self] {
            // The SDK answers once; without a live service we still finish its start.
            if (self)
                self->InitCallback();
            else if (social::IsInitialized())
                social::ActivateApp();
        },
        [](bool /*shown*/) {});
}

void AnalyticsService::InitCallback() {
    if (!social::IsInitialized()) {
        qv::Log::Write("The social-network SDK failed to initialise");
        return;
    }
    social::ActivateApp();
    ReportToFacebook(GAME_START);
}

void AnalyticsService::ReportToFacebook(const char* eventName) {
    if (!social::IsInitialized()) return;
    social::LogAppEvent(eventName);
}

}  // namespace game
