#pragma once
// The services beside the game: rewarded video adverts, analytics events, the games
// service with sharing and the storage permission, and the settings that name things
// outside the game. They answer through callbacks on the main thread (engine/sdk). Any
// layer may call them; they read the rules where they must (the best score, the match
// score), never the presentation: a notice or a question goes out through the `ask` hook
// the content wires to the message box.
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"
