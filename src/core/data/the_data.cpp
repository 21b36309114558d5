/*
 * Loads the data assets when the component is created, then adds the interface, audio and action
 * selector to a scene that has a TheGame. The loading must come first, because the templates for
 * those objects are read from AssetData.
 */
#include "core/data/the_data.h"

#include "core/data/asset_data.h"
#include "core/data/character_data.h"
#include "core/data/construction_data.h"
#include "core/data/game_data.h"
#include "core/data/item_data.h"
#include "core/data/level_data.h"
#include "core/data/plant_data.h"
#include "core/data/player_choice_data.h"
#include "core/data/spawn_data.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/scene/scene.h"
#include "ui/actions/action_selector.h"
#include "ui/the_ui.h"

namespace Thistlewake {
namespace {

template <class Manager>
void AddIfMissing(const engine::ObjectTemplate* source) {
    // A null template is skipped. An object already in the scene is kept, so a scene can bring its
    // own and does not get a second one.
    if (source && !engine::Scene::Current().Find<Manager>()) engine::Instantiate(*source);
}

void CompleteGameScene(const AssetData& assets) {
    AddIfMissing<TheUI>(TheGame::IsMobile() ? assets.ui_canvas_mobile : assets.ui_canvas);
    AddIfMissing<TheAudio>(assets.audio_manager);
    AddIfMissing<ActionSelector>(assets.action_selector);
}

}  // namespace

REGISTER_TYPE(TheData);

void TheData::Describe(engine::Fields& fields) {
    fields("load_folder", load_folder);
}

TheData* TheData::Get() {
    engine::Ref<TheData>& instance = engine::Instance<TheData>();
    // Serves a call made before OnCreate has set the instance. What is found is stored, so later
    // calls skip the search.
    if (!instance) instance = engine::Scene::Current().Find<TheData>();
    return instance;
}

void TheData::OnCreate() {
    engine::Instance<TheData>() = this;
    LoadAssets();
    if (TheGame::Find() && AssetData::Get()) CompleteGameScene(*AssetData::Get());
}

void TheData::LoadAssets() const {
    GameData::Load(load_folder);
    AssetData::Load(load_folder);
    CraftData::Load(load_folder);
    ItemData::Load(load_folder);
    ConstructionData::Load(load_folder);
    PlantData::Load(load_folder);
    CharacterData::Load(load_folder);
    SpawnData::Load(load_folder);
    LevelData::Load(load_folder);
    PlayerChoiceData::Load(load_folder);
}

}  // namespace Thistlewake
