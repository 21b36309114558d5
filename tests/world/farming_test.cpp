/*
 * Plays farming on a server and a client and checks that both see the same plants, soil and
 * weather. Tests start a scene, prepare it by a player's touches or by direct calls on the server,
 * and let time pass before they read the result from one or both peers. Calls such as
 * Plant::GetAll() name no device, so Use() or a call through a device has to select one first.
 * After a change on the server the game must run before the client is asked.
 */
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/scene/scene.h"
#include "support/homestead.h"
#include "world/effects/camera_fx.h"
#include "world/environment/weather.h"
#include "world/farming/plant.h"
#include "world/farming/soil.h"

namespace Thistlewake {
namespace {

constexpr engine::Vec3 kPlot{2, 0, 2};
constexpr engine::Vec3 kCrop{2, 0.4f, 2};
constexpr char kWeather[] = R"({"Weather": "templates/managers/weather"})";

class FarmingTest : public test::HomesteadTest {
protected:
    FarmingTest() : HomesteadTest(test::kBadLink) {}

    void Sow(std::string_view crop, Vec3 place, int stage = 0) {
        Build("soil", place);
        (*server)([&] { Plant::Create(PlantData::Get(crop), place, stage); });
        game.Run(2);
    }
    /// On both peers.
    void ExpectStage(int stage) {
        for (test::Device* device : {server, client}) {
            EXPECT_EQ(The<Plant>(*device).growth_stage, stage);
            // Exactly one plant may exist on either peer, so this check does not suit a test that
            // sows two.
            EXPECT_EQ(Plant::GetAll().Count(), 1);
        }
    }
    void SetWeather(const std::string& id) {
        server->Use();
        WeatherSystem::Get()->ChangeWeather(WeatherSystem::Get()->GetWeather(id));
        game.Run(2);
    }
};

TEST_F(FarmingTest, HoesSowsWatersAndHarvestsACarrot) {
    Start();
    me->player.Equip("hoe");
    Use(kPlot);
    ASSERT_LT(Distance(The<Soil>(*server).Position(), kPlot), 0.01);

    me->player.Equip("watering_can");
    me->player.Give("seed_carrot", 2);
    me->Settle();
    me->LongPress(Pocket("seed_carrot"));
    me->Touch("Sow");
    Use({-2, 0, 2});
    EXPECT_EQ(Carried("seed_carrot"), 2) << "nothing grows in grass";
    Use(kPlot);
    EXPECT_EQ(Carried("seed_carrot"), 1);
    // 3.5 hours on dry soil leave the carrot at stage 0; the same 3.5 hours after watering take it
    // to stage 1.
    PassHours(3.5f);
    ExpectStage(0);

    Use(kCrop);
    EXPECT_TRUE(The<Soil>(*server).IsWatered());
    // The 3.5 hours are split by a reload, 2 before it and 1.5 after. Stage 1 is reached only if
    // the time before the reload still counts, since 2 hours alone were not enough.
    PassHours(2);
    Reload();
    ExpectStage(0);
    PassHours(1.5f);
    ExpectStage(1);
    game.Run(10);
    EXPECT_FALSE(The<Soil>(*client).IsWatered()) << "growing uses the water up";

    Use(kCrop);
    PassHours(4.5f);
    ExpectStage(2);
    ASSERT_TRUE(The<Plant>(*client).HasFruit());
    Use(kCrop);
    EXPECT_EQ(Carried("carrot"), 1);
    EXPECT_EQ(Lying("carrot"), 2);
    EXPECT_GE(Lying("seed_carrot"), 1);
    EXPECT_TRUE(Plant::GetAll().empty());
    EXPECT_TRUE(SaveData::Get()->sowed_plants.empty());
}

TEST_F(FarmingTest, TheHoeClearsBareSoilButNotSownSoil) {
    Start();
    Sow("wheat_plant", {0, 0, 1});
    Build("soil", {1, 0, 0});
    me->player.Equip("hoe");
    // Both patches get the same gesture, so what differs is the crop on the first.
    for (const Vec3 patch : {Vec3{0, 0, 1}, Vec3{1, 0, 0}}) {
        me->player->FaceTorward(patch);
        game.Run(1);
        me->LongPress("Equipment/Hand");
        me->Touch("Hoe");
        game.Run(2);
    }
    EXPECT_EQ(The<Soil>(*server).Position(), (Vec3{0, 0, 1}));
    EXPECT_EQ(Soil::GetAll().Count(), 1);
}

TEST_F(FarmingTest, ARipePlantThatIsDugUpDropsItsFruit) {
    Start();
    Sow("pumpkin_plant", {0, 0, 1}, 2);
    The<Plant>(*server).GrowFruit();
    me->player.Equip("shovel");
    me->Settle();
    me->LongPress("Equipment/Hand");
    me->Touch("Dig");
    game.Run(3);
    EXPECT_EQ(Lying("pumpkin"), 1);
    EXPECT_TRUE(Plant::GetAll().empty());
}

TEST_F(FarmingTest, ASprinklerWatersWhatIsStrictlyInRangeAndRainWatersAll) {
    Start(kWeather);
    SetWeather("clear");
    // The plants stand 2 and 3 away from the sprinkler. One wet plant out of two puts its limit
    // above 2 and no higher than 3.
    Sow("wheat_plant", {2, 0, 2});
    Sow("wheat_plant", {1, 0, 2});
    Build("sprinkler", {4, 0, 2});
    const auto count_wet = [](test::Device* device) {
        device->Use();
        return Plant::GetAll().Count(std::mem_fn(&Plant::HasWater));
    };
    Reload();
    EXPECT_EQ(count_wet(server), 1);
    EXPECT_EQ(count_wet(client), 1);

    SetWeather("rain");
    EXPECT_EQ(count_wet(server), 2);
    EXPECT_EQ(count_wet(client), 2);
    Reload();
    EXPECT_TRUE((*client)([] { return TheGame::Get()->IsWeather(WeatherEffect::Rain); }));
}

TEST_F(FarmingTest, EveryPeerHasTheHostsWeatherDayAfterDay) {
    Start(kWeather);
    const auto is_raining = [] { return TheGame::Get()->IsWeather(WeatherEffect::Rain); };
    int rainy_days = 0;
    for (int day = 0; day < 20; ++day) {
        (*server)([] { ++SaveData::Get()->day; });
        game.Run(3);
        ASSERT_EQ((*client)(is_raining), (*server)(is_raining)) << "day " << day;
        rainy_days += (*server)(is_raining) ? 1 : 0;
    }
    // Peers that never had rain would agree as well, so 1 to 11 wet days out of 20 are required.
    EXPECT_GT(rainy_days, 0);
    EXPECT_LT(rainy_days, 12);
}

TEST_F(FarmingTest, WeatherForShowChangesOnItsOwnClockAndWatersNothing) {
    Start(R"({"Sky": {"components": {"WeatherSystem1": {"defaultWeather": "data/weather/clear",
        "weathers": ["data/weather/rain"], "timeBetweenChanges": 0.005}}}})");
    const auto count_showers = [&] {
        server->Use();
        // A shower is a root object holding a CameraFX, so one left behind by an earlier draw
        // would be counted too.
        return std::ranges::count_if(engine::Scene::Current().Roots(), [](const auto& object) {
            return object->template Find<CameraFX>();
        });
    };
    Sow("wheat_plant", kPlot);
    EXPECT_EQ(count_showers(), 0);
    game.Run(40);
    EXPECT_EQ(count_showers(), 1) << "drawn twice, shown once";
    EXPECT_FALSE(The<Plant>(*server).HasWater());

    engine::Scene::Current().FindObject("Sky")->Require<WeatherSystem1>().SetWeather(nullptr);
    game.Run(0.1);
    EXPECT_EQ(count_showers(), 0);
}

// The oak is created without soil and is never watered; a change of day is enough to grow it.
TEST_F(FarmingTest, AnOakGrowsByDaysAndStartsAgainWhenCutBack) {
    Start();
    const auto next_day = [&] {
        (*server)([] { ++SaveData::Get()->day; });
        game.Run(3);
    };
    (*server)([] { Plant::Create(PlantData::Get("oak"), kPlot, 0); });
    next_day();
    ExpectStage(1);

    client->Use();
    The<Plant>(*client).GrowPlant();
    EXPECT_TRUE(The<Plant>(*client).Object().IsActive()) << "only the host grows a plant";
    Use(kCrop);
    ExpectStage(0);
    EXPECT_EQ(Lying("stick"), 3);

    next_day();
    next_day();
    Reload();
    ExpectStage(2);
}

TEST_F(FarmingTest, DaysRoundToEvenAndHoursMustBeExceeded) {
    Start();
    server->Use();
    SaveData::Get()->day = 2;
    // Start and span are added first, and a half is rounded to the even day: 1 + 1.5 = 2.5 becomes
    // 2, reached on day 2, while 2 + 1.5 = 3.5 becomes 4, not reached on day 3.
    EXPECT_TRUE(HasElapsed(TimeType::GameDays, 1, 1.5f));
    SaveData::Get()->day = 3;
    EXPECT_FALSE(HasElapsed(TimeType::GameDays, 2, 1.5f));
    SaveData::Get()->day_time = 10;
    // Days count from 1, so day 3 at 10 o'clock is hour 2 * 24 + 10 = 58, exactly 8 after hour 50.
    // Equal is not enough; 7.99 is exceeded.
    EXPECT_FALSE(HasElapsed(TimeType::GameHours, 50, 8));
    EXPECT_TRUE(HasElapsed(TimeType::GameHours, 50, 7.99f));
}

}  // namespace
}  // namespace Thistlewake
