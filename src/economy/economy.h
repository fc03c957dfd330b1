#pragma once
// The coin economy: a rule module (it includes the engine, the shared names and the
// services, never the presentation).
//
//   store_manager.h     the wallet (the run's balance and owned flags over the stored
//                       settings, and its events) and the catalogue that buys from it
//   purchase_manager.h  item records, selection, locks, the random unlock, the defaults
//
// What it promises: the stored settings hold the only copy of the balance, the owned
// flags and the selection; nothing is cached. Main thread only.
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
