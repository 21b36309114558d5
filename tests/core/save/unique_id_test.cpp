/*
 * Checks how UniqueID names objects, keys their saved values and passes its uid to clients.
 * AddDevice loads the same quarry on another simulated device, which stands for a second run or a
 * second player. Static calls such as TheNetwork::Get then act on the device added last, so the
 * order of the steps in a test decides which side they concern.
 */
#include "core/save/unique_id.h"

#include <gmock/gmock.h>

#include "core/save/save_data.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "net/the_network.h"
#include "support/simulated_network.h"

namespace Thistlewake {
namespace {

using Tarnwire::TheNetwork;

class UniqueIDs : public testing::Test {
protected:
    test::Device& AddDevice() {
        test::Device& device = devices.Add();
        device.WriteAsset("templates/t_rock", R"({"components": {
            "UniqueID": {"uid_prefix": "rock_"}, "SNetworkObject": {}}})");
        device.WriteAsset("scenes/t_quarry", R"({"children": {
            "Network": {"components": {"TheNetwork": {}}},
            "Game": {"components": {"NetworkGame": {}}},
            "Left": "templates/t_rock",
            "Right": "templates/t_rock",
            "Named": {"extends": "templates/t_rock",
                      "components": {"UniqueID": {"unique_id": "boulder"}}}}})");
        engine::Scene::Current().Load("t_quarry");
        devices.Step();
        // Done on every device, so that a client also knows the prefab of a rock that the host
        // spawns.
        TheNetwork::Get()->RegisterPrefab(&Rock());
        return device;
    }

    static const engine::ObjectTemplate& Rock() {
        return engine::Load<engine::ObjectTemplate>("templates/t_rock");
    }
    // A rock made at run time has no uid until one is set or generated, unlike those placed in the
    // scene.
    static UniqueID& NewRock() { return engine::Instantiate(Rock()).Require<UniqueID>(); }
    static UniqueID& Placed(std::string_view name) {
        return engine::Scene::Current().FindObject(name)->Require<UniqueID>();
    }

    test::NetworkedDevices devices;
};

TEST_F(UniqueIDs, PlacedObjectsHaveTheSameNamesInEveryRun) {
    AddDevice();
    const std::string left = Placed("Left").unique_id;
    EXPECT_THAT(left, testing::StartsWith("rock_"));
    EXPECT_NE(Placed("Right").unique_id, left);
    EXPECT_EQ(UniqueID::GetByID("boulder"), &Placed("Named").Object());

    // A second device loading the same scene must arrive at the same generated uid, or values
    // saved under it would not be found again.
    AddDevice();
    ASSERT_EQ(UniqueID::GetByID(left), &Placed("Left").Object());
    Placed("Left").Object().Destroy();
    devices.Step();
    EXPECT_FALSE(UniqueID::HasID(left));
}

TEST_F(UniqueIDs, ValuesAreKeptInTheSaveUnderTheUid) {
    AddDevice();
    const auto world = SaveData::NewGame("world");
    UniqueID& rock = NewRock();
    rock.SetCustomInt("hp", 1);
    EXPECT_TRUE(world->unique_ids.empty()) << "it has no uid yet";

    rock.SetUID("old");
    rock.SetCustomInt("hp", 2);
    // Values are stored under uid, underscore and name. A new uid doesn't take the old values
    // along: "old_hp" keeps its 2, even when the values of the current uid are removed.
    rock.SetUID("new");
    rock.SetCustomInt("hp", 3);
    rock.SetCustomFloat("fire", 4);
    EXPECT_EQ(world->GetCustomInt("new_hp"), 3);
    EXPECT_FALSE(UniqueID::HasID("old"));

    rock.RemoveAllSubUIDs();
    EXPECT_FALSE(rock.HasCustomInt("hp") || rock.HasCustomFloat("fire"));
    EXPECT_EQ(world->GetCustomInt("old_hp"), 2);
}

TEST_F(UniqueIDs, GenerateAllLeavesNoTwoAlikeEvenWhenTheSeedRepeats) {
    AddDevice();
    const std::array rocks{&NewRock(), &NewRock(), &NewRock()};
    engine::Rng().Seed(3);
    rocks[0]->GenerateUID();
    // Gives the second rock a duplicate on purpose. Seeding again then makes the generator offer
    // that same uid once more, so GenerateAll has to notice both kinds of clash.
    const std::string first = rocks[1]->unique_id = rocks[0]->unique_id;

    engine::Rng().Seed(3);
    UniqueID::GenerateAll(rocks);

    EXPECT_EQ(rocks[0]->unique_id, first);
    EXPECT_NE(rocks[1]->unique_id, first);
    EXPECT_THAT(rocks[2]->unique_id, testing::MatchesRegex("rock_[A-Za-z0-9]{5,8}"));
    EXPECT_THAT(rocks[2]->unique_id, testing::Not(testing::AnyOf(first, rocks[1]->unique_id)));
}

TEST_F(UniqueIDs, AClientLearnsTheUidAndTheOriginWithTheSpawn) {
    AddDevice();
    TheNetwork::Get()->HostGame("host", 7700);
    ASSERT_TRUE(devices.RunUntil([] { return TheNetwork::Get()->IsReady(); }));
    UniqueID& made = NewRock();
    made.unique_id = "made";
    // The uid travels with the spawn message, so it has to be set before Spawn.
    made.NetObject()->SetExtraData(made.unique_id);
    made.NetObject()->Spawn();

    AddDevice();
    // Subscribed before joining so that the connection can't be missed; the world is requested
    // only once it exists.
    TheNetwork::Get()->onConnect.Subscribe(*TheNetwork::Get(),
                                           [] { TheNetwork::Get()->RequestWorld({}); });
    TheNetwork::Get()->JoinGame("guest", "127.0.0.1", 7700);
    ASSERT_TRUE(devices.RunUntil([] { return TheNetwork::Get()->IsReady(); }));
    devices.Run(2);

    // The scene places no object of this name, so it can only have come from the host. WasCreated
    // tells it from the placed boulder, which is spawned as well.
    ASSERT_TRUE(engine::Scene::Current().FindObject("t_rock"));
    EXPECT_EQ(Placed("t_rock").unique_id, "made");
    EXPECT_TRUE(Placed("t_rock").WasCreated());
    EXPECT_TRUE(Placed("Named").IsSpawned());
    EXPECT_EQ(Placed("Named").unique_id, "boulder");
    EXPECT_FALSE(Placed("Named").WasCreated());
}

}  // namespace
}  // namespace Thistlewake
