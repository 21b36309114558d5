#include "net/objects/s_network_optimizer.h"

#include <unordered_map>

namespace Tarnwire {
namespace {

/// Remembers which classes are scripts, since working out a class's name is slow.
struct ScriptClasses {
    std::unordered_map<const std::type_info*, bool> verdicts;
};

/// A script is any component that is not the engine's own, as renderers and colliders are.
bool IsScript(const engine::Component& component) {
    const std::type_info& type = typeid(component);
    const auto [verdict, is_new] = engine::Local<ScriptClasses>().verdicts.try_emplace(&type);
    if (is_new) verdict->second = !engine::QualifiedName(type).starts_with("engine::");
    return verdict->second;
}

}  // namespace

REGISTER_TYPE(SNetworkOptimizer);
REGISTER_TYPE(SNetworkPlayer);

void SNetworkOptimizer::Describe(engine::Fields& fields) {
    fields("active_range", active_range);
    fields("always_run_scripts", always_run_scripts);
    fields("turn_off_gameobject", turn_off_gameobject);
}

const engine::LiveList<SNetworkOptimizer>& SNetworkOptimizer::GetAll() {
    return engine::Live<SNetworkOptimizer>();
}

CullingGrid& SNetworkOptimizer::Grid() {
    return engine::Local<CullingGrid>();
}

void SNetworkOptimizer::OnAttach() {
    nobj = Require<SNetworkObject>();
    engine::Live<SNetworkOptimizer>().Add(*this);
    Grid().Add(*this);
}

void SNetworkOptimizer::OnBegin() {
    if (!nobj->IsSceneObject()) return;
    nobj->RegisterScene();
    // An object that was switched off before it could begin gets here only when it is spawned.
    if (!nobj->IsSpawned()) SetActive(false);
}

void SNetworkOptimizer::OnEnd() {
    Grid().Remove(*this);
}

void SNetworkOptimizer::OnTransformChanged() {
    if (culling.in_grid) Grid().NoteMoved(*this);
}

void SNetworkOptimizer::Switch(bool visible) {
    is_active = visible;
    if (visible) Grid().NoteOn(*this);
    if (!always_run_scripts && !turn_off_gameobject) EnableScripts(visible);
    // On before its spawn and off after its despawn, so that both may start routines.
    if (turn_off_gameobject && visible) Object().SetActive(true);
    visible ? nobj->Spawn() : nobj->Despawn(false);
    if (turn_off_gameobject && !visible) Object().SetActive(false);
}

void SNetworkOptimizer::EnableScripts(bool on) {
    const auto& components = Object().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        engine::Component* component = components[i].get();
        if (component != this && component != nobj.Get() && IsScript(*component))
            component->SetEnabled(on);
    }
}

const engine::LiveList<SNetworkPlayer>& SNetworkPlayer::GetAll() {
    return engine::Live<SNetworkPlayer>();
}

SNetworkPlayer* SNetworkPlayer::GetNearest(engine::Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

void SNetworkPlayer::OnAttach() {
    engine::Live<SNetworkPlayer>().Add(*this);
}

}  // namespace Tarnwire
