/*
 * Plans a replacement for an object and later turns that plan into a new object. CreateRegrowth,
 * run on death or at the start, picks a spot with ground and stores a record in the save under the
 * source object's uid. SpawnRegrowth works from such a record alone, so the source may be long
 * gone. It neither checks the duration nor removes the record; both are left to its caller.
 */
#include "world/objects/regrowth.h"

#include "core/save/save_data.h"
#include "core/scene/physics_tool.h"
#include "core/scene/scene_nav.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/spawnable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kTries = 10;
constexpr float kGroundSearchHeight = 10;

}  // namespace

REGISTER_TYPE(Regrowth);
REGISTER_TYPE(WorldRegrowth);

void Regrowth::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("spawn_data", spawn_data);
    fields("range", range);
    fields("max", max);
    fields("probability", probability);
    fields("duration", duration);
    fields("valid_floor", valid_floor);
    fields("random_rotation", random_rotation);
    fields("random_scale", random_scale);
}

void Regrowth::OnCreate() {
    if (type != RegrowthType::OnDeath) return;
    if (auto* destruct = Find<Destructible>()) {
        destruct->onDeath.Subscribe(*this, &Regrowth::CreateRegrowth);
    }
    // Item raises this before its network object is destroyed, so the position and uid can still
    // be read.
    if (auto* item = Find<Item>()) item->onDestroy.Subscribe(*this, &Regrowth::CreateRegrowth);
}

void Regrowth::OnBegin() {
    if (type == RegrowthType::OnCreate) CreateRegrowth();
}

void Regrowth::CreateRegrowth() {
    const SObject* sobject = Find<SObject>();
    const IdData* data = spawn_data || !sobject ? spawn_data : sobject->GetData();
    const std::string& uid = UidOf(Find<UniqueID>());
    // The uid is the record's key, so an object without one plans nothing, and one with a pending
    // plan gets no second.
    if (!data || uid.empty() || SaveData::Get()->HasWorldRegrowth(uid)) return;
    if (SObject::CountSceneObjects(data, Position(), range) >= max) return;
    const Vec3 spot = FindPosition();
    // FindPosition hands back its last try even when all ten failed, hence this second test.
    if (!IsPositionValid(spot)) return;

    Quat rot = Rotation();
    // The tilt about x is kept, the heading is drawn anew and the roll is dropped.
    if (random_rotation) rot = Quat::Euler(rot.EulerAngles().x, engine::Rng().Range(0.f, 360.f), 0);
    const float scale = random_scale ? engine::Rng().Range(0.75f, 1.25f) : 1;
    CreateRegrowthData(uid, data->id, SceneNav::GetCurrentScene(), spot, rot, valid_floor, scale,
                       duration, probability);
}

Vec3 Regrowth::FindPosition() const {
    Vec3 spot;
    for (int i = 0; i < kTries; ++i) {
        spot = Position() + engine::Rng().InCircle(range);
        // Height comes first, because the validity test only looks from 0.5 above the spot to 0.5
        // below it.
        spot.y = FindYPosition(spot);
        if (IsPositionValid(spot)) break;
    }
    return spot;
}

float Regrowth::FindYPosition(Vec3 pos) const {
    // For a y of 3 the search starts at 13 and ends at -7. Without ground the height stays as it
    // was.
    const auto ground = PhysicsTool::FindGroundPosition(pos + Vec3::Up() * kGroundSearchHeight,
                                                        2 * kGroundSearchHeight, valid_floor);
    return ground ? ground.ground_pos.y : pos.y;
}

bool Regrowth::IsPositionValid(Vec3 pos) const {
    return PhysicsTool::FindGroundPosition(pos + Vec3::Up() * 0.5f, 1, valid_floor).found;
}

std::shared_ptr<RegrowthData> Regrowth::CreateRegrowthData(
    const std::string& uid, const std::string& id, const std::string& scene, Vec3 pos, Quat rot,
    engine::LayerMask layer, float scale, float duration, float probability) {
    auto record = std::make_shared<RegrowthData>(RegrowthData{
        id, uid, scene, pos, rot, static_cast<int>(layer.bits), scale, duration, probability});
    SaveData::Get()->AddWorldRegrowth(uid, record);
    return record;
}

engine::SceneObject* Regrowth::SpawnRegrowth(const RegrowthData* data) {
    if (!data || !SObject::IsHost() || data->scene != SceneNav::GetCurrentScene()) return nullptr;
    const engine::LayerMask floor{static_cast<std::uint32_t>(data->layer)};
    // The ground is looked for again, as the scene may have changed since the plan was made.
    if (!PhysicsTool::FindGroundPosition(data->pos, kGroundSearchHeight, floor)) return nullptr;
    // With a probability of 0.3, a roll of 0.2 grows the object and 0.3 does not; 0 never grows.
    if (engine::Rng().Value() >= data->probability) return nullptr;

    const CraftData* craft = CraftData::Get(data->data_id);
    if (!craft) {
        return Spawnable::Create(SpawnData::Get(data->data_id), data->pos, data->rot, data->scale);
    }
    engine::SceneObject* grown = Craftable::Create(craft, data->pos);
    if (grown) {
        grown->SetRotation(data->rot);
        // Multiplying keeps the template's own size: 2 with a saved scale of 1.2 becomes 2.4.
        grown->SetLocalScale(grown->LocalScale() * data->scale);
    }
    return grown;
}

}  // namespace Thistlewake
