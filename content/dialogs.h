#pragma once
// Content of the two modal dialogs: the generic dialog (PopUp: message box with
// "PopUpSubmit" and "PopUpCancel", and the revive box) and the reward and coin dialogs
// (IncentivePopUp: "RewardButton", "RewardClose", "CoinWatchButton", "CoinClose", the
// character holder). Each lives on an always-active object with its own canvas as a
// child, hidden until a dialog opens. Called by content/scene.cpp once per scene build.
#include "engine/core/world.h"

namespace content {

void BuildDialogs(qv::World& world);

}  // namespace content
