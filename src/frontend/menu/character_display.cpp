/*
 * Stands one character model at a time under this object and dresses it from a save when the entry
 * has one. Choosing by file name, choosing by index and switching lists can all lead to
 * DisplayCharacter(int), which reuses a cached model or makes one, and a new one goes through
 * InitializeEquipment, FindAttachPoints and PutOn. Bodies are cached by index in the current list
 * and clothes by save file name, and the two caches are emptied together. The helpers at the end
 * turn a save into an entry for the display.
 */
#include "frontend/menu/character_display.h"

#include <algorithm>
#include <deque>

#include "core/data/item_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "engine/scene/scene.h"
#include "world/equipment/equip_item.h"

namespace Thistlewake {

using engine::SceneObject;

namespace {

constexpr int kUiLayer = 5;
constexpr int kHostPlayerId = 0;

std::string AttachKey(EquipSlot slot, EquipSide side) {
    return engine::Format("{}_{}", engine::EnumName(slot), engine::EnumName(side));
}

// Default matches either side: Left agrees with Default and with Left, but not with Right.
bool SidesAgree(EquipSide one, EquipSide other) {
    return one == other || one == EquipSide::Default || other == EquipSide::Default;
}

/// One bone may serve several slots, as the left hand does for a bow and a shield.
EquipAttach& AttachOn(SceneObject& bone, EquipSlot slot) {
    for (const auto& component : bone.Components()) {
        auto* attach = dynamic_cast<EquipAttach*>(component.get());
        if (attach && attach->slot == slot) return *attach;
    }
    return CharacterDisplay::AddOrGetComponent<EquipAttach>(bone);
}

// The predicate keeps a reference to the name, so it must be used while that string lives; the
// callers here use it up within one statement. An entry without a save matches no name.
auto HasSave(const std::string& name) {
    return [&name](const CharacterDisplayBinding& binding) {
        return binding.saveData && binding.saveData->filename == name;
    };
}

}  // namespace

REGISTER_TYPE(CharacterDisplay);

void CharacterDisplay::AddCharacterDisplayBinding(CharacterDisplayBinding binding) {
    AddCharacterDisplayBinding(Type::Custom, std::move(binding));
}

void CharacterDisplay::AddCharacterDisplayBinding(Type type, CharacterDisplayBinding binding) {
    auto& list = characterDisplayBindings[type];
    // An entry without a save is appended each time. A replaced entry keeps its index, and a model
    // already cached under that index stays until ClearCache.
    const auto same = binding.saveData
                          ? std::ranges::find_if(list, HasSave(binding.saveData->filename))
                          : list.end();
    if (same == list.end()) return list.push_back(std::move(binding));
    *same = std::move(binding);
}

void CharacterDisplay::SwitchCharacterDisplayBindingType(Type type) {
    // The same index means another entry in the other list, so the cache goes before the type
    // changes. That also empties currentCharacter, which makes the last line show entry 0.
    if (type != currentBindingType) ClearCache();
    currentBindingType = type;
    if (!currentCharacter) DisplayCharacter(0);
}

void CharacterDisplay::DisplayCharacter(int index) {
    const auto& list = characterDisplayBindings[currentBindingType];
    if (index < 0 || index >= std::ssize(list)) {
        return engine::LogInfo("Invalid character index: {}", index);
    }
    const CharacterDisplayBinding& entry = list[index];

    if (currentCharacter) currentCharacter->SetActive(false);
    // Clothes are tracked apart from the body, so they are switched here by themselves. Only the
    // set filed under this entry's save is turned on; an entry without a save turns every set off.
    for (const auto& [save_name, models] : saveFileEquipmentDic) {
        for (SceneObject* model : models) {
            if (model) model->SetActive(HasSave(save_name)(entry));
        }
    }

    currentCharacter = characterCache[index];
    if (!currentCharacter) {
        // The old model is hidden by now and currentCharacter is null, so an entry without a
        // template leaves the place empty.
        if (!entry.characterTemplate) return;
        currentCharacter = engine::Instantiate(*entry.characterTemplate, &Object());
        characterCache[index] = currentCharacter;
        SetToUILayer(*currentCharacter);
        // Needs currentCharacter, under which the bones are looked for. It runs once for each
        // model made; a cached one has had its clothes switched on above.
        InitializeEquipment(entry.characterId, entry.saveData.get());
    }
    currentCharacter->SetLocalPosition({});
    currentCharacter->SetActive(true);
}

void CharacterDisplay::DisplayCharacter(const std::string& saveFileName) {
    const int index = GetCharacterIndexBySaveFileName(saveFileName);
    if (index >= 0) DisplayCharacter(index);
}

int CharacterDisplay::GetCharacterIndexBySaveFileName(const std::string& name) const {
    const auto& list = characterDisplayBindings.at(currentBindingType);
    const auto entry = std::ranges::find_if(list, HasSave(name));
    return entry == list.end() ? -1 : static_cast<int>(entry - list.begin());
}

void CharacterDisplay::ClearCache() {
    for (const auto& [index, model] : characterCache) {
        if (model) model->Destroy();
    }
    for (const auto& [save_name, models] : saveFileEquipmentDic) {
        for (SceneObject* model : models) {
            if (model) model->Destroy();
        }
    }
    characterCache.clear();
    saveFileEquipmentDic.clear();
    currentCharacter = nullptr;
}

// Dressing

void CharacterDisplay::InitializeEquipment(const std::string& characterId, SaveData* saveData) {
    const PlayerChoiceData* choice = PlayerChoiceData::Get(characterId);
    if (!saveData || !choice) return;

    Models& models = saveFileEquipmentDic[saveData->filename];
    // The list is emptied before the old models are destroyed, so one save has a single set of
    // clothes.
    for (SceneObject* model : std::exchange(models, {})) {
        if (model) model->Destroy();
    }
    FindAttachPoints(choice->attachmentBones);
    const auto equipment = saveData->GetInventory(InventoryType::Equipment, kHostPlayerId);
    for (const auto& [slot, stack] : equipment->items) {
        const ItemData* item = ItemData::Get(stack->item_id);
        if (!item || !item->equipped_prefab) continue;
        models.emplace_back(PutOn(*item, static_cast<EquipSlot>(slot)));
    }
}

void CharacterDisplay::FindAttachPoints(const std::vector<ModelAttachmentBone>& bones) {
    // Filled afresh for each character, so no target is left from the one dressed before. A
    // missing bone is logged and its key left out.
    attachPoints = {};
    for (const auto& [slot, side, name] : bones) {
        if (SceneObject* bone = FindChild(currentCharacter, name)) {
            attachPoints[AttachKey(slot, side)] = AttachOn(*bone, slot);
        } else {
            engine::LogError("Could not find bone: {}", name);
        }
    }
}

SceneObject& CharacterDisplay::PutOn(const ItemData& item, EquipSlot slot) {
    SceneObject& model = engine::Instantiate(*item.equipped_prefab);
    model.SetLocalScale(engine::Vec3::One());
    model.SetActive(true);
    if (EquipItem* worn = model.Find<EquipItem>()) {
        worn->data = &item;
        // Any side that agrees will do for the item itself, while its left and right parts ask for
        // their exact key.
        worn->target = GetEquipAttachment(slot, item.equip_side);
        if (worn->child_left) {
            worn->target_left = GetAttachmentPoint(attachPoints, slot, EquipSide::Left);
        }
        if (worn->child_right) {
            worn->target_right = GetAttachmentPoint(attachPoints, slot, EquipSide::Right);
        }
        SetToUILayer(model);
    }
    return model;
}

EquipAttach* CharacterDisplay::GetEquipAttachment(EquipSlot slot, EquipSide side) const {
    if (slot == EquipSlot::None) return nullptr;
    // The first match in the map's order wins, so asking for Default may give the left or the
    // right one.
    for (const auto& [key, attach] : attachPoints) {
        if (attach && attach->slot == slot && SidesAgree(attach->side, side)) return attach;
    }
    return nullptr;
}

EquipAttach* CharacterDisplay::GetAttachmentPoint(const AttachPoints& points, EquipSlot slot,
                                                  EquipSide side) {
    // Unlike GetEquipAttachment, this needs the exact key: a bone filed under Default is not found
    // for Left. The component's own side is checked too, and there Default passes.
    const engine::Ref<EquipAttach>* attach = points.Find(AttachKey(slot, side));
    return attach && *attach && SidesAgree((*attach)->side, side) ? attach->Get() : nullptr;
}

SceneObject* CharacterDisplay::FindChild(const SceneObject* parent, std::string_view name) {
    if (!parent || name.empty()) return nullptr;
    // The search goes level by level, so a child is found before a grandchild of the same name.
    // The parent itself is not compared.
    for (std::deque<const SceneObject*> queue{parent}; !queue.empty(); queue.pop_front()) {
        for (SceneObject* child : queue.front()->Children()) {
            if (child->name == name) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

void CharacterDisplay::SetToUILayer(SceneObject& object) {
    object.SetLayer(kUiLayer);
    for (SceneObject* child : object.Children()) SetToUILayer(*child);
}

std::optional<CharacterDisplayBinding> CharacterDisplayHelper::TryGetCharacterDisplayBinding(
    std::shared_ptr<SaveData> saveData) {
    if (!saveData || saveData->player_characters.empty()) {
        engine::LogError("No save data or player characters found");
        return std::nullopt;
    }
    if (!saveData->HasPlayerID(kHostPlayerId)) return std::nullopt;
    const auto* choice =
        PlayerChoiceData::Get(saveData->GetPlayerCharacter(kHostPlayerId)->character);
    if (!choice) return std::nullopt;
    // The binding shares ownership of the save, which therefore lives as long as the entry does.
    return CharacterDisplayBinding{choice->id, choice->displayPrefab, std::move(saveData)};
}

std::optional<CharacterDisplayBinding> CharacterDisplayHelper::TryGetCharacterDisplayBinding(
    const std::string& saveFileName) {
    return TryGetCharacterDisplayBinding(SaveData::Load(saveFileName));
}

}  // namespace Thistlewake
