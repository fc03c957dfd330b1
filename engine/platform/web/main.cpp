// The web program's entry (built only into the web page, in place of app/main.cpp):
// seeds the random generator, installs the game's content and hands the page to the web
// front end. The page name it publishes is the driver's `page` field, so the page, the
// smoke test and scripts agree on what "the page" is.
#include <cstdint>
#include <ctime>

#include "app/driver.h"
#include "app/launch.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/web/main_loop.h"
#include "engine/platform/web/web.h"

int main() {
    qv::Log::SetEcho(true);  // the browser's console
    // Each visit plays differently: the wall clock and the time since the page opened.
    qv::Random::Seed(uint64_t(std::time(nullptr)) * 1000003u + uint64_t(qv::web::MonotonicSeconds() * 1e6));
    app::InstallContent();
    qv::web::WebOptions options;
    options.pageName = [] {
        qv::Json page = app::State::Read("page");
        return page.isString() ? page.string() : std::string();
    };
    return qv::web::RunWeb(options);
}
