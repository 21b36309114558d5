/*
 * Loads the playable characters, registers the avatar templates of the enabled ones, and looks
 * characters up by id. Load and Get both go through GetAll, which copies the catalog, drops the
 * disabled entries and sorts the rest again on each call.
 */
#include "core/data/player_choice_data.h"

#include <algorithm>

#include "core/data/catalog.h"
#include "engine/assets/object_template.h"
#include "engine/graphics/sprite.h"

namespace Thistlewake {

REGISTER_TYPE(PlayerChoiceData);

void PlayerChoiceData::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("title", title);
    fields("portrait", portrait);
    fields("displayPrefab", displayPrefab);
    fields("prefab", prefab);
    fields("attachmentBones", attachmentBones);
    fields("sort_order", sort_order);
    fields("isDisabled", isDisabled);
}

void ModelAttachmentBone::Describe(engine::Fields& fields) {
    fields("slot", slot);
    fields("side", side);
    fields("boneName", boneName);
}

void PlayerChoiceData::OnLoaded() {
    if (id.empty()) id = Name();
}

void PlayerChoiceData::Load(std::string_view folder) {
    Catalog<PlayerChoiceData>::Load(folder);
    // A disabled character is left out by GetAll, so its prefab is not registered here.
    for (const PlayerChoiceData* choice : GetAll()) RegisterTemplate(choice->prefab);
}

const PlayerChoiceData* PlayerChoiceData::Get(std::string_view character_id) {
    for (const PlayerChoiceData* choice : GetAll()) {
        if (choice->id == character_id) return choice;
    }
    return nullptr;
}

std::vector<const PlayerChoiceData*> PlayerChoiceData::GetAll() {
    std::vector<const PlayerChoiceData*> choices = Catalog<PlayerChoiceData>::All();
    std::erase_if(choices, [](const PlayerChoiceData* choice) { return choice->isDisabled; });
    // Characters with the same sort_order keep the order they have in the catalog, because the
    // sort is stable.
    std::ranges::stable_sort(choices, {}, &PlayerChoiceData::sort_order);
    return choices;
}

}  // namespace Thistlewake
