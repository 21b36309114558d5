/*
 * Takes landscapes of the generated wilds, and one map from above. Wilds hosts the same seed each
 * time, so a picture comes out at the same place when drawn again. The landscapes differ only in
 * how they find their spot.
 */
#include "support/wilds.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/screen.h"
#include "engine/scene/scene.h"
#include "picture.h"
#include "player/controls/the_camera.h"
#include "support/player.h"
#include "ui/the_ui.h"

namespace {

using engine::Vec3;
using namespace Thistlewake;

constexpr int kSeed = 7;

struct Wilds {
    test::Game game;
    test::Player me{game, test::HostWilds(game, kSeed)};

    void ShootAt(Vec3 place) {
        test::PoseForPictures();
        me.PlaceAt(place);
        game.Run(2);
        test::Shoot(game);
    }
};

void ShootBiome(std::string_view biome) {
    Wilds wilds;
    wilds.ShootAt(test::FindFreeSpot(test::LargestZone(biome).FindZoneCenter()));
}

PICTURE(wilds_start) {
    Wilds().ShootAt({});
}

PICTURE(wilds_meadow) {
    ShootBiome("meadow");
}

PICTURE(wilds_forest) {
    ShootBiome("forest");
}

PICTURE(wilds_highland) {
    ShootBiome("highland");
}

PICTURE(wilds_dry_land) {
    ShootBiome("dry_land");
}

PICTURE(wilds_marsh) {
    ShootBiome("marsh");
}

PICTURE(wilds_shore) {
    Wilds wilds;
    const test::Shore shore = test::FindShore();
    // Subtracting the offshore vector steps back from the shore onto land.
    wilds.ShootAt(test::FindFreeSpot(shore.position - shore.offshore));
}

PICTURE(wilds_coast) {
    Wilds wilds;
    wilds.ShootAt(test::FindFreeSpot({20, 0, WorldGen::WorldGenerator::Get()->map_size - 2}));
}

PICTURE(wilds_map) {
    Wilds wilds;
    wilds.game.Run(2);
    engine::SetScreenSize(1000, 1000);
    TheUI::Get()->Object().SetActive(false);
    // Switched off so that it cannot move the camera back in the frame that Shoot runs.
    TheCamera::Get()->SetEnabled(false);
    engine::Camera& camera = *engine::Camera::Main();
    camera.near_clip = 100;
    camera.far_clip = 1000;
    camera.Object().SetPosition({0, 480, 0});
    camera.Object().SetRotation(engine::Quat::Euler(90, 0, 0));
    // The camera hangs 480 up, looking straight down. The ground lies well inside the clip range
    // of 100 to 1000 and nearer than 900, where the fog begins.
    engine::Environment::Get().fog_start = 900;
    engine::Environment::Get().fog_end = 1000;
    test::Shoot(wilds.game);
}

}  // namespace
