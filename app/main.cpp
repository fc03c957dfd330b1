// Quorvane: the program's one entry, for every front end (desktop, headless, web). main()
// calls what it needs in order (app/launch.h); the game is brought in here, and only here.
#include "app/launch.h"
#if QV_HAVE_GAME
#include "app/game/game.h"
#include "content/install.h"
#endif

int main(int argc, char** argv) {
    app::Game game;
#if QV_HAVE_GAME
    game.installContent = content::Install;
    game.registerDriver = [] {
        app::RegisterGameState();
#if !defined(__EMSCRIPTEN__) || QV_WEB_SCRIPTS
        app::RegisterBot();  // the player's web page has no driver to switch the bot on
#endif
    };
#endif
    return app::Main(argc, argv, game);
}
