/*
 * Turns a player's walk into a trigger volume into a change of scene or a jump within the scene.
 * The base trigger counts time while the network is ready and lets an entry through once enough
 * has passed; the derived zones decide what it does. A scene exit hands the game a scene and an
 * entry name, and a zone is looked up by such a name to give the place to appear at.
 */
#include "world/environment/exit_zone.h"

#include "core/the_game.h"
#include "engine/physics/collider.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "ui/the_ui.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kArmingTime = 0.1f;
constexpr float kLeastScatter = 0.01f;

bool TeleportSelf(Vec3 destination) {
    PlayerCharacter* player = PlayerCharacter::GetSelf();
    if (!player) {
        engine::LogWarning("ExitZone1: Player character not found.");
        return false;
    }
    // Or the walk that led into the zone would lead straight back.
    player->StopMove();
    player->Teleport(destination);
    return true;
}

}  // namespace

REGISTER_TYPE(ExitZone);
REGISTER_TYPE(ExitZone1);

void PlayerTrigger::OnFrame() {
    const auto* network = Tarnwire::TheNetwork::Get();
    if (network && network->IsReady()) timer += engine::FrameTime();
}

void PlayerTrigger::OnOverlapEnter(engine::Collider& other) {
    PlayerCharacter* player = other.Find<PlayerCharacter>();
    // An entry that comes too early is dropped, not kept for later.
    if (player && timer > kArmingTime) OnPlayerEnter(*player);
}

void ExitZone::Describe(engine::Fields& fields) {
    fields("scene", scene);
    fields("go_to_entry", go_to_entry);
    fields("entry", entry);
    fields("entry_offset", entry_offset);
}

void ExitZone::EnterZone() {
    TheGame::Get()->TransitionToScene(scene, go_to_entry);
}

Vec3 ExitZone::GetRandomPosition(float range) const {
    // A range of 0.01 or less gives the exact spawn point.
    return range <= kLeastScatter ? GetSpawnPos() : GetSpawnPos() + engine::Rng().InCircle(range);
}

ExitZone* ExitZone::Get(const std::string& id) {
    return engine::Live<ExitZone>().Find([&](const ExitZone& zone) { return zone.entry == id; });
}

void ExitZone1::Describe(engine::Fields& fields) {
    fields("targetPosition", targetPosition);
    fields("targetPosition1", targetPosition1);
    fields("uiController", uiController);
}

void ExitZone1::OnPlayerEnter(PlayerCharacter& player) {
    // The teleport moves this device's own player, so somebody else's entry must not set it off.
    if (!player.IsSelf()) return;
    TeleportPlayer1();
    // Starts the arming time over: another entry within the next 0.1 s does nothing.
    Disarm();
}

void ExitZone1::TeleportPlayer() {
    TeleportSelf(targetPosition);
}

void ExitZone1::TeleportPlayer1() {
    if (!TeleportSelf(targetPosition1)) return;
    const TheUI* ui = uiController ? uiController.Get() : TheUI::Get();
    if (ui) ui->UpdatePlayerPositionUI();
    engine::LogInfo("Player teleported.");
}

}  // namespace Thistlewake
