#pragma once
// The services beside the game: rewarded video adverts, analytics events, the games
// service with sharing and the storage permission, and the settings that name things
// outside the game. They answer through callbacks on the main thread (engine/sdk). Any
// layer may call them; they read the rules where they must (the best score, the match
// score) and open the generic dialog for their notices.
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"
