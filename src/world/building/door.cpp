/*
 * Turns a use of the door into a change of the shared flag, and leaves the rest to the flag's
 * change handler: collider, animation and sound follow the flag, not the use itself.
 */
#include "world/building/door.h"

#include "core/scene/the_audio.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

REGISTER_TYPE(Door);

void Door::Describe(engine::Fields& fields) {
    fields("sound", sound);
    fields("open_center", open_center);
    fields("open_size", open_size);
}

void Door::OnCreate() {
    SNetworkBehaviour::OnCreate();
    animator = Object().FindInChildren<engine::Animator>();
    collide = Object().FindInChildren<engine::Collider>();
    // The shut box is copied before OnFlagChanged first overwrites the collider's centre and size.
    // A collider of another shape is never resized; it only turns into a trigger while the door is
    // open.
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collide.Get())) {
        shut_center = box->Center();
        shut_size = box->Size();
    }
    Require<Selectable>().onUse.Subscribe(*this, &Door::OnUse);
}

void Door::OnUse(PlayerCharacter& character) {
    // An onlooker hears the result from the server, perhaps before it hears of the use.
    if (IsServer() || character.IsSelf()) SetFlag(!IsOpened());
}

void Door::OnFlagChanged() {
    if (collide) collide->SetTrigger(IsOpened());
    auto* box = dynamic_cast<engine::BoxCollider*>(collide.Get());
    if (box && open_size != engine::Vec3{}) {
        box->SetCenter(IsOpened() ? open_center : shut_center);
        box->SetSize(IsOpened() ? open_size : shut_size);
    }
    if (animator) animator->SetBool("Open", IsOpened());
    TheAudio::SFX3D("door", sound, Position());
}

}  // namespace Thistlewake
