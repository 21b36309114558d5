#include "frontend/menu/save_on_exit.h"

#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "core/the_game.h"
#include "net/the_network.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

bool HostsWorldWorthSaving() {
    const auto* network = Tarnwire::TheNetwork::Get();
    if (!network || !network->IsServer() || !SaveData::IsLoaded()) return false;
    // Before the host has arrived a new world is empty. After everyone has died, the last save is
    // the way back to life.
    if (SaveData::Get()->player_characters.empty()) return false;
    return PlayerCharacter::CountAll() == 0 || PlayerCharacter::CountAlive() > 0;
}

}  // namespace

void SaveHostedWorldOnExit() {
    engine::Runtime::Current().onQuit.Subscribe([] {
        if (HostsWorldWorthSaving() && !TheGame::SaveBeforeExit()) {
            engine::LogError("The world could not be saved");
        }
        if (SettingData* settings = SettingData::Get()) settings->Save();
    });
}

}  // namespace Thistlewake
