/*
 * Switches the avatar between walking and swimming according to the layers detected beneath it.
 * The physics step records the finding in over_water; the frame update acts on it and eases the
 * model toward its sunken or resting height. SetSwimming makes the change itself, and must run
 * just once per crossing because it shifts that height by a relative amount.
 */
#include "player/movement/player_character_swim.h"

#include "core/scene/physics_tool.h"
#include "core/scene/the_audio.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"
#include "player/player_character.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kWadingPause = 0.25f;
constexpr float kSinkRate = 20;

}  // namespace

REGISTER_TYPE(PlayerCharacterSwim);

void PlayerCharacterSwim::Describe(engine::Fields& fields) {
    fields("swim_speed", swim_speed);
    fields("water_layer", water_layer);
    fields("water_obstacle_layer", water_obstacle_layer);
    fields("swim_mesh_offset", swim_mesh_offset);
    fields("swim_offset_y", swim_offset_y);
    fields("swim_offset_camera", swim_offset_camera);
    fields("swim_start_fx", swim_start_fx);
    fields("swim_ongoing_fx", swim_ongoing_fx);
    fields("swim_start_audio", swim_start_audio);
}

void PlayerCharacterSwim::OnCreate() {
    character = Require<PlayerCharacter>();
    // The resting place of the model, to which SetSwimming adds the depth and from which it later
    // takes it away.
    if (swim_mesh_offset) swim_mesh_tpos = swim_mesh_offset->LocalPosition();
    if (swim_ongoing_fx) {
        swimming_fx = engine::Instantiate(*swim_ongoing_fx, &Object());
        swimming_fx->SetActive(false);
    }
    // This lets the avatar through the shore walls. It applies to the object's whole layer, not to
    // this avatar alone.
    for (const int layer : PhysicsTool::LayerMaskToLayers(water_obstacle_layer)) {
        engine::IgnoreLayerCollision(Object().Layer(), layer);
    }
}

void PlayerCharacterSwim::OnPhysicsStep() {
    if (!character->IsPlaying() || character->IsDead()) return;
    const auto layers = PhysicsTool::DetectGroundLayers(character->GetColliderCenter(),
                                                        character->GetColliderHeightRadius());
    over_water = PhysicsTool::IsAnyLayerInLayerMask(layers, water_layer);
}

void PlayerCharacterSwim::OnFrame() {
    if (!character->IsPlaying() || character->IsDead()) return;
    over_water ? StartSwim() : StopSwimming();

    if (!swim_mesh_offset) return;
    const Vec3 shown = swim_mesh_offset->LocalPosition();
    if (Distance(shown, swim_mesh_tpos) < engine::kTinyLength) return;
    // A frame of 0.01 covers 20 * 0.01 = 0.2 of the remaining way, so the model slows down as it
    // gets close.
    swim_mesh_offset->SetLocalPosition(
        Lerp(shown, swim_mesh_tpos, kSinkRate * engine::FrameTime()));
}

void PlayerCharacterSwim::StartSwim() {
    // OnFrame calls this every frame over water; the check keeps the effect and sound to the
    // moment of entry.
    if (is_swimming) return;
    SetSwimming(true);
    engine::InstantiateIfSet(swim_start_fx, Position());
    TheAudio::SFX3D("character", swim_start_audio, Position());
}

void PlayerCharacterSwim::StopSwimming() {
    if (is_swimming) SetSwimming(false);
}

void PlayerCharacterSwim::SetSwimming(bool swimming) {
    is_swimming = swimming;
    const Vec3 depth = Vec3::Up() * swim_offset_y;
    // With an offset of -1, entering lowers the target by 1 and leaving raises it by 1 again.
    swim_mesh_tpos += swimming ? depth : -depth;
    if (swimming_fx) swimming_fx->SetActive(swimming);

    // Another copy crosses the shore later, and must not be busy when the owner's next act comes.
    if (!character->IsOwner()) return;
    character->TriggerBusy(kWadingPause);
    if (swim_offset_camera && TheCamera::Get())
        TheCamera::Get()->SetOffset(swimming ? depth : Vec3{});
}

}  // namespace Thistlewake
