/*
 * Keeps the model of a worn item on its attach point and plays the avatar's animation on it. The
 * attach point must be set before the component begins, because the avatar, whose animation events
 * it subscribes to, is found through it. From then on each late frame copies the attach point's
 * place, rotation and scale to the model and its halves.
 */
#include "world/equipment/equip_item.h"

#include "core/data/item_data.h"
#include "engine/animation/animator.h"
#include "player/avatar/player_character_anim.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

// Does nothing if either is missing, so an item without separate halves needs no special case. The
// scales multiply: a starting scale of 2 on a point scaled 0.5 gives 1.
void Follow(engine::SceneObject* model, const EquipAttach* attach, engine::Vec3 scale) {
    if (!model || !attach) return;
    model->SetPosition(attach->Position());
    model->SetRotation(attach->Rotation());
    model->SetLocalScale(scale * attach->scale);
}

}  // namespace

REGISTER_TYPE(EquipAttach);
REGISTER_TYPE(EquipItem);

void EquipAttach::Describe(engine::Fields& fields) {
    fields("slot", slot);
    fields("side", side);
    fields("scale", scale);
}

PlayerCharacter* EquipAttach::GetCharacter() const {
    return Object().FindInParents<PlayerCharacter>();
}

void EquipItem::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("attack_melee_anim", attack_melee_anim);
    fields("attack_ranged_anim", attack_ranged_anim);
    fields("override_timing", override_timing);
    fields("attack_windup", attack_windup);
    fields("attack_windout", attack_windout);
    fields("child_left", child_left);
    fields("child_right", child_right);
}

void EquipItem::OnCreate() {
    animator = Object().FindInChildren<engine::Animator>();
}

void EquipItem::OnBegin() {
    // Kept before the first Follow overwrites it; reading the scale back each frame would multiply
    // the factor in again and again.
    start_scale = Object().LocalScale();
    const PlayerCharacter* character = GetCharacter();
    PlayerCharacterAnim* player_anim = character ? character->Animation() : nullptr;
    // Without an avatar the model still follows its point, but gets no animation.
    if (!player_anim) return;
    player_anim->onSetAnimBool.Subscribe(*this, &EquipItem::OnSetAnimBool);
    player_anim->onSetAnimFloat.Subscribe(*this, &EquipItem::OnSetAnimFloat);
    player_anim->onSetAnimTrigger.Subscribe(*this, &EquipItem::OnSetAnimTrigger);
}

void EquipItem::OnLateFrame() {
    if (!target) return Object().Destroy();
    Follow(&Object(), target, start_scale);
    // After the whole, since moving a parent carries its children along. The halves are scaled
    // from the root's starting scale, not their own.
    Follow(child_right, target_right, start_scale);
    Follow(child_left, target_left, start_scale);
}

void EquipItem::OnSetAnimBool(const std::string& id, bool value) {
    if (animator) animator->SetBool(id, value);
}

void EquipItem::OnSetAnimFloat(const std::string& id, float value) {
    if (animator) animator->SetFloat(id, value);
}

void EquipItem::OnSetAnimTrigger(const std::string& id) {
    if (animator) animator->SetTrigger(id);
}

}  // namespace Thistlewake
