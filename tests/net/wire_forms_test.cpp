/*
 * Pins the exact bytes that network records take on the wire, and checks that reading them back
 * restores the values or throws BufferError on malformed input. Written turns a record into bytes
 * and Read turns bytes into a record, while two local structs give the dictionary helpers a record
 * to sit in. The remaining tests cover payloads decoded on request, string hashes, random ids and
 * host lookup. The byte and hash literals are the agreed format, so a change of layout has to
 * change them too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "net/actions/network_action_kinds.h"
#include "net/client_records.h"
#include "net/network_tool.h"
#include "net/objects/s_network_transform_state.h"
#include "net/objects/spawn_records.h"
#include "support/device.h"

namespace Tarnwire {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::BufferError;
using engine::OrderedMap;

template <class T>
Bytes Written(const T& record) {
    engine::BufferWriter writer(0, kMsgSize);
    engine::WriteRecord(writer, record);
    // Copies the bytes out, because the writer that holds them ends with this function.
    return {writer.Data().begin(), writer.Data().end()};
}

// Decodes one record from the start of the bytes. Leftover bytes go unnoticed here, so a record's
// length is checked by comparing what Written gives.
template <class T>
T Read(const Bytes& bytes) {
    engine::BufferReader reader(bytes);
    return engine::ReadRecord<T>(reader);
}

struct Texts {
    OrderedMap<std::string, std::string> map;
    void NetworkSerialize(engine::BufferSerializer& wire) {
        NetworkTool::SerializeDictionary(wire, map);
    }
};

struct Mixed {
    OrderedMap<ServerType, float> by_enum;
    OrderedMap<int, std::shared_ptr<PlayerSpawnData>> records;
    OrderedMap<std::string, std::shared_ptr<ConnectionData>> objects;

    // The same function serves writing and reading, so the order of these calls is the order on
    // the wire.
    void NetworkSerialize(engine::BufferSerializer& wire) {
        NetworkTool::SerializeDictionaryEnum(wire, by_enum);
        NetworkTool::SerializeDictionaryNetObject(wire, records);
        NetworkTool::SerializeDictionaryObject(wire, objects);
    }
};

TEST(WireForms, RecordsHaveTheirLayouts) {
    // Text is a four-byte little-endian count followed by UTF-16 units: é is U+00E9, so count 1
    // and then E9 00.
    EXPECT_EQ(Written(NetworkActionStringData{"é"}), (Bytes{1, 0, 0, 0, 0xE9, 0}));
    EXPECT_EQ(Written(NetworkActionStringData{""}), (Bytes{0, 0, 0, 0}));
    // The count is of units, not characters: U+1D11E does not fit in 16 bits and becomes the pair
    // D834 DD1E, hence count 2 and four bytes of text.
    EXPECT_EQ(Written(PlayerSpawnData{-1, "𝄞"}),
              (Bytes{255, 255, 255, 255, 2, 0, 0, 0, 0x34, 0xD8, 0x1E, 0xDD}));
    EXPECT_EQ(Written(ConnectionData{"a", "", true}), (Bytes{1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(
        Written(NetworkActionHeader{0x0102, 3, 110, DeliveryMode::ReliableFragmentedSequenced}),
        (Bytes{2, 1, 0, 0, 0, 0, 0, 0, 3, 0, 110, 0, 4, 0}));
    EXPECT_EQ(Written(NetDespawnList{{{9, true}}}), (Bytes{1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Written(Texts{{{"a", "b"}}}),
              (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x61, 0, 1, 0, 0, 0, 0x62, 0}));

    NetSpawnData spawn;
    spawn.network_id = 1;
    spawn.prefab_id = 2;
    spawn.owner = 3;
    spawn.pos = {2, 0, 0};
    spawn.rot = {0, 0, 0, 2};
    spawn.extra = {7};
    // Three 8-byte ids fill 0 to 23, the position 24 to 35, the rotation 36 to 51, the count of
    // extra bytes 52 to 55, and the one extra byte is at 56. The float 2 is 0x40000000, so its one
    // non-zero byte comes last, at 27 for pos.x and at 51 for the rotation's last component.
    Bytes expected(57);
    for (const auto& [at, byte] :
         {std::pair{0, 1}, {8, 2}, {16, 3}, {27, 0x40}, {51, 0x40}, {52, 1}, {56, 7}})
        expected[at] = byte;
    EXPECT_EQ(Written(spawn), expected);

    SNetworkTransformState state;
    state.SentTime = 2;
    state.SetValues({1, 2, 3}, {}, {4, 5, 1});
    state.SetInLocalSpace(true);
    state.SetHas(TransformAxis::PositionY, true);
    state.SetHas(TransformAxis::ScaleZ, true);
    // The time is an 8-byte double. The three flags set above are bits 0, 2 and 9 of a two-byte
    // mask, and just the flagged axes follow as floats: 2 for the y position and 1 for the z
    // scale.
    EXPECT_EQ(Written(state),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0x40, 0b101, 0b10, 0, 0, 0, 0x40, 0, 0, 0x80, 0x3F}));
    const auto got = Read<SNetworkTransformState>(Written(state));
    // The x of 1 and the z of 3 were not flagged, so they were not sent and read as zero.
    EXPECT_EQ(got.Position(), (engine::Vec3{0, 2, 0}));
    EXPECT_TRUE(got.HasPositionY() && got.HasScaleZ());
    EXPECT_FALSE(got.HasPositionX() || got.HasRotAngleY() || got.HasScaleY());
}

TEST(WireForms, DictionariesComeBackAndMissingObjectsStayMissing) {
    Mixed sent;
    sent.by_enum[ServerType::PeerToPeer] = 0.5f;
    sent.records[4] = std::make_shared<PlayerSpawnData>(PlayerSpawnData{4, "Ann"});
    sent.objects["some"] = std::make_shared<ConnectionData>(ConnectionData{"Zoë", "ranger", true});
    sent.objects["none"] = nullptr;
    const auto got = Read<Mixed>(Written(sent));
    EXPECT_EQ(got.by_enum.Get(ServerType::PeerToPeer), 0.5f);
    EXPECT_EQ(got.records.Get(4)->username, "Ann");
    EXPECT_EQ(got.objects.Get("some")->username, "Zoë");
    // A null object must keep its key: an entry that was dropped is not the same as one that holds
    // nothing.
    EXPECT_TRUE(got.objects.Contains("none"));
    EXPECT_EQ(got.objects.Get("none"), nullptr);
}

TEST(WireForms, NoCountIsTrustedBeyondTheBytesBehindIt) {
    // A count of 0x7FFFFFFF, or 2147483647, with two bytes behind it.
    const Bytes huge{255, 255, 255, 127, 0, 0};
    EXPECT_THROW(Read<NetSpawnList>(huge), BufferError);
    EXPECT_THROW(Read<NetworkActionStringData>(huge), BufferError);
    EXPECT_THROW(Read<Texts>(huge), BufferError);
    // As a signed number these bytes are -1, which reads as an empty dictionary instead of
    // throwing.
    EXPECT_TRUE(Read<Texts>({255, 255, 255, 255}).map.empty());

    // A count of 2, then two entries of 8 zero bytes: an empty key and an empty value, so the
    // second key repeats the first.
    Bytes repeated_key(4 + 2 * 8);
    repeated_key[0] = 2;
    EXPECT_THROW(Read<Texts>(repeated_key), BufferError);
    EXPECT_THROW(Read<NetworkActionVectorData>(Written(NetworkActionVectorData{{0, INFINITY, 0}})),
                 BufferError);
}

TEST(WireForms, APayloadIsDecodedOnceAndOnlyAsItsOwnType) {
    const Bytes bytes = Written(PlayerSpawnData{1, "Ann"});
    engine::BufferReader reader(bytes);
    SerializedData received(reader);
    EXPECT_EQ(received.Get<PlayerSpawnData>().username, "Ann");
    // The first Get has already read the bytes, so the second must return the record that was
    // kept.
    EXPECT_EQ(received.Get<PlayerSpawnData>().username, "Ann");
    EXPECT_THROW(received.Get<ConnectionData>(), std::bad_cast);

    const auto record = std::make_shared<PlayerSpawnData>();
    EXPECT_EQ(SerializedData(record).GetShared<PlayerSpawnData>(), record);
}

TEST(NetworkTools, HashesAreTheSameEverywhere) {
    using namespace NetworkTool;
    EXPECT_EQ(Hash32(""), 371857150u);
    // The explicit length carries the zero character into the view. The hash stops there, so the
    // result is that of the empty string.
    EXPECT_EQ(Hash32(std::string_view("\0abc", 4)), 371857150u);
    EXPECT_EQ(Hash32("abc"), 1099313834u);
    // The low 16 bits of the 32-bit hash, here 12970.
    EXPECT_EQ(Hash16("abc"), 1099313834u & 0xFFFF);
    // The text is cut into é and ab, whose hashes become the high and the low 32 bits.
    EXPECT_EQ(Hash64("éab"), uint64_t{Hash32("é")} << 32 | Hash32("ab"));
}

TEST(NetworkTools, RandomIdsUseTheirWholeRangeAndAlphabet) {
    test::Devices devices;
    devices.Add();
    std::set<size_t> lengths;
    std::set<char> letters;
    // The upper length is exclusive, so 9 and 15 give six lengths. Some 5,700 characters from 500
    // ids make it all but impossible for a fair draw to miss one of 62.
    for (int i = 0; i < 500; ++i) {
        const std::string id = NetworkTool::GenerateRandomID(9, 15);
        lengths.insert(id.size());
        letters.insert(id.begin(), id.end());
    }
    EXPECT_THAT(lengths, testing::ElementsAre(9, 10, 11, 12, 13, 14));
    EXPECT_EQ(letters.size(), 62u);
    EXPECT_EQ(NetworkTool::GenerateRandomID(0, 1), "");
}

TEST(NetworkTools, HostsBecomeAddressesInTheirStandardForm) {
    EXPECT_EQ(NetworkTool::HostToIP("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(NetworkTool::HostToIP("0:0:0:0:0:0:0:1"), "::1");
    EXPECT_EQ(NetworkTool::HostToIP("localhost"), "127.0.0.1");
}

}  // namespace
}  // namespace Tarnwire
