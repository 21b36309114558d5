/*
 * Checks how records turn into bytes and text and back. Text that is not Base64 throws, while
 * sound Base64 with the wrong content gives an empty result. Vectors and rotations written
 * directly are bare floats.
 */
#include "net/record_encoding.h"

#include <gmock/gmock.h>

#include "engine/assets/fields.h"
#include "net/vector_data.h"

namespace Tarnwire::NetworkTool {
namespace {

TEST(RecordEncoding, Base64IsTheStandardOne) {
    // The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, and so test both symbols
    // that are neither letter nor digit.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFB\xFF\xBF!", "+/+/IQ=="}};
    for (const auto& [plain, text] : cases) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(engine::ToBase64(bytes), text);
        EXPECT_EQ(engine::FromBase64(text), bytes);
    }
}

TEST(RecordEncoding, BadTextFailsTheReadButABadGraphIsOnlyAbsent) {
    const std::string text = SerializeS(Vector3Data(1, 2, 3));
    EXPECT_EQ(Deserialize<Vector3Data>(text)->ToString(), "[1, 2, 3]");
    EXPECT_FALSE(Deserialize<QuaternionData>(text));
    EXPECT_FALSE(Deserialize<Vector3Data>(""));
    EXPECT_FALSE(Deserialize<Vector3Data>("Zm9v"));
    // In turn: a length that is no multiple of four, a foreign symbol, too much padding, text
    // after the padding, and a byte outside ASCII.
    for (const char* bad : {"Zm9", "Zm*v", "Z===", "Zg==Zg==", "Zm9\xC3"}) {
        EXPECT_THROW(Deserialize<Vector3Data>(bad), engine::BufferError) << bad;
    }
}

struct Unencodable {
    static constexpr std::string_view kTypeName = "Test.Unencodable";
    engine::Color colour;
    void Describe(engine::Fields& fields) { fields("colour", colour); }
};

TEST(RecordEncoding, WhatCannotBeEncodedIsEmpty) {
    EXPECT_EQ(SerializeS(Unencodable{}), "");
    EXPECT_EQ(SerializeS(std::shared_ptr<Vector3Data>()), "");
}

TEST(RecordEncoding, VectorsAndRotationsTravelAsPlainFloats) {
    engine::BufferWriter writer(0, 64);
    engine::WriteRecord(writer, Vector3Data(engine::Vec3{1, 2, 3}));
    EXPECT_THAT(writer.Data(),
                testing::ElementsAre(0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40));

    engine::WriteRecord(writer, QuaternionData(engine::Quat{4, 5, 6, 7.5f}));
    // Skips the vector written before: three floats of four bytes.
    engine::BufferReader reader(writer.Data().subspan(12));
    const engine::Quat rotation = engine::ReadRecord<QuaternionData>(reader);
    EXPECT_EQ(QuaternionData(rotation).ToString(), "[4, 5, 6, 7.5]") << "never normalised";
    EXPECT_EQ(QuaternionData::Zero().w, 0);
}

}  // namespace
}  // namespace Tarnwire::NetworkTool
