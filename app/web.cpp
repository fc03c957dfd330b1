// The web page's run (built only into the web page; app/main.cpp's main() comes here):
// seeds the random generator, installs the game's content and hands the page to the web
// front end. The page name it publishes is the driver's `page` field, so the page, the
// browser tests and scripts agree on what "the page" is. The page that plays driver
// scripts (index-script, built with QV_WEB_SCRIPTS) plays the one it was opened with
// (?script) through the driver, as headless runs do; the player's page has no script
// player, and a script given to it is not played.
#include <cstdint>
#include <ctime>
#include <utility>

#include "app/driver.h"
#include "app/launch.h"
#include "app/sdk_commands.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless.h"
#include "engine/platform/web/main_loop.h"
#include "engine/platform/web/web.h"

int app::RunWebPage(const Game& game) {
    qv::Log::SetEcho(true);  // the browser's console
    // Each visit plays differently: the wall clock and the time since the page opened.
    qv::Random::Seed(uint64_t(std::time(nullptr)) * 1000003u + uint64_t(qv::web::MonotonicSeconds() * 1e6));
    if (game.registerDriver) game.registerDriver();
    app::RegisterStandIns();
    if (game.installContent) game.installContent();
    qv::web::WebOptions options;
    options.pageName = [] {
        qv::Json page = app::State::Read("page");
        return page.isString() ? page.string() : std::string();
    };
    options.state = [] { return app::State::Snapshot().Dump(); };
#if QV_WEB_SCRIPTS
    options.runScript = [](const std::string& text, std::string& output) {
        std::string error;
        std::optional<app::Script> script = app::ParseScript(text, error);
        if (!script) {
            output = error;
            return 2;
        }
        qv::HeadlessClock clock(qv::Clock::SystemSeconds());
        app::StringOutput out;
        app::RunContext context;
        context.frame = [](double dt) { qv::Program::Get().Frame(dt); };
        context.clock = &clock;
        context.out = &out;
        context.err = &out;
        int status = app::RunScript(*script, context);
        output = std::move(out.text);
        return status;
    };
#endif
    return qv::web::RunWeb(options);
}
