#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/item_types.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/component.h"

namespace Thistlewake {

class EquipAttach;
class ItemData;
class SaveData;
struct ModelAttachmentBone;

/// Someone to show. With a save, they wear what player 0 wears there.
struct CharacterDisplayBinding {
    std::string characterId;
    const engine::ObjectTemplate* characterTemplate = nullptr;
    std::shared_ptr<SaveData> saveData;
};

enum class CharacterDisplayBindingType {
    Default = 0,  ///< the characters to choose from
    Custom = 1,   ///< those of the saved worlds
};

/// The menus' preview: one character of two lists stands at this object. A model is made when it
/// is first shown, and kept until the list changes.
class CharacterDisplay : public engine::Component {
public:
    using Type = CharacterDisplayBindingType;
    using AttachPoints = engine::OrderedMap<std::string, engine::Ref<EquipAttach>>;

    void AddCharacterDisplayBinding(CharacterDisplayBinding binding);
    /// An entry with a save replaces the one for the same file.
    void AddCharacterDisplayBinding(Type type, CharacterDisplayBinding binding);
    /// Shows the list's first entry, unless one of that list is shown already.
    void SwitchCharacterDisplayBindingType(Type type);

    // These three look in the current list.
    void DisplayCharacter(int index);
    void DisplayCharacter(const std::string& saveFileName);
    /// -1 when no entry has that save.
    int GetCharacterIndexBySaveFileName(const std::string& name) const;

    engine::SceneObject* CurrentCharacter() const { return currentCharacter; }
    void ClearCache();

    /// Of the model that was dressed last.
    EquipAttach* GetEquipAttachment(EquipSlot slot, EquipSide side) const;
    static EquipAttach* GetAttachmentPoint(const AttachPoints& points, EquipSlot slot,
                                           EquipSide side);

    /// The nearest descendant of that name.
    static engine::SceneObject* FindChild(const engine::SceneObject* parent, std::string_view name);
    static void SetToUILayer(engine::SceneObject& object);
    template <class T>
    static T& AddOrGetComponent(engine::SceneObject& object) {
        T* component = object.Find<T>();
        return component ? *component : object.Add<T>();
    }

private:
    using Models = std::vector<engine::Ref<engine::SceneObject>>;

    void OnEnd() override { ClearCache(); }

    void InitializeEquipment(const std::string& characterId, SaveData* saveData);
    void FindAttachPoints(const std::vector<ModelAttachmentBone>& bones);
    engine::SceneObject& PutOn(const ItemData& item, EquipSlot slot);

    std::map<Type, std::vector<CharacterDisplayBinding>> characterDisplayBindings = {
        {Type::Default, {}}, {Type::Custom, {}}};
    Type currentBindingType = Type::Default;
    std::map<int, engine::Ref<engine::SceneObject>> characterCache;
    engine::Ref<engine::SceneObject> currentCharacter;
    std::map<std::string, Models> saveFileEquipmentDic;
    AttachPoints attachPoints;
};

namespace CharacterDisplayHelper {

/// None unless the save has a player 0 whose character can be chosen.
std::optional<CharacterDisplayBinding> TryGetCharacterDisplayBinding(
    std::shared_ptr<SaveData> saveData);
/// Makes that save the loaded one.
std::optional<CharacterDisplayBinding> TryGetCharacterDisplayBinding(
    const std::string& saveFileName);

}  // namespace CharacterDisplayHelper
}  // namespace Thistlewake
