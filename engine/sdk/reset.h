#pragma once
// How the stand-ins hook into relaunches (internal to engine/sdk). Each stand-in's
// state accessor calls EnsureResetRegistered, so that Program::Restart resets them even
// when the program never called SetDataFolder.
namespace qv::sdk::detail {
void EnsureResetRegistered();
void ResetAds();
void ResetSocial();
void ResetGames();
void ResetShare();
// The data folder changed: files are read again at their next use.
void DataFolderChanged();
}  // namespace qv::sdk::detail
