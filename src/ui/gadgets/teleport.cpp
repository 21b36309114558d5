/*
 * Moves the local avatar and tells displays about it. TeleportPlayer raises the event that
 * UIController listens to while active; GoAgain calls the avatar's own Teleport and does not raise
 * that event itself.
 */
#include "ui/gadgets/teleport.h"

#include "engine/widgets/controls.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

struct TeleportEvents {
    engine::Event<> teleported;
};

}  // namespace

REGISTER_TYPE(UIController);
REGISTER_TYPE(GoAgain);

engine::Event<>& GameEvents::OnPlayerTeleported() {
    return engine::Local<TeleportEvents>().teleported;
}

void GameEvents::TeleportPlayer(engine::Vec3 newPosition) {
    PlayerCharacter* player = PlayerCharacter::GetSelf();
    if (!player) return;
    // The position is set before the event is raised, so listeners read the new place.
    player->Object().SetPosition(newPosition);
    OnPlayerTeleported().Raise();
}

void UIController::OnActivate() {
    GameEvents::OnPlayerTeleported().Subscribe(*this, &UIController::UpdatePlayerPositionUI);
}

void UIController::OnDeactivate() {
    // Pairs with OnActivate; without it, a display that is switched off would still be told of
    // teleports.
    GameEvents::OnPlayerTeleported().Unsubscribe(*this);
}

void GoAgain::Describe(engine::Fields& fields) {
    fields("moveDestination", moveDestination);
    fields("moveButton", moveButton);
    fields.Operation("OnMoveButtonClick", this, &GoAgain::OnMoveButtonClick);
}

void GoAgain::OnBegin() {
    if (moveButton) moveButton->onClick.Subscribe(*this, &GoAgain::OnMoveButtonClick);
}

void GoAgain::OnMoveButtonClick() {
    PlayerCharacter* player = PlayerCharacter::GetSelf();
    if (!player) return engine::LogWarning("PlayerCharacter not found in the scene.");
    player->Teleport(moveDestination);
}

}  // namespace Thistlewake
