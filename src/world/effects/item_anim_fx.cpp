/*
 * Hides the effect at the start, then listens to the wearer's animation trigger and shows the
 * effect for the duration that comes with a matching name.
 */
#include "world/effects/item_anim_fx.h"

#include "player/player_character.h"
#include "world/equipment/equip_item.h"

namespace Thistlewake {

REGISTER_TYPE(ItemAnimFX);

void ItemAnimFX::Describe(engine::Fields& fields) {
    fields("anim", anim);
    fields("fx", fx);
}

void ItemAnimFX::OnBegin() {
    fx->SetActive(false);
    // Without a character there is nothing to listen to, and the effect stays hidden.
    if (PlayerCharacter* character = Require<EquipItem>().GetCharacter()) {
        character->onTriggerAnim.Subscribe(*this, &ItemAnimFX::OnAnim);
    }
}

void ItemAnimFX::OnAnim(const std::string& played, float duration) {
    if (played != anim) return;
    fx->SetActive(true);
    After(duration, [this] { fx->SetActive(false); });
}

}  // namespace Thistlewake
