#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace Thistlewake {

class PlayerCharacter;

/// Tells the player for a moment why an act did not happen.
class TipsEnergy : public engine::Component {
public:
    engine::Ref<engine::Text> warningText;

    void Describe(engine::Fields& fields) override;

    void ShowWarning(const std::string& message, float duration);
    /// On that player's own device only, and only if its scene has such a widget.
    static void Warn(const PlayerCharacter& player, const std::string& message);

private:
    void OnCreate() override;

    engine::RoutineHandle hiding;
};

}  // namespace Thistlewake
