/*
 * Holds three independent widgets: a health bar that polls its target, a circle that shows
 * progress, and an avatar's name. The bar and the timed circle redraw each frame and destroy their
 * own object when done, while the name is written only once the avatar's replica has spawned.
 */
#include "ui/hud/world_widgets.h"

#include "engine/widgets/graphic.h"
#include "net/client_records.h"
#include "net/objects/s_network_object.h"
#include "player/player_character.h"
#include "world/objects/destructible.h"

namespace Thistlewake {
namespace {

constexpr float kUnhurt = 0.999f;

}  // namespace

REGISTER_TYPE(HPBar);
REGISTER_TYPE(ActionProgress);
REGISTER_TYPE(PlayerName);

void HPBar::Describe(engine::Fields& fields) {
    fields("fill", fill);
}

void HPBar::OnCreate() {
    canvas_group = Object().FindInChildren<engine::CanvasGroup>();
    canvas_group->alpha = 0;
    fill->fill_amount = 1;
}

void HPBar::OnFrame() {
    if (!target || target->IsDead()) return Object().Destroy();
    fill->fill_amount = engine::InverseLerp(0, static_cast<float>(target->GetMaxHP()),
                                            static_cast<float>(target->hp));
    // The small margin keeps rounding from revealing the bar at full health: 99 of 100 shows it,
    // 100 of 100 does not.
    canvas_group->alpha = fill->fill_amount < kUnhurt ? 1 : 0;
}

void ActionProgress::Describe(engine::Fields& fields) {
    fields("fill", fill);
    fields("duration", duration);
    fields("manual", manual);
    fields("manual_value", manual_value);
}

void ActionProgress::OnFrame() {
    // The timer stands still in this mode, so the circle does not remove itself, even at a value
    // of 1.
    if (manual) {
        fill->fill_amount = manual_value;
        return;
    }
    timer += engine::FrameTime();
    fill->fill_amount = engine::InverseLerp(0, duration, timer);
    if (timer > duration) Object().Destroy();
}

void PlayerName::Describe(engine::Fields& fields) {
    fields("name_text", name_text);
}

void PlayerName::OnBegin() {
    name_text->text.clear();
    const auto* avatar = Object().FindInParents<PlayerCharacter>();
    if (!avatar) return;

    Tarnwire::SNetworkObject& replica = *avatar->NetObject();
    const auto show_name = [this, &replica] {
        const auto spawn = replica.GetExtraData<Tarnwire::PlayerSpawnData>();
        name_text->text = spawn ? spawn->username : "";
    };
    // The subscription covers a replica that spawns later, and the check after it one that has
    // spawned already.
    replica.onSpawn.Subscribe(*this, show_name);
    if (replica.IsSpawned()) show_name();
}

}  // namespace Thistlewake
