/*
 * Gives objects a text uid and keeps a registry from uid to object, which GetByID searches. An
 * object with a scene id gets its uid in OnAttach, enters the registry in OnCreate and leaves it
 * in OnEnd. The server's uid travels as extra data on the network object, and a client takes it
 * over in OnSpawn. Values that an object keeps in SaveData lie under keys made from its uid and a
 * tag; sub_dict caches those keys until SetUID changes the uid.
 */
#include "core/save/unique_id.h"

#include <unordered_map>
#include <unordered_set>

#include "core/save/save_data.h"
#include "engine/assets/fields.h"
#include "engine/base/log.h"
#include "net/network_ids.h"
#include "net/objects/s_network_object.h"

namespace Thistlewake {
namespace {

/// Objects that begin this soon after the program were placed in its first scene.
constexpr float kStartUpSeconds = 0.1f;

struct Registry {
    std::unordered_map<std::string, engine::Ref<UniqueID>> dict_id;
};

}  // namespace

REGISTER_TYPE(UniqueID);

void UniqueID::Describe(engine::Fields& fields) {
    SNetworkBehaviour::Describe(fields);
    fields("uid_prefix", uid_prefix);
    fields("unique_id", unique_id);
}

// Before any OnCreate, so that the siblings find the uid whatever their order.
void UniqueID::OnAttach() {
    SNetworkBehaviour::OnAttach();
    // A uid that is already set wins. Without one, a scene id of 0 leaves the object unnamed.
    if (HasUID() || Object().SceneId() == 0) return;
    // The scene id is written in hexadecimal: prefix "tree_" and id 255 give "tree_ff".
    unique_id = engine::Format("{}{:x}", uid_prefix, Object().SceneId());
}

void UniqueID::OnCreate() {
    SNetworkBehaviour::OnCreate();
    Register();
    // This is the string that OnSpawn reads back on the clients.
    if (NetObject()) NetObject()->SetExtraData(unique_id);
}

void UniqueID::OnBegin() {
    // Only objects that begin in the first 0.1 seconds are reported. One that begins later without
    // a uid passes silently.
    if (HasUID() || engine::Time() >= kStartUpSeconds) return;
    engine::LogWarning(
        "UID is empty on {}. Make sure to generate UIDs with Thistlewake->Generate UID",
        Object().name);
}

void UniqueID::OnEnd() {
    Unregister();
}

void UniqueID::OnSpawn() {
    SNetworkBehaviour::OnSpawn();
    // The server keeps the uid it has. A client replaces its own, even one that OnAttach worked
    // out.
    if (IsServer()) return;
    unique_id = NetObject()->GetExtraString();
    was_created = !NetObject()->is_scene;
}

void UniqueID::Register() {
    // An empty uid is never entered, so unnamed objects do not compete for one entry. Registering
    // a uid again points its entry at the newest object.
    if (HasUID()) engine::Local<Registry>().dict_id[unique_id] = this;
}

void UniqueID::Unregister() {
    engine::Local<Registry>().dict_id.erase(unique_id);
}

void UniqueID::SetUID(std::string uid) {
    // The old entry has to go while unique_id still holds its key. The cached keys go too, as they
    // start with the old uid: after a change from "a1" to "b2", the tag "hp" must give "b2_hp",
    // not "a1_hp".
    Unregister();
    unique_id = std::move(uid);
    Register();
    sub_dict.Clear();
}

void UniqueID::GenerateUID() {
    SetUID(uid_prefix + GenerateUniqueID());
}

void UniqueID::GenerateUIDEditor() {
    unique_id = uid_prefix + GenerateUniqueID();
}

void UniqueID::Hide() {
    Object().SetActive(false);
}

void UniqueID::Show() {
    Object().SetActive(true);
}

std::string UniqueID::GetSubUID(const std::string& sub_tag) const {
    if (const std::string* key = sub_dict.Find(sub_tag)) return *key;
    // The empty answer is not cached, so the proper key is built once the object has a uid.
    if (!HasUID()) return "";
    return sub_dict[sub_tag] = unique_id + "_" + sub_tag;
}

void UniqueID::SetCustomInt(const std::string& sub_id, int val) {
    // GetSubUID also notes the key in sub_dict, which is how RemoveAllSubUIDs later finds this
    // value.
    SaveData::Get()->SetCustomInt(GetSubUID(sub_id), val);
}

void UniqueID::SetCustomFloat(const std::string& sub_id, float val) {
    SaveData::Get()->SetCustomFloat(GetSubUID(sub_id), val);
}

void UniqueID::SetCustomString(const std::string& sub_id, const std::string& val) {
    SaveData::Get()->SetCustomString(GetSubUID(sub_id), val);
}

int UniqueID::GetCustomInt(const std::string& sub_id) const {
    return SaveData::Get()->GetCustomInt(GetSubUID(sub_id));
}

float UniqueID::GetCustomFloat(const std::string& sub_id) const {
    return SaveData::Get()->GetCustomFloat(GetSubUID(sub_id));
}

std::string UniqueID::GetCustomString(const std::string& sub_id) const {
    return SaveData::Get()->GetCustomString(GetSubUID(sub_id));
}

bool UniqueID::HasCustomInt(const std::string& sub_id) const {
    // Merely asking notes the key as well, so a value written in an earlier session comes within
    // reach of RemoveAllSubUIDs.
    return SaveData::Get()->HasCustomInt(GetSubUID(sub_id));
}

bool UniqueID::HasCustomFloat(const std::string& sub_id) const {
    return SaveData::Get()->HasCustomFloat(GetSubUID(sub_id));
}

bool UniqueID::HasCustomString(const std::string& sub_id) const {
    return SaveData::Get()->HasCustomString(GetSubUID(sub_id));
}

void UniqueID::RemoveAllSubUIDs() {
    // SetUID forgets the old keys, so values under an old uid can be removed this way only before
    // the change.
    for (const auto& [tag, key] : sub_dict) SaveData::Get()->RemoveAllCustom(key);
    sub_dict.Clear();
}

std::string UniqueID::GenerateUniqueID(int min, int max) {
    return Tarnwire::NetworkTool::GenerateRandomID(min, max);
}

void UniqueID::GenerateAll(std::span<UniqueID* const> objs) {
    // The first pass keeps the first holder of each uid and clears later duplicates: "a", "a", "b"
    // becomes "a", "", "b". It must finish before any uid is made, so that new ones also avoid
    // those further along the list.
    std::unordered_set<std::string> taken;
    for (UniqueID* obj : objs) {
        if (obj->HasUID() && !taken.insert(obj->unique_id).second) obj->unique_id.clear();
    }
    for (UniqueID* obj : objs) {
        if (obj->HasUID()) continue;
        // Draws again until the set accepts the uid as new, and the accepted one counts as taken
        // for the objects that follow.
        do {
            obj->GenerateUIDEditor();
        } while (!taken.insert(obj->unique_id).second);
    }
}

void UniqueID::ClearAll(std::span<UniqueID* const> objs) {
    for (UniqueID* obj : objs) obj->unique_id.clear();
}

bool UniqueID::HasID(const std::string& id) {
    return GetByID(id) != nullptr;
}

engine::SceneObject* UniqueID::GetByID(const std::string& id) {
    const auto& dict_id = engine::Local<Registry>().dict_id;
    const auto found = dict_id.find(id);
    // An entry whose reference has become null counts as no entry.
    return found != dict_id.end() && found->second ? &found->second->Object() : nullptr;
}

}  // namespace Thistlewake
