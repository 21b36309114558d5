/*
 * Reads the settings of the game and hands out the one asset that carries them. `Load` and `Get`
 * share a catalog that fills once, so whichever comes first does the loading; `Get` then uses the
 * scene's folder. Should several such assets exist, the first in load order is used.
 */
#include "core/data/game_data.h"

#include "core/data/catalog.h"
#include "engine/audio/audio_clip.h"

namespace Thistlewake {

REGISTER_TYPE(GameData);

void GameData::Describe(engine::Fields& fields) {
    fields("game_time_mult", game_time_mult);
    fields("start_day_time", start_day_time);
    fields("end_day_time", end_day_time);
    fields("defaultScene", defaultScene);
    fields("day_light_dir_intensity", day_light_dir_intensity);
    fields("day_light_ambient_intensity", day_light_ambient_intensity);
    fields("night_light_dir_intensity", night_light_dir_intensity);
    fields("night_light_ambient_intensity", night_light_ambient_intensity);
    fields("rotate_shadows", rotate_shadows);
    fields("music_playlist", music_playlist);
    fields("random_names", random_names);
}

std::string GameData::GetRandomName() const {
    // The fallback also keeps `Pick` from being asked to choose out of an empty list.
    return random_names.empty() ? "Player" : engine::Rng().Pick(random_names);
}

void GameData::Load(std::string_view folder) {
    Catalog<GameData>::LoadRequired(folder);
}

const GameData* GameData::Get() {
    return Catalog<GameData>::Required();
}

}  // namespace Thistlewake
