#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace Thistlewake {

/// The settings of the game as a whole. There is one.
class GameData : public engine::Asset {
public:
    float game_time_mult = 24;  ///< Game hours in a real hour.
    float start_day_time = 6;
    float end_day_time = 2;
    std::string defaultScene = "Test";  ///< Where the menus start a new world.

    float day_light_dir_intensity = 1;
    float day_light_ambient_intensity = 1;
    float night_light_dir_intensity = 0.2f;
    float night_light_ambient_intensity = 0.5f;
    bool rotate_shadows = true;

    std::vector<const engine::AudioClip*> music_playlist;
    std::vector<std::string> random_names;

    void Describe(engine::Fields& fields) override;
    std::string GetRandomName() const;

    static void Load(std::string_view folder);
    /// None, with an error logged once, when the game has no such asset.
    static const GameData* Get();
};

}  // namespace Thistlewake
