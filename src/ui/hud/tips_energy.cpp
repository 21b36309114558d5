/*
 * Keeps one warning label, reached through the instance set at creation, and hides it again after
 * a delay.
 */
#include "ui/hud/tips_energy.h"

#include "engine/widgets/graphic.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

constexpr float kWarningSeconds = 2;

}  // namespace

REGISTER_TYPE(TipsEnergy);

void TipsEnergy::Describe(engine::Fields& fields) {
    fields("warningText", warningText);
}

void TipsEnergy::OnCreate() {
    engine::Instance<TipsEnergy>() = this;
    warningText->Object().SetActive(false);
}

void TipsEnergy::ShowWarning(const std::string& message, float duration) {
    warningText->text = message;
    warningText->Object().SetActive(true);
    // The earlier timer would otherwise hide the new message too soon: with warnings at 0 and 1.5
    // seconds, each lasting 2, the second would vanish after half a second.
    hiding.Stop();
    hiding = After(duration, [this] { warningText->Object().SetActive(false); });
}

void TipsEnergy::Warn(const PlayerCharacter& player, const std::string& message) {
    TipsEnergy* tips = engine::Instance<TipsEnergy>();
    if (tips && player.IsSelf()) tips->ShowWarning(message, kWarningSeconds);
}

}  // namespace Thistlewake
