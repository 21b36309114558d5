/*
 * Checks the serialized form of the save data and the wire form that carries the same records
 * between peers. Each sample is read, listed as text by walking its field descriptions, compared
 * with the text stored beside it and written back to the same bytes. Short, damaged or incomplete
 * saves go through Deserialize, whose result tests false when it refuses, and the worlds it
 * accepts pass FixData before their values are judged. The wire tests write a record to a buffer,
 * read it back and expect no byte to be left over.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "core/save/network_player_data.h"
#include "core/save/refresh_records.h"
#include "core/save/setting_data.h"
#include "engine/base/random.h"
#include "net/client_records.h"
#include "net/record_encoding.h"
#include "support/device.h"
#include "support/saves.h"

namespace Thistlewake {
namespace {

using namespace Tarnwire::NetworkTool;
using engine::FieldKind;
using engine::Format;
using Bytes = std::vector<uint8_t>;

std::string TextOf(void* value, const engine::FieldType& type) {
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<bool*>(value) ? "True" : "False";
        case FieldKind::UInt64: return Format("{}", *static_cast<uint64_t*>(value));
        case FieldKind::Float: return Format("{}", *static_cast<float*>(value));
        case FieldKind::String: return *static_cast<std::string*>(value);
        default: {
            // Kinds without a case of their own are read as an int. The bytes are copied, so an
            // enum is never accessed through an int pointer.
            int number;
            std::memcpy(&number, value, sizeof number);
            return Format("{}", number);
        }
    }
}

/// Lists a value in the form of the text beside each sample.
std::string Listing(const std::string& path, void* value, const engine::FieldType& type) {
    std::string lines;
    // The type is tested before the kind, so a date never reaches the branches below. Only one
    // moment is spelled out; any other becomes "another time" and fails the comparison.
    if (*type.id == typeid(engine::DateTime)) {
        const auto time = *static_cast<engine::DateTime*>(value);
        const bool as_sampled = time == engine::DateTime::FromLocal(2026, 3, 14, 15, 9, 26);
        lines = path + (as_sampled ? " = 2026-03-14T15:09:26 Local\n" : " = another time\n");
    } else if (type.kind == FieldKind::Shared) {
        // The pointer leaves no trace in the path, so one record held twice lists just like two
        // equal copies. Identity is left to SharedRecordsStayShared.
        lines = Listing(path, type.get(value), type.element());
    } else if (type.kind == FieldKind::Record) {
        ForEachField(value, type, [&](std::string_view name, void* member, const auto& field) {
            lines += Listing(Format("{}.{}", path, name), member, field);
        });
    } else if (type.kind == FieldKind::List) {
        for (size_t i = 0; i < type.size(value); ++i) {
            lines += Listing(Format("{}[{}]", path, i), type.at(value, i), type.element());
        }
    } else if (type.kind == FieldKind::Map) {
        // The line with the size makes an empty map visible, whereas an empty list leaves no line.
        lines = Format("{} has {}\n", path, type.size(value));
        type.for_each(value, [&](void* key, void* element) {
            std::string name = TextOf(key, type.key());
            // TextOf gives an enum key as a decimal number, which is turned back into an int here
            // to look up its name.
            if (type.key().enumerators) name = type.key().enumerators().NameOf(std::stoi(name));
            lines += Listing(Format("{}[{}]", path, name), element, type.element());
        });
    } else {
        const char* quote = type.kind == FieldKind::String ? "\"" : "";
        lines = Format("{} = {}{}{}\n", path, quote, TextOf(value, type), quote);
    }
    return lines;
}

// The ASSERT inside returns from this function only, so a sample that can't be read does not keep
// the calling test from checking the next one.
template <class Record>
void CheckSample(const std::string& name) {
    SCOPED_TRACE(name);
    const Bytes sample = ReadGraphSample(name);
    const Bytes listed = ReadGraphSample(name + ".txt");
    const auto record = Deserialize<Record>(sample);
    ASSERT_TRUE(record);
    // The listing finds what the byte comparison below can't: two fields of one type that are
    // swapped both on reading and on writing would still give the same bytes.
    EXPECT_EQ(
        Listing(engine::ShortName(typeid(Record)), record.get(), engine::FieldTypeOf<Record>()),
        std::string(listed.begin(), listed.end()));
    EXPECT_TRUE(Serialize(record) == sample) << "we write what the other serializer wrote";
}

TEST(SaveFormat, SamplesReadToTheirValuesAndAreWrittenBackByteForByte) {
    CheckSample<SaveData>("small.world");
    CheckSample<SettingData>("player.settings");
    CheckSample<NetworkPlayerData>("player-bundle.bin");
    CheckSample<Tarnwire::ConnectionData>("connection.bin");
    // Intact samples of another root type have to be refused, not read as a record full of
    // defaults.
    EXPECT_FALSE(Deserialize<Tarnwire::ConnectionData>(ReadGraphSample("small.world")));
    EXPECT_FALSE(Deserialize<SaveData>(ReadGraphSample("player-bundle.bin")));
}

TEST(SaveFormat, SharedRecordsStayShared) {
    const auto read = Deserialize<NetworkPlayerData>(ReadGraphSample("player-bundle.bin"));
    // The first pass looks at the record as read and the second at a copy that was written and
    // read again, so both directions have to keep the sharing.
    for (const auto& bundle : {read, Deserialize<NetworkPlayerData>(Serialize(read))}) {
        const auto& pockets = bundle->inventories.at(0);
        // Shared pointers compare by address: entries 0, 2 and 3 must be one object, and entry 1
        // another.
        EXPECT_THAT(bundle->inventories,
                    testing::ElementsAre(pockets, testing::Ne(pockets), pockets, pockets));
    }
}

TEST(SaveFormat, ALargeWorldSurvivesARoundTrip) {
    const auto world = MakeLargeWorld(3000);
    const auto copy = Deserialize<SaveData>(Serialize(world));
    ASSERT_TRUE(copy);
    const auto& type = engine::FieldTypeOf<SaveData>();
    // EXPECT_EQ would print both listings of the large world on a failure.
    EXPECT_TRUE(Listing("", copy.get(), type) == Listing("", world.get(), type));
}

/// A world as a version with fewer members, in another order, wrote it.
struct EarlySave {
    // The borrowed name lets the stream pass for a SaveData, which Deserialize requires of the
    // root record.
    static constexpr std::string_view kTypeName = SaveData::kTypeName;

    int day = 12;
    std::string scene = "Shore";
    float weather = 0.5f;
    RecordMap<InventoryData> inventories;

    void Describe(engine::Fields& fields) {
        fields("inventories", inventories);
        fields("weather", weather);
        fields("day", day);
        fields("scene", scene);
    }
};

TEST(SaveFormat, ASaveThatLacksMembersOrRecordsLoads) {
    EarlySave early;
    // Two kinds of gap: an inventory that is null, and a null stack inside an inventory that
    // exists. FixData must drop both, which leaves one inventory of the two, with no items.
    early.inventories["lost"] = nullptr;
    early.inventories["chest"] = std::make_shared<InventoryData>();
    early.inventories["chest"]->items[3] = nullptr;

    const auto world = Deserialize<SaveData>(Serialize(early));
    ASSERT_TRUE(world);
    world->FixData();

    EXPECT_EQ(world->day, 12);
    EXPECT_EQ(world->scene, "Shore");
    // Neither play_time nor dropped_items is among the four members written, so these show what an
    // absent member ends up as.
    EXPECT_EQ(world->play_time, 0);
    EXPECT_TRUE(world->dropped_items.empty());
    ASSERT_EQ(world->inventories.size(), 1u);
    EXPECT_TRUE(world->GetInventory("chest")->items.empty());
}

TEST(SaveFormat, WildNumbersAreResetAndTheirRecordsKept) {
    test::Devices devices;
    devices.Add();
    // The last number is finite, so a test for NaN and infinity alone would let it through.
    for (const float wild : {NAN, INFINITY, -1e30f}) {
        SCOPED_TRACE(wild);
        SaveData sent("wild");
        sent.day_time = sent.play_time = wild;
        sent.SetCustomFloat("fire", wild);
        // One wild component spoils the whole value: {1, wild, 3} comes back as [0, 0, 0], and the
        // rotation as [0, 0, 0, 1]. The rock has a sound position and rotation, which must survive
        // the reset of its scale.
        const auto wall =
            sent.AddConstruction("wall", "Shore", {1, wild, 3}, {wild, 0, 0, 1}, wild);
        const auto rock = sent.AddSpawnedObject("rock", "Shore", {4, 5, 6}, {0, 1, 0, 0}, wild);
        sent.GetInventory(InventoryType::Inventory, 0)->AddItemAt("axe", 0, 1, wild, "a");
        const auto sent_player = sent.GetPlayerCharacter(0);
        sent_player->position = {wild, 0, 0};
        sent_player->saved_pos = true;
        sent_player->attributes[AttributeType::Health] = wild;
        // The sound attribute beside the wild one shows that only the bad entry is removed, not
        // the whole map.
        sent_player->attributes[AttributeType::Hunger] = 40;
        sent_player->AddTimedBonus(BonusType::SpeedBoost, wild, 5);

        const auto world = Deserialize<SaveData>(Serialize(sent));
        world->FixData();

        // Each field has its own fallback: day_time goes to 0, while play_time, durability and
        // scale go to 1. Custom floats and attributes are removed instead.
        EXPECT_EQ(world->day_time, 0);
        EXPECT_EQ(world->play_time, 1);
        EXPECT_FALSE(world->HasCustomFloat("fire"));
        const auto built = world->GetConstructed(wall->uid);
        EXPECT_EQ(built->pos.ToString() + built->rot.ToString(), "[0, 0, 0][0, 0, 0, 1]");
        EXPECT_EQ(built->durability, 1);
        const auto spawned = world->GetSpawnedObject(rock->uid);
        EXPECT_EQ(spawned->pos.ToString() + spawned->rot.ToString(), "[4, 5, 6][0, 1, 0, 0]");
        EXPECT_EQ(spawned->scale, 1);
        EXPECT_EQ(world->GetInventory("player_0")->GetInventoryItem(0)->durability, 1);
        const auto player = world->GetPlayerCharacter(0);
        // With its position reset, the player must no longer count as having a saved one.
        EXPECT_FALSE(player->saved_pos);
        EXPECT_FALSE(player->HasAttribute(AttributeType::Health));
        EXPECT_EQ(player->GetAttributeValue(AttributeType::Hunger), 40);
        EXPECT_EQ(player->GetTotalTimedBonus(BonusType::SpeedBoost), 0);
    }
}

TEST(SaveFormat, ASaveCutShortAnywhereIsRefused) {
    const Bytes sample = ReadGraphSample("small.world");
    // Starts with the empty input and stops one byte short of the whole sample, which is valid.
    for (size_t length = 0; length < sample.size(); ++length) {
        ASSERT_FALSE(Deserialize<SaveData>(Bytes(sample.begin(), sample.begin() + length)))
            << length;
    }
}

// The format has no checksum, so a changed number or name is simply another world.
TEST(SaveFormat, AMutatedSaveIsRefusedOrIsFitToBeSavedAgain) {
    const Bytes sample = ReadGraphSample("small.world");
    // The fixed seed makes a failing round repeatable by its number.
    engine::Random random(5);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes = sample;
        // Range leaves out its upper bound, which the index below depends on, so one to four bytes
        // change.
        for (int changes = random.Range(1, 5); changes > 0; --changes) {
            uint8_t& byte = bytes[random.Range(0, static_cast<int>(bytes.size()))];
            byte = round % 2 ? random.Next() : random.Range(0, 18);  // the low ones are tags
        }
        const auto world = Deserialize<SaveData>(bytes);
        refused += !world;
        if (!world) continue;
        world->FixData();
        const Bytes saved = Serialize(world);
        // The sample is no measure here, since its content may have changed. Instead, saving must
        // settle: reading the repaired save and writing it again gives the same bytes.
        ASSERT_TRUE(Serialize(Deserialize<SaveData>(saved)) == saved) << round;
    }
    // Were hardly any of the 4000 rounds refused, the mutations would not be reaching the
    // structure and the test would prove little.
    EXPECT_GT(refused, 1000);
}

template <class Record>
Bytes OnTheWire(const Record& record) {
    engine::BufferWriter writer(0, 1 << 20);
    engine::WriteRecord(writer, record);
    return {writer.Data().begin(), writer.Data().end()};
}

template <class Record>
Record Received(const Record& sent) {
    const Bytes bytes = OnTheWire(sent);
    engine::BufferReader reader(bytes);
    Record record = engine::ReadRecord<Record>(reader);
    // Catches a field that is written but never read. An ASSERT could not stand here, because the
    // function returns a value.
    EXPECT_EQ(reader.Remaining(), 0u);
    return record;
}

TEST(SaveWire, HasItsFixedLayouts) {
    // Numbers are little-endian: 18.5f is 0x41940000, so its bytes are 0, 0, 0x94, 0x41.
    EXPECT_EQ(OnTheWire(RefreshGameTime{3, 18.5f}), (Bytes{3, 0, 0, 0, 0, 0, 0x94, 0x41}));
    // Four bytes of length, two for each character and four for the float: 4 + 12 + 4 = 20.
    EXPECT_EQ(OnTheWire(RefreshCustomFloat{"abcdef", 1}).size(), 20u);
    EXPECT_EQ(OnTheWire(RefreshPlayerAttributes{}).size(), 16u);
    EXPECT_EQ(OnTheWire(InventoryData(InventoryType::Bag, "b")),
              (Bytes{20, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 99, 0, 0, 0, 0, 0, 0, 0}));

    PlayerCharacterData player(2);
    player.gold = 9;
    player.saved_pos = true;
    // Parentheses give 57 zeros, where braces would give a single byte of 57. Only the three
    // values set above may differ from zero, so a field that moves is noticed.
    Bytes expected(57);
    expected[0] = 2;
    expected[12] = 9;
    expected[16] = 1;
    EXPECT_EQ(OnTheWire(player), expected);
}

TEST(SaveWire, CarriesEverythingButTheLocalFlags) {
    const Bytes sample = ReadGraphSample("small.world");
    const auto world = Deserialize<SaveData>(sample);
    // None of these four edits may show on the other side, the null stack included: what arrives
    // serializes to the bytes of the untouched sample.
    world->new_day = true;
    world->GetInventory("player_0")->limited_slot = true;
    world->GetPlayerCharacter(0)->UnlockID("furnace");
    world->GetInventory("player_0")->items[8] = nullptr;

    EXPECT_TRUE(Serialize(Received(*world)) == sample);
}

TEST(SaveWire, RefreshesReplaceTheMapsOfThePlayer) {
    PlayerCharacterData host(1);
    host.gold = 15;
    host.SetAttributeValue(AttributeType::Health, 70, 100);
    host.AddTimedBonus(BonusType::SpeedBoost, 0.5f, 2);
    host.GainXP("fishing", 30);
    PlayerCharacterData client(1);
    // The host has neither Thirst nor mining, so a merge would leave them behind and fail the
    // comparison. Gold and the timed bonus have to arrive with the two refreshes as well.
    client.SetAttributeValue(AttributeType::Thirst, 10, 100);
    client.GainXP("mining", 5);

    client.OverrideAttributes(Received(RefreshPlayerAttributes::Get(host)));
    client.OverrideLevels(Received(RefreshPlayerLevels::Get(host)));

    EXPECT_EQ(Serialize(client), Serialize(host));
}

}  // namespace
}  // namespace Thistlewake
