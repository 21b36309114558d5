/*
 * Builds test data for save code: reads sample graph files from the source tree, and fills a
 * SaveData with eight players and then with rounds of made-up records. One maker holds a reference
 * to the target world and a generator with a fixed seed. Ids, kinds, positions and rotations are
 * all drawn from that generator in turn, so the order of the calls decides what the world
 * contains.
 */
#include "support/saves.h"

#include "engine/base/random.h"
#include "engine/os/files.h"
#include "support/device.h"

namespace Thistlewake {
namespace {

class WorldMaker {
public:
    explicit WorldMaker(SaveData& target) : world(target) {}

    void AddPlayer(int id) {
        const auto player = world.GetPlayerCharacter(id);
        player->username = Uid();
        player->SetAttributeValue(AttributeType::Health, 80, 100);
        player->AddTimedBonus(BonusType::SpeedBoost, 0.25f, 4);
        player->GainXP("fishing", 30);
        player->AddCraftCount("axe");
        player->AddPet(Uid(), "dog");
    }

    /// One record in each map, and a chest with two stacks.
    static constexpr int kRecordsPerRound = 15;
    // The fifteen are seven Add calls, a spawn delay, three custom values, a removed object, a
    // chest and its two stacks. A line added here changes the constant too.
    void AddRound() {
        // Braces evaluate their values from left to right, so reordering the fields or these lines
        // changes the values drawn after them.
        Add(world.dropped_items, {Uid(), Kind(), scene, Position(), 3, 12.5f});
        Add(world.built_constructions, {Uid(), Kind(), scene, Position(), Rotation(), 40});
        Add(world.sowed_plants, {Uid(), Kind(), scene, Position(), Rotation(), 2});
        Add(world.trained_characters, {Uid(), Kind(), scene, Position(), Rotation()});
        Add(world.spawned_objects, {Kind(), Uid(), scene, Position(), Rotation(), 1});
        Add(world.scene_objects, {Uid(), scene, Position(), Rotation()});
        Add(world.world_regrowth, {Kind(), Uid(), scene, Position(), Rotation(), 512, 1, 48, 1});
        const SpawnDelayData delay{Uid(), Kind(), scene, Position(), Rotation(), 900};
        world.AddSpawnDelay(delay.id, delay.delayTime, std::make_shared<SpawnDelayData>(delay));
        world.SetCustomInt(Uid() + "_hp", 37);
        world.SetCustomFloat(Uid() + "_fire", 2.5f);
        world.OverrideCustomString(Uid() + "_item", "plank");
        world.RemoveObject(Uid());
        const auto chest = world.GetInventory(InventoryType::Storage, Uid());
        for (int slot = 0; slot < 2; ++slot) {
            const InventoryItemData stack{Kind(), 5, 10, Uid()};
            chest->SetInventoryItem(slot, std::make_shared<InventoryItemData>(stack));
        }
    }

private:
    template <class Record>
    static void Add(RecordMap<Record>& map, Record record) {
        // A repeated uid replaces the earlier record.
        map[record.uid] = std::make_shared<Record>(record);
    }

    std::string Uid() { return engine::Format("{:08x}", random.Next()); }
    std::string Kind() { return engine::Format("kind_{}", random.Range(0, 60)); }
    Vector3Data Position() { return random.InCircle(250); }
    QuaternionData Rotation() { return engine::Quat::Yaw(random.Range(0.f, 360.f)); }

    SaveData& world;
    const std::string scene = "Elsewhere";
    engine::Random random{1};
};

}  // namespace

std::vector<uint8_t> ReadGraphSample(std::string_view name) {
    const std::string folder = test::SourcePath("tests/assets/graphs");
    return engine::ReadFile(engine::JoinPath(folder, name)).value();
}

std::shared_ptr<SaveData> MakeLargeWorld(int record_count) {
    auto world = std::make_shared<SaveData>("large");
    WorldMaker maker(*world);
    for (int id = 0; id < 8; ++id) maker.AddPlayer(id);
    // Whole rounds only: 100 asked for gives 7 rounds, or 105 records. Zero gives none, and the
    // players are not counted.
    for (int made = 0; made < record_count; made += WorldMaker::kRecordsPerRound) maker.AddRound();
    return world;
}

}  // namespace Thistlewake
