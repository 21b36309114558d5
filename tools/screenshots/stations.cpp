// Farming, the stations and the village.

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "picture.h"
#include "support/hud.h"
#include "world/building/construction.h"
#include "world/environment/weather.h"
#include "world/farming/plant.h"
#include "world/stations/furnace.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

/// Sets the clock and the weather, and waits for the light and the rain to follow.
void SetSky(test::Game& game, float hour, const std::string& weather) {
    // The clock is changed first and gets its own 1.5 seconds; the weather then has 3 more to set
    // in. Callers do this near the end, or in Visit before anything is opened.
    SaveData::Get()->day_time = hour;
    game.Run(1.5);
    WeatherSystem::Get()->ChangeWeather(WeatherSystem::Get()->GetWeather(weather));
    game.Run(3);
}

// Positive steps draw the camera in and negative ones out, as in village. The pointer is moved
// first so that the wheel turns over the upper middle of the view, wherever the last touch left
// it.
void Zoom(test::HudUser& user, float steps) {
    user.MoveMouse({640, 200});
    user.Scroll(steps);
    user.player.game.Run(2);
}

/// A player in the village on a fine morning.
struct Visit {
    explicit Visit(Vec3 place) {
        me.player.PlaceAt(place);
        SetSky(game, 10.5f, "clear");
    }

    // Takes a point on the thing, often above the ground, and touches it there. The 1.5 seconds
    // must cover both the walk and the opening of whatever it leads to, so a Visit should start
    // close by: the longest way here, in dialogue, is about 3.7 units.
    void WalkUpTo(Vec3 thing) {
        me.TouchWorld(thing);
        game.Run(1.5);
    }
    // Two touches move a thing: the first picks the slot, the second says where it goes.
    void Move(std::string_view from, std::string_view to) {
        me.Touch(from);
        me.Touch(to);
    }

    test::Game game;
    test::HudUser me{game, game.Host("Village")};
};

// The weather entry is needed because SetSky works through WeatherSystem. Both homestead pictures
// share these surroundings and build their own things in the middle.
constexpr char kHomestead[] = R"({
    "Weather": "templates/managers/weather",
    "Oak#1": {"extends": "templates/nature/oak", "position": [-9, 0, 7]},
    "Oak#2": {"extends": "templates/nature/oak_autumn", "position": [10, 0, 8], "rotation": 70},
    "Pine#1": {"extends": "templates/nature/pine", "position": [-4, 0, 9.5], "scale": 1.2},
    "Pine#2": {"extends": "templates/nature/pine", "position": [4.5, 0, 10]},
    "Pine#3": {"extends": "templates/nature/pine", "position": [-12, 0, 2.5]},
    "Birch": {"extends": "templates/nature/birch", "position": [10.5, 0, 2]},
    "Berries": {"extends": "templates/nature/berry_bush", "position": [-8, 0, -1.5]},
    "Rock": {"extends": "templates/nature/rock_mossy", "position": [8, 0, -2.5]}})";

// Returns the construction itself, so a caller can go on to fill it, as the furnace below is. The
// turn is in degrees about the upright axis.
Construction& Build(std::string_view id, Vec3 place, float turn = 180) {
    return *Construction::Create(ConstructionData::Get(id), place, engine::Quat::Euler(0, turn, 0));
}

PICTURE(farm_in_the_rain) {
    test::Game game;
    test::HudUser me(game, game.Host(game.Stage(kHomestead)));
    for (const auto& [crop, z] : {std::pair{"carrot_plant", -0.5f},
                                  {"pumpkin_plant", 0.8f},
                                  {"wheat_plant", 4.0f},
                                  {"wheat_plant", 5.0f}}) {
        for (int x = -4; x <= 4; ++x) {
            const Vec3 place{static_cast<float>(x), 0, z};
            Build("soil", place, 0);
            // Growth rises from left to right and stops at 2: x = -4 gives 1 / 2 = 0, x = -3 and
            // -2 give 1, and everything from x = -1 on gives 2. Soil is laid at the same place
            // first.
            Plant::Create(PlantData::Get(crop), place, std::min((x + 5) / 2, 2))->GrowFruit();
        }
    }
    // Steps of 2 from -5 to 5 make six pieces of fence.
    for (float x = -5; x <= 5; x += 2) Build("fence", {x, 0, 6.5f});
    Build("rain_barrel", {-6, 0, 3.5f});
    Build("chest", {6.2f, 0, 3.5f}, 220);
    me.Carry({{"seed_carrot", 6}, {"seed_wheat", 4}, {"carrot", 5}, {"pumpkin", 2}});
    me.player.Equip("straw_hat");
    me.player.Equip("hoe");
    me.player.PlaceAt({0.5f, 0, 2.2f});
    // FaceTorward takes a point in the world and not a direction, so from (0.5, 0, 2.2) this turns
    // the player left and towards the pumpkins.
    me.player->FaceTorward({-1, 0, 0});
    Zoom(me, 2);
    SetSky(game, 11, "rain");
    test::Shoot(game);
}

PICTURE(camp_at_night) {
    test::Game game;
    test::HudUser me(game, game.Host(game.Stage(kHomestead), "bram"));
    Build("campfire", {0, 0, 1.5f});
    Build("bed", {-3.2f, 0, 2.6f}, 150);
    Build("chest", {-1, 0, 4.6f});
    Build("workbench", {1.4f, 0, 4.8f});
    Build("cooking_pot", {-2.6f, 0, -0.4f});
    // Loaded with ore before the clock is set, so the furnace already has work by the time of the
    // picture.
    Build("furnace", {4.2f, 0, 3.2f}, 220)
        .Require<Furnace>()
        .PutItem(ItemData::Get("iron_ore"), ItemData::Get("iron_bar"), 0.2f, 1);
    me.Carry({{"meat", 3}, {"meat_cooked", 2}, {"wood", 12}, {"iron_ore", 4}});
    me.player.PlaceAt({1.6f, 0, 2.2f});
    me.player->FaceTorward({0, 0, 1});
    Zoom(me, 2);
    SetSky(game, 22.5f, "clear");
    test::Shoot(game);
}

PICTURE(village) {
    Visit visit({1.8f, 0, 6});
    visit.me.player->FaceTorward({-2, 0, 2});
    Zoom(visit.me, -5);
    test::Shoot(visit.game);
}

PICTURE(shop) {
    Visit visit({-3.5f, 0, 3});
    visit.me.Carry({{"wood", 14}, {"carrot", 6}, {"hide", 3}, {"fish", 2}, {"rot"}, {"pumpkin"}});
    visit.me.player->GetSData()->gold = 96;
    visit.WalkUpTo({-5.2f, 1, 6});
    visit.me.Touch("Wares/Slot13");
    test::Shoot(visit.game);
}

PICTURE(dialogue) {
    Visit visit({2, 0, 3});
    visit.WalkUpTo({4.8f, 1, 5.4f});
    test::Shoot(visit.game);
}

PICTURE(chest) {
    Visit visit({-0.5f, 0, 14});
    visit.WalkUpTo({-0.8f, 0.5f, 16.25f});
    test::Shoot(visit.game);
}

PICTURE(icebox) {
    Visit visit({1.5f, 0, 14});
    visit.WalkUpTo({2.6f, 1.2f, 16.25f});
    test::Shoot(visit.game);
}

PICTURE(cooking_pot) {
    Visit visit({0.5f, 0, 14});
    visit.me.Carry({{"wheat"}, {"egg"}, {"apple"}, {"meat"}, {"carrot"}, {"bowl_water"}});
    visit.WalkUpTo({1, 0.7f, 16});
    // The loop variable is a std::string because two plain literals could not be joined with +.
    for (const std::string place : {"1", "2", "3"}) {
        visit.Move("Inventory/Slot" + place, "Pot/Slot" + place);
    }
    visit.me.Touch("Mix");
    // Mix comes first because the meat and the carrot go into pot slots that the wheat and the egg
    // were put in before.
    visit.Move("Inventory/Slot4", "Pot/Slot1");
    visit.Move("Inventory/Slot5", "Pot/Slot2");
    test::Shoot(visit.game);
}

PICTURE(synthesis) {
    Visit visit({12, 0, -3.4f});
    // Three separate entries rather than one of seven, so that each fills a slot of its own for
    // the loop below to move.
    visit.me.Carry({{"gem_shard", 3}, {"gem_shard", 2}, {"gem_shard", 2}});
    visit.me.Touch("SynthesisButton");
    for (const std::string place : {"1", "2", "3"}) {
        visit.Move("Inventory/Slot" + place, "Synthesis/Slot" + place);
    }
    visit.me.Touch("Fuse");
    test::Shoot(visit.game);
}

}  // namespace
}  // namespace Thistlewake
