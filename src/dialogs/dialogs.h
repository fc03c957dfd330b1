#pragma once
// The modal dialogs over every page (presentation): the generic dialog with its revive box,
// and the reward and coin dialogs. Each reports its end through a completion callback;
// its buttons act once per opening.
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
