#pragma once

#include "engine/scene/component.h"

namespace engine {
class Button;
}

// These move this device's own avatar, whoever else is in the scene.
namespace Thistlewake {

namespace GameEvents {

engine::Event<>& OnPlayerTeleported();
void TeleportPlayer(engine::Vec3 newPosition);

}  // namespace GameEvents

/// A base for a display that follows the avatar's teleports while it is switched on.
class UIController : public engine::Component {
public:
    virtual void UpdatePlayerPositionUI() {}

private:
    void OnActivate() override;
    void OnDeactivate() override;
};

/// A button that takes the avatar to a set place.
class GoAgain : public engine::Component {
public:
    engine::Vec3 moveDestination;
    engine::Ref<engine::Button> moveButton;

    void Describe(engine::Fields& fields) override;

    void OnMoveButtonClick();

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
