#pragma once
// Content of the two modal dialogs: the generic dialog (PopUp: message box with
// "PopUpSubmit" and "PopUpCancel", and the revive box) and the reward and coin dialogs
// (IncentivePopUp: "RewardButton", "RewardClose", "CoinWatchButton", "CoinClose", the
// character holder). Each lives on an always-active object with its own canvas as a
// child, hidden until a dialog opens. Called by content/scene.cpp once per scene build.
#include "engine/core/world.h"
#include "services/social_service.h"

namespace content {

void BuildDialogs(qv::World& world);

// Puts a service's question in the current scene's message box (found when asked; no box,
// no question). What the content wires into a service's `ask`.
void AskInMessageBox(const game::Question& question);

}  // namespace content
