/*
 * Adds a prefab and a pick-up item to the shared craft fields, and answers lookups of creature
 * kinds from their own catalog.
 */
#include "core/data/character_data.h"

#include "core/data/catalog.h"
#include "core/data/item_data.h"
#include "engine/assets/object_template.h"

namespace Thistlewake {

REGISTER_TYPE(CharacterData);

void CharacterData::Describe(engine::Fields& fields) {
    CraftData::Describe(fields);
    fields("character_prefab", character_prefab);
    fields("take_item_data", take_item_data);
}

void CharacterData::Load(std::string_view folder) {
    for (const CharacterData* character : Catalog<CharacterData>::Load(folder)) {
        RegisterTemplate(character->character_prefab);
    }
}

// A lookup that comes before `Load` fills the catalog from the scene's folder but registers no
// prefabs; `Load` still does that afterwards.
const CharacterData* CharacterData::Get(std::string_view character_id) {
    return Catalog<CharacterData>::Find(character_id);
}

const std::vector<const CharacterData*>& CharacterData::GetAll() {
    return Catalog<CharacterData>::All();
}

}  // namespace Thistlewake
