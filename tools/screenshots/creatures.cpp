/*
 * Stages pictures of animals with the player among them. Each picture starts a game, calls SetOut
 * to fix the hour, the place and the zoom, then brings in its animals or its carriage and lets the
 * game run until the pose is right. Shoot comes last. The fight, the ride and the carriage first
 * assert what they are meant to show, and a failed ASSERT leaves the body before anything is
 * saved.
 */
#include "core/save/save_data.h"
#include "engine/scene/scene.h"
#include "picture.h"
#include "player/movement/player_character_ride.h"
#include "player/survival/player_character_combat.h"
#include "support/player.h"
#include "support/wilds.h"
#include "world/actions/s_action.h"
#include "world/creatures/animal_ride.h"
#include "world/creatures/character.h"
#include "world/creatures/pet.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

using engine::Quat;
using engine::Vec3;

// The heading is in degrees. Facing a point straight ahead of the new rotation keeps the
// character's own facing in step with its object's.
Character& Make(std::string_view kind, Vec3 position, float heading) {
    Character& made = *Character::Create(CharacterData::Get(kind), position);
    made.Object().SetRotation(Quat::Yaw(heading));
    made.FaceTorward(position + made.Object().Forward());
    return made;
}

/// Late in the morning, with the camera drawn in by that many steps.
void SetOut(test::Player& me, Vec3 position, float zoom) {
    me.device([] { SaveData::Get()->day_time = 11; });
    me.PlaceAt(position);
    test::PoseForPictures();
    // The pointer rests on the ground two units back from the player when the wheel turns, so
    // PlaceAt has to come first.
    me.MoveMouse(me.OnScreen(position + Vec3::Back() * 2));
    me.Scroll(zoom);
    me.game.Run(4);
}

PICTURE(creatures) {
    test::Game game;
    test::Player me(game, game.Host(game.Stage(R"({
        "Den": {"extends": "templates/nature/wolf_den", "position": [7.4, 0, 5], "rotation": 220},
        "Pine": {"extends": "templates/nature/pine", "position": [4.5, 0, 7]},
        "Birch": {"extends": "templates/nature/birch", "position": [-7.5, 0, 5]},
        "Trap": {"extends": "templates/constructions/trap", "position": [4.6, 0, -1.5]},
        "Trough": {"extends": "templates/constructions/trough", "position": [-5.2, 0, 0],
                   "rotation": 60, "components": {"ItemStack": {"item_start": 9}}}})")));
    SetOut(me, {}, 3.5f);
    me->FaceTorward(Vec3::Back());

    const struct {
        std::string_view kind;
        Vec3 position;
        float heading;
    } kPoses[] = {{"cow", {-4.2f, 0, 1.7f}, 240},    {"horse", {-1.9f, 0, 3.1f}, 125},
                  {"deer", {1.9f, 0, 3.2f}, 235},    {"wolf", {4.8f, 0, 2.3f}, 245},
                  {"boar", {3.2f, 0, 0.4f}, 235},    {"hen", {-3.2f, 0, -1.2f}, 140},
                  {"chick", {-2.3f, 0, -1.7f}, 230}, {"dog", {-1.2f, 0, -0.3f}, 125},
                  {"bird", {1.1f, 0, -1.8f}, 240},   {"rabbit", {2.7f, 0, -1.6f}, 120}};
    for (const auto& pose : kPoses) {
        // With its behaviour off an animal keeps the place and heading given here; otherwise it
        // could wander out of the pose in the second that follows.
        Make(pose.kind, pose.position, pose.heading).Require<CreatureBehaviour>().SetEnabled(false);
    }
    game.Run(1);
    test::Shoot(game);
}

PICTURE(fight) {
    test::Game game;
    test::Player me(game, test::HostWilds(game, 1));
    const Vec3 spot = test::FindFreeSpot(test::LargestZone("highland").Position());
    me.Equip("spear");
    me.Equip("fur_hat");
    SetOut(me, spot, 4);

    Make("dog", spot + Vec3{2.4f, 0, -2.4f}, 60).Require<Pet>().TamePet(me.Avatar());
    game.Run(2.5);
    Character& wolf = Make("wolf", spot + Vec3{3.5f, 0, 0.6f}, 270);
    game.Run(1.5);
    int blows = 0;
    // Subscribed before the tap, so that the first blow is counted.
    me->Combat().onAttackHit.Subscribe([&](AttackTarget&) { ++blows; });
    // The position is read only now because the wolf has had 1.5 seconds to move; 0.6 up aims at
    // its body and not at the ground.
    me.TapOn(wolf.Position() + Vec3::Up() * 0.6f);
    ASSERT_TRUE(game.RunUntil([&] { return blows == 1; }));
    game.Run(0.05);
    test::Shoot(game);
}

PICTURE(ride) {
    test::Game game;
    test::Player me(game, test::HostWilds(game, 1));
    me.Equip("straw_hat");
    SetOut(me, {-5, 0, -6}, 3.5f);
    Character& horse = Make("horse", {-4, 0, -6}, 90);
    me->Riding()->RideAnimal(horse.Find<AnimalRide>());
    game.Run(0.5);
    // The key is not released, so the horse is still under way in the extra frame that Shoot
    // draws.
    me.KeyDown(engine::Key::D);
    game.Run(0.92);
    ASSERT_TRUE(me->IsRiding() && me->IsMoving());
    test::Shoot(game);
}

PICTURE(carriage) {
    test::Game game;
    test::Player me(game, game.Host("Village"));
    // A negative zoom turns the wheel the other way and draws the camera out.
    SetOut(me, {2, 0, -7}, -3);
    auto& carriage = engine::Scene::Current().FindObject("Carriage")->Require<Selectable>();
    me->DoAction(&engine::Load<SAction>("data/actions/board"), &carriage);
    me->DoAction(&engine::Load<SAction>("data/actions/drive_carriage"), &carriage);
    game.Run(9.5);
    ASSERT_TRUE(me->IsRiding());
    test::Shoot(game);
}

}  // namespace
}  // namespace Thistlewake
