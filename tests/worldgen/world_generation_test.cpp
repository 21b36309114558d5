/*
 * Tests world generation in two parts: the rules on small biomes written by the fixture, then the
 * shipped Wilds as players meet them. Worlds are compared through fingerprints, so that one number
 * tells whether a seed, a reload or another peer gives the same result. Fingerprints and the other
 * lookups read the device in use. The Wilds tests host a whole world for a given seed and then
 * check its ids, its starting area, what is kept across saves, and how its lakes, boulders and
 * trees behave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/spawn_data.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/the_game.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "player/survival/player_character_attribute.h"
#include "support/hud.h"
#include "support/wilds.h"
#include "world/building/construction.h"
#include "world/objects/item.h"
#include "world/objects/spawnable.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_generator.h"
#include "worldgen/world_gen_tool.h"

namespace Thistlewake::WorldGen {
namespace {

using engine::Scene;
using engine::SceneObject;
using engine::Search;
using engine::Vec3;
using Tarnwire::SNetworkObject;

/// Sums up what an area holds: its biome, and the kinds, first places and ids of its objects.
std::uint64_t Fingerprint(const BiomeArea& area) {
    // Everything goes into one text in a fixed order, so a changed order changes the result too.
    // The format {:a} writes floats in hexadecimal without rounding, so even the last bit of a
    // position counts.
    std::string text = area.data->id;
    for (const BiomeArea::Scattered& item : area.spawned_items) {
        text +=
            engine::Format("|{} {:a} {:a}", item.object->name, item.position.x, item.position.z);
    }
    for (const auto* id : area.Object().FindAllInChildren<UniqueID>(Search::All)) {
        text += id->unique_id;
    }
    for (const auto* object : area.Object().FindAllInChildren<SNetworkObject>(Search::All)) {
        text += std::to_string(object->NetworkId());
    }
    return engine::StableHash(text);
}

std::uint64_t WorldFingerprint() {
    // Multiplying by 31 makes the order of the zones matter: a then b gives 31a + b, not 31b + a.
    // Overflow simply wraps, as the type is unsigned.
    std::uint64_t sum = 0;
    for (const BiomeZone* zone : WorldGenerator::Get()->Zones())
        sum = sum * 31 + Fingerprint(*zone);
    return sum;
}

// The rules, on content of the tests' own

class Generation : public testing::Test {
protected:
    Generation() {
        game.WriteAsset("templates/post",
                        R"({"components": {"SNetworkObject": {}, "UniqueID": {}}})");
        game.WriteAsset("groups/posts", R"({"density": 10, "variance": 100, "random_rotation": true,
            "random_scale": 0.2, "spawns": [["templates/post", 1]]})");
        game.WriteAsset("biomes/field", R"({"starting_zone": true, "spawns": ["groups/posts"]})");
        game.WriteAsset("biomes/pond", R"({"probability": 5, "is_water": true})");
    }

    std::string SmallWorld(std::string_view biomes = R"(["biomes/pond", "biomes/field"])") {
        // Doubled braces are literal ones for Format; the single pair after "biomes" takes the
        // argument.
        return game.Stage(engine::Format(R"({{"Ground": null, "Generator": {{"components": {{
            "WorldGenerator": {{"mode": "Runtime", "map_size": 40, "nb_zones": 12, "biomes": {}}}
        }}}}}})",
                                         biomes));
    }

    /// A zone of 40 by 25 m that has scattered one group of this template.
    BiomeZone& Scatter(std::string_view numbers, std::string_view components = "{}") {
        // A fresh path for each call, so that a zone cannot pick up the biome that an earlier call
        // wrote.
        const std::string path = engine::Format("biomes/trial{}", ++trials);
        game.WriteAsset(
            path, engine::Format(R"({{"spawns": [{{{}, "spawns": [[{{"components": {}}}]]}}]}})",
                                 numbers, components));
        auto& zone = engine::NewObject("zone").Add<BiomeZone>();
        zone.SetBiome(engine::Load<BiomeData>(path));
        // The corners go round the rectangle in order, since together they form the zone's border.
        // Terrain is generated before the objects that stand on it.
        for (const Vec3 corner : {Vec3{}, Vec3{0, 0, 25}, Vec3{40, 0, 25}, Vec3{40, 0, 0}}) {
            SceneObject& point = engine::NewObject("edge");
            point.SetPosition(corner);
            zone.AddPoint(point);
        }
        zone.GenerateTerrain();
        zone.GenerateBiomeObjects();
        return zone;
    }

    test::Game game;
    int trials = 0;
};

TEST_F(Generation, AGroupKeepsToItsCountItsSpacingAndItsSideOfTheEdge) {
    game.Add();
    EXPECT_EQ(Scatter(R"("density": 100, "variance": 100)").spawned_items.size(), 101u);
    // Even a density of 0 leaves one object, which the floor test below relies on.
    EXPECT_EQ(Scatter(R"("density": 0)").spawned_items.size(), 1u);

    // `apart` is the least distance between two objects, and the other two bound the distance to
    // the border. In a zone 25 m deep no point is more than 12.5 m from an edge, so 13 sets no
    // limit; only the NearEdge case has a real one.
    const struct {
        const char* footprint;
        float apart, nearest_edge, farthest_edge;
    } cases[] = {
        {R"("size": 0.1, "size_group": 0.1)", 2, 0.1f, 13},  // (150 - 50) / 50
        {R"("size": 2)", 4, 2, 13},
        {R"("size_group": 3)", 6, 1, 13},
        {R"("type": "AvoidEdge", "edge_dist": 8)", 2, 8, 13},
        {R"("type": "NearEdge", "edge_dist": 3)", 2, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footprint);
        const auto& items = Scatter(R"("density": 50)",
                                    engine::Format(R"({{"WorldGenObject": {{{}}}}})", c.footprint))
                                .spawned_items;
        EXPECT_GT(items.size(), 10u);
        for (const auto& item : items) {
            const Vec3 at = item.object->Position();
            // The distance to the closest of the four sides: (10, 0, 20) gives the least of 10,
            // 20, 30 and 5, which is 5.
            const float to_edge = std::min({at.x, at.z, 40 - at.x, 25 - at.z});
            ASSERT_GE(to_edge, c.nearest_edge);
            ASSERT_LE(to_edge, c.farthest_edge);
            const auto is_close = [&](auto& other) {
                return Distance(at, other.position) < c.apart;
            };
            // An object is at distance 0 from itself and so counts once; a second hit would be a
            // neighbour that stands too close.
            ASSERT_EQ(std::ranges::count_if(items, is_close), 1);
        }
    }
}

TEST_F(Generation, AFloorIsAClosedPrismThatFacesOutward) {
    game.Add();
    BiomeZone& zone = Scatter(R"("density": 0)");
    const engine::Mesh& mesh = *zone.floor->Require<engine::MeshRenderer>().GetMesh();
    ASSERT_EQ(mesh.TriangleCount(), 16);
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const auto corner = [&](int k) { return mesh.vertices[mesh.triangles[i + k]]; };
        // The order of a triangle's corners decides which way it faces. The front must point away
        // from the middle of the mesh, and the stored normal must agree with it to within about 8
        // degrees.
        const Vec3 front = Cross(corner(1) - corner(0), corner(2) - corner(0)).Normalized();
        EXPECT_GT(Dot(front, corner(0) - mesh.bounds.Center()), 0);
        EXPECT_GT(Dot(front, mesh.normals[mesh.triangles[i]]), 0.99f);
    }

    const SceneObject* floor = zone.floor;
    // With objects present, generating the terrain again must keep the same floor. Clearing the
    // objects then leaves the terrain in place.
    zone.GenerateTerrain();
    EXPECT_EQ(zone.floor, floor) << "there are objects on it";
    zone.ClearBiomeObjects();
    EXPECT_TRUE(zone.IsTerrainGenerated() && !zone.AreObjectsGenerated());
}

// If this number changes, so has every saved world. It holds for every build and compiler.
TEST_F(Generation, ASeedGivesTheWorldThatItAlwaysGave) {
    game.Host(SmallWorld());
    WorldGenerator& generator = *WorldGenerator::Get();
    EXPECT_TRUE(SaveData::Get()->IsWorldGenerated());
    EXPECT_FALSE(TheGame::Get()->IsPaused());

    // A copy of the shared generator. If world generation drew from the shared one, the next
    // numbers of the two would differ below.
    engine::Random undisturbed = engine::Rng();
    generator.GenerateRandomWorld(12345);
    EXPECT_EQ(WorldFingerprint(), 6453648471124791345u);
    EXPECT_EQ(engine::Rng().Next(), undisturbed.Next());
    EXPECT_EQ(SaveData::Get()->world_seed, 12345);
    // The map asks for 12 zones; had the world made while hosting stayed behind, there would be
    // more.
    EXPECT_EQ(Scene::Current().FindAll<BiomeZone>().size(), 12u) << "the first world is gone";

    // Counts a point once for each zone that uses it. Separate points for every zone would make
    // this sum equal to the generator's own count, not over twice as large.
    std::size_t corners = 0;
    for (const BiomeZone* zone : generator.Zones()) corners += zone->Points().size();
    EXPECT_LT(generator.Points().size() * 2, corners) << "neighbours share their points";
    // The field is the one biome marked as a starting zone, so it has to lie at the origin
    // whatever the seed.
    for (int seed = 1; seed <= 10; ++seed) {
        generator.GenerateRandomWorld(seed);
        EXPECT_EQ(test::ZoneAt({})->Object().name, "field") << seed;
    }
}

TEST_F(Generation, AWorldWithoutBiomesIsAnError) {
    test::Device& host = game.Add();

    // Hosting is started and stepped by hand, as this world never gets its zones. The fault has to
    // be logged, and the game must not be left paused waiting for them.
    game.StartHosting(host, SmallWorld("[]"));
    game.Step(3);
    EXPECT_TRUE(host.log->Contains("biomes: expected at least one"));
    EXPECT_FALSE(WorldGenerator::Get()->AreZonesGenerated());
    EXPECT_FALSE(TheGame::Get()->IsPaused());
}

TEST_F(Generation, AHandBuiltAreaIsAlikeForAGuestWhoCameBeforeThereWasASeed) {
    const std::string orchard = game.Stage(R"({"Orchard": {"position": [60, 0, 0], "components": {
        "BoxCollider": {"size": [60, 4, 60], "is_trigger": true},
        "BiomeGenerator": {"mode": "Runtime", "data": "biomes/field", "zone": ".", "seed": 5}}}})");
    test::Device& host = game.Host();
    // The guest has to join before the host changes scene, so that it is already there when the
    // area is generated and builds its own copy.
    test::Device& guest = game.Join();
    host([&] { TheGame::GoToScene(orchard, ""); });
    game.WaitUntilReady();

    const auto fingerprint = [] { return Fingerprint(*Scene::Current().Find<BiomeGenerator>()); };
    const std::uint64_t first = host(fingerprint);
    EXPECT_EQ(guest(fingerprint), first);
    game.SaveAndReload();
    EXPECT_EQ(fingerprint(), first);

    const BiomeGenerator& area = *Scene::Current().Find<BiomeGenerator>();
    EXPECT_FALSE(area.zone->IsEnabled());
    EXPECT_GT(area.spawned_items.size(), 20u);
    // The box is 60 m wide around x = 60 and so reaches from 30 to 90, but objects may stand only
    // in the half up to 60.
    for (const auto& item : area.spawned_items) EXPECT_LE(item.position.x, 60) << "off the ground";
}

// The shipped world

/// The nearest of a kind that stands in the world of the device in use.
Spawnable& Nearest(std::string_view id, Vec3 to) {
    // Taking the minimum of an empty range is undefined, so at least one of the kind must stand in
    // the world.
    return *std::ranges::min(Spawnable::GetAllOf(SpawnData::Get(id)), {},
                             [&](Spawnable* s) { return Distance(s->Position(), to); });
}

// Measured from the origin along the path, not in a straight line: corners (0, 0, 0), (3, 0, 0)
// and (3, 0, 4) give 3 + 4 = 7. A path that stops short of the goal does not count.
bool IsShortWalk(Vec3 to, float limit) {
    const engine::NavPath path = engine::FindPath({}, to);
    float length = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        length += Distance(path.corners[i - 1], path.corners[i]);
    }
    return path.IsComplete() && length < limit;
}

void ExpectNoIdTwice() {
    std::set<std::uint64_t> network_ids;
    for (const SNetworkObject& object : SNetworkObject::GetAll()) {
        ASSERT_TRUE(network_ids.insert(object.NetworkId()).second);
    }
    const auto ids = Scene::Current().FindObject("World")->FindAllInChildren<UniqueID>(Search::All);
    EXPECT_GT(ids.size(), 3000u);
    // An id leads to one object, so if two shared it, one of them would not get itself back. The
    // count above keeps this loop from passing on a nearly empty world.
    for (const UniqueID* id : ids) ASSERT_EQ(UniqueID::GetByID(id->unique_id), &id->Object());
}

void ExpectAGoodStart() {
    // Looks in twelve directions, 30 degrees apart, at points 12 m from the origin.
    for (float angle = 0; angle < 360; angle += 30) {
        EXPECT_EQ(test::ZoneAt(engine::Quat::Yaw(angle) * Vec3{0, 0, 12})->data->id, "meadow");
    }
    for (const auto* near : engine::OverlapSphere({0, 1, 0}, 2.3f, engine::LayerMask::Of(0),
                                                  engine::Triggers::Ignore)) {
        EXPECT_FALSE(near->Object().is_static) << near->Object().name << " is in the way";
    }
    // An axe and a pickaxe.
    for (const auto& [id, needed] : {std::pair("stick", 4), std::pair("flint", 3)}) {
        // The straight distance is tested first and spares a path search for items that are too
        // far away in any case.
        const auto is_near = [](const Item* item) {
            return item->Position().Length() < 20 && IsShortWalk(item->Position(), 20);
        };
        EXPECT_GE(std::ranges::count_if(Item::GetAllOf(ItemData::Get(id)), is_near), needed) << id;
    }
    EXPECT_TRUE(Scene::Current().FindObject("Camp")->FindChild("BerryBush"));
    const auto is_near_lake = [](const BiomeZone* zone) {
        return zone->data->is_water && WorldGenTool::GetPolygonDist({}, zone->Border()) < 45;
    };
    EXPECT_TRUE(std::ranges::any_of(WorldGenerator::Get()->Zones(), is_near_lake));
}

TEST(Wilds, TwentyWorldsRepeatNoIdAndStartWell) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        test::Game game;
        // Spreads the seeds over both signs: seed 1 becomes -895271 and seed 20 becomes 1094580.
        test::HostWilds(game, seed * 104'729 - 1'000'000);
        ExpectNoIdTwice();
        ExpectAGoodStart();
    }
}

TEST(Wilds, EveryPeerAndLoadHasTheSameWorldLessTheTreeThatAGuestFelled) {
    test::Game game(test::kBadLink);
    test::Device& host = test::HostWilds(game, 12345);
    const std::uint64_t world = WorldFingerprint();
    test::Player guest(game, game.Join("bram"));
    EXPECT_EQ(WorldFingerprint(), world);
    game.SaveAndReload();
    EXPECT_EQ(WorldFingerprint(), world);

    guest.Equip("axe");
    guest.device.Use();
    const Spawnable& tree = Nearest("pine", test::LargestZone("forest").FindZoneCenter());
    // The id and the place are copied while the tree stands, because `tree` must not be used once
    // it has been felled.
    const std::string uid = tree.GetUID();
    const Vec3 place = tree.Position();
    const auto stands = [&] { return UniqueID::HasID(uid); };
    guest.PlaceAt(test::FindFreeSpot(place + Vec3::Back() * 2));
    game.Run(3);
    guest.TapOn(place.WithY(1.5f));
    EXPECT_TRUE(game.RunUntil([&] { return !host(stands) && !guest.device(stands); }, 30));

    guest.PlaceAt({});  // so that it is out of everybody's range
    // A peer who joins after the felling must not get the tree back, and neither may anyone after
    // a reload.
    game.Join();
    game.Run(1);
    EXPECT_FALSE(stands());
    game.SaveAndReload();
    game.Run(1);
    for (const auto& device : game.All()) EXPECT_FALSE((*device)(stands)) << device->name;
}

TEST(Wilds, WhatIsBuiltOverThreeLoadsIsAllThereOnTheFourth) {
    test::Game game;
    test::HostWilds(game, 12345);
    // Each wall is followed by a save and reload, so the first goes through three of them. All
    // three lie within 4 m of the middle one; a total of 3 means that none was lost or doubled.
    for (float x : {-3, 0, 3}) {
        Construction::Create(ConstructionData::Get("wall"), {x, 0, -5}, {});
        game.SaveAndReload();
    }
    EXPECT_EQ(Construction::CountInRange(ConstructionData::Get("wall"), {0, 0, -5}, 4), 3);
}

TEST(Wilds, ALakeIsDrunkFromAndSwumInAndTheSeaIsNot) {
    test::Game game;
    test::HostWilds(game, 7);
    test::HudUser user(game, game.Join("bram"));
    test::Player& me = user.player;
    const test::Shore shore = test::FindShore();
    const auto walk = [&](Vec3 way, auto has_arrived) {
        // Holds the key for the stronger axis: a way of (0.9, 0, 0.3) gives D. The key is released
        // even if the goal is not reached in time.
        const engine::Key key = std::abs(way.x) > std::abs(way.z)
                                    ? (way.x > 0 ? engine::Key::D : engine::Key::A)
                                    : (way.z > 0 ? engine::Key::W : engine::Key::S);
        me.KeyDown(key);
        const bool arrived = game.RunUntil(has_arrived, 5);
        me.KeyUp(key);
        return arrived;
    };
    // Metres from the shoreline, positive over the water and negative on land.
    const auto offshore = [&] { return Dot(me->Position() - shore.position, shore.offshore); };

    me.PlaceAt(test::FindFreeSpot(shore.position - shore.offshore));
    me.CopyOnServer().Attributes().SetAttribute(AttributeType::Thirst, 20);
    game.Run(3);
    user.TouchWorld(shore.position + shore.offshore * 1.5f);
    ASSERT_TRUE(game.RunUntil([&] { return user.Sees("Drink"); }));
    user.Settle();
    user.Touch("Drink");
    game.Run(2);
    EXPECT_GT(me.CopyOnServer().Attributes().GetAttributeValue(AttributeType::Thirst), 50);

    ASSERT_TRUE(walk(shore.offshore, [&] { return offshore() > 3; }));
    EXPECT_TRUE(me->IsSwimming());
    ASSERT_TRUE(walk(-shore.offshore, [&] { return offshore() < -0.7f; }));
    EXPECT_FALSE(me->IsSwimming());

    // The map ends at this coordinate, and the guest starts 1 m inside. Walking on must not take
    // it past the edge, nor may it sink or climb there.
    const float edge = WorldGenerator::Get()->map_size;
    me.PlaceAt({20, 0, edge - 1});
    EXPECT_FALSE(walk(Vec3::Forward(), [&] { return me->Position().z > edge; }));
    EXPECT_NEAR(me->Position().y, 0, 0.1);
}

TEST(Wilds, ATapLeadsRoundACragAndATreeInFrontTurnsSeeThrough) {
    test::Game game;
    test::HudUser user(game, test::HostWilds(game, 7));
    test::Player& me = user.player;

    const Vec3 boulder = Nearest("boulder", {}).Position();
    me.PlaceAt(test::FindFreeSpot(boulder + Vec3::Left() * 3));
    const Vec3 goal = test::FindFreeSpot(boulder + Vec3::Right() * 3.5f);
    // Makes sure that something blocks the straight line at a height of 0.5 m; otherwise an
    // arrival would not show that the walk led round the boulder.
    ASSERT_TRUE(engine::Raycast({me->Position().WithY(0.5f), goal - me->Position()}, 5,
                                engine::LayerMask::Of(0), engine::Triggers::Ignore));
    user.TouchWorld(goal);
    EXPECT_TRUE(game.RunUntil([&] { return Distance(me->Position(), goal) < 0.5f; }, 5));

    const Spawnable& oak = Nearest("oak", {});
    // At +3 the oak stands between the camera and the player and has to turn see-through; at -3
    // the player is in front of it and it must be solid again.
    for (const float behind : {3, -3}) {
        me.PlaceAt(oak.Position() + Vec3::Forward() * behind);
        game.Run(1.5);
        EXPECT_EQ(oak.Require<engine::MeshRenderer>().GetMaterial().IsBlended(), behind > 0);
    }
}

}  // namespace
}  // namespace Thistlewake::WorldGen
