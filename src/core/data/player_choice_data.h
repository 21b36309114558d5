#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/item_types.h"
#include "engine/assets/asset.h"

namespace engine {
class ObjectTemplate;
class Sprite;
}  // namespace engine

namespace Thistlewake {

/// The bone of a model on which the equipment of one slot and side is shown.
struct ModelAttachmentBone {
    EquipSlot slot = EquipSlot::None;
    EquipSide side = EquipSide::Default;
    std::string boneName;

    void Describe(engine::Fields& fields);
};

/// A playable character.
class PlayerChoiceData : public engine::Asset {
public:
    std::string id;  ///< The file's name, unless given.
    std::string title;
    const engine::Sprite* portrait = nullptr;
    const engine::ObjectTemplate* displayPrefab = nullptr;  ///< Shown in the menus.
    const engine::ObjectTemplate* prefab = nullptr;         ///< The avatar.
    std::vector<ModelAttachmentBone> attachmentBones;
    int sort_order = 0;
    bool isDisabled = false;

    void Describe(engine::Fields& fields) override;

    static void Load(std::string_view folder);
    /// These two leave out the disabled characters.
    static const PlayerChoiceData* Get(std::string_view character_id);
    static std::vector<const PlayerChoiceData*> GetAll();

private:
    void OnLoaded() override;
};

}  // namespace Thistlewake
