/*
 * Lets an avatar be targeted by passing damage, death and position queries on to the
 * PlayerCharacter found among its parents.
 */
#include "player/avatar/player_select.h"

#include "player/player_character.h"
#include "player/survival/player_character_combat.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

REGISTER_TYPE(PlayerSelect);

void PlayerSelect::OnCreate() {
    AttackTarget::OnCreate();
    character = Object().FindInParents<PlayerCharacter>();
}

void PlayerSelect::OnBegin() {
    if (!only_when_dead || !GetSelectable()) return;
    // The usual type is copied before the first change, so that it can be given back on death.
    const auto update = [this, usual = GetSelectable()->type] {
        GetSelectable()->type = IsDead() ? usual : SelectableType::CantSelect;
    };
    character->Combat().onDeath.Subscribe(*this, update);
    character->Combat().onRevive.Subscribe(*this, update);
    // No event has come yet, so a player who starts alive is made unselectable here.
    update();
}

void PlayerSelect::OnReady() {
    // Players cannot point at their own avatar.
    if (character->IsSelf()) Object().SetActive(false);
}

void PlayerSelect::TakeDamage(int damage) {
    character->Combat().TakeDamage(damage);
}
void PlayerSelect::Kill() {
    character->Kill();
}
bool PlayerSelect::IsDead() const {
    return character->IsDead();
}
engine::Vec3 PlayerSelect::GetCenter() const {
    return character->GetColliderCenter();
}
PlayerCharacter& PlayerSelect::GetPlayer() const {
    return *character;
}
int PlayerSelect::GetPlayerID() const {
    return character->player_id;
}

}  // namespace Thistlewake
