#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

/// The name by which a save knows an object, and the values that the object keeps there. One that
/// is placed in a scene without a name is named after its path; clients get the name with the
/// spawn.
class UniqueID : public Tarnwire::SNetworkBehaviour {
public:
    std::string uid_prefix;
    std::string unique_id;  ///< assigning it neither registers it nor renews the keys; SetUID does
    bool was_created = false;

    void Describe(engine::Fields& fields) override;

    /// Made during play, not placed in the scene.
    bool WasCreated() const { return was_created; }
    bool HasUID() const { return !unique_id.empty(); }
    void SetUID(std::string uid);
    void GenerateUID();
    /// For tools that edit scenes: sets a new uid without registering it.
    void GenerateUIDEditor();
    void Hide();
    void Show();

    /// The save's key for one of this object's values: "<uid>_<tag>", or empty without a uid.
    std::string GetSubUID(const std::string& sub_tag) const;
    void SetCustomInt(const std::string& sub_id, int val);
    void SetCustomFloat(const std::string& sub_id, float val);
    void SetCustomString(const std::string& sub_id, const std::string& val);
    int GetCustomInt(const std::string& sub_id) const;
    float GetCustomFloat(const std::string& sub_id) const;
    std::string GetCustomString(const std::string& sub_id) const;
    bool HasCustomInt(const std::string& sub_id) const;
    bool HasCustomFloat(const std::string& sub_id) const;
    bool HasCustomString(const std::string& sub_id) const;
    /// Removes from the save every value whose key this object has asked for.
    void RemoveAllSubUIDs();

    /// From `min` to `max` - 1 letters and digits, drawn from the shared generator.
    static std::string GenerateUniqueID(int min = 5, int max = 9);
    /// Gives a new uid to each that has none, or the same as one before it.
    static void GenerateAll(std::span<UniqueID* const> objs);
    static void ClearAll(std::span<UniqueID* const> objs);
    static bool HasID(const std::string& id);
    static engine::SceneObject* GetByID(const std::string& id);

protected:
    void OnAttach() override;
    void OnCreate() override;
    void OnBegin() override;
    void OnEnd() override;
    void OnSpawn() override;

private:
    void Register();
    void Unregister();

    mutable engine::OrderedMap<std::string, std::string> sub_dict;
};

}  // namespace Thistlewake
