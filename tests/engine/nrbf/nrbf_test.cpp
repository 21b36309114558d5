/*
 * Checks the encoder and decoder of the binary record format in two ways. Node graphs go through
 * Encode and back through Decode, which shows that values, order and sharing survive. Streams that
 * Encode would not write are spelled out record by record with Stream, whose Read appends the end
 * record and decodes the result as a Node. Decode answers with a record or an error text, and the
 * refusal tests look for a telling part of that text.
 */
#include "engine/nrbf/nrbf.h"

#include <gmock/gmock.h>

#include "engine/assets/fields.h"
#include "engine/nrbf/format.h"

namespace engine::nrbf {
namespace {

using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;
using enum RecordTag;

struct Node {
    static constexpr std::string_view kTypeName = "Test.Node";

    int number = 7;
    std::shared_ptr<Node> next;
    std::vector<std::shared_ptr<Node>> children;
    std::vector<std::string> texts;
    std::vector<double> weights;
    OrderedMap<int, std::string> names;

    void Describe(Fields& fields) {
        fields("number", number);
        fields("next", next);
        fields("children", children);
        fields("texts", texts);
        fields("weights", weights);
        fields("names", names);
    }
};

/// Spells a stream out by hand. Its root has the id 1.
class Stream {
public:
    // The header names 1 as the root's id and -1 as the header's, then gives version 1.0. Library
    // 2 is declared here because the class records refer to it.
    Stream() { (*this)(Header, 1, -1, 1, 0, Library, 2, "Test"); }

    template <class... Values>
    Stream& operator()(const Values&... values) {
        (Put(values), ...);
        return *this;
    }

    /// Opens a Node that has only one member, which may be any record.
    Stream& NodeWith(const char* member, int id = 1) {
        // The member has the type Object, so its value follows as a full record of its own; the
        // caller appends that next. The last 2 is the library's id.
        return (*this)(ClassWithMembersAndTypes, id, "Test.Node", 1, member, BinaryType::Object, 2);
    }

    Stream& Repeat(int times, const auto&... values) {
        while (times-- > 0) (*this)(values...);
        return *this;
    }

    // The end record goes onto a copy, so reading leaves the stream itself as it was.
    Decoded<Node> Read() const {
        Bytes whole = bytes;
        whole.push_back(static_cast<uint8_t>(MessageEnd));
        return Decode<Node>(whole);
    }

private:
    // Anything but text is copied as it lies in memory, so the argument's type decides its width:
    // 3 takes four bytes, uint8_t{2} one. Text gets a length prefix of seven bits a byte, lowest
    // first, with the high bit set on all but the last: 50,000 becomes 208, 134, 3.
    template <class T>
    void Put(const T& value) {
        if constexpr (std::is_convertible_v<T, std::string_view>) {
            const std::string_view text = value;
            size_t length = text.size();
            for (; length >= 128; length /= 128) bytes.push_back(length % 128 + 128);
            bytes.push_back(length);
            bytes.insert(bytes.end(), text.begin(), text.end());
        } else {
            const auto* first = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), first, first + sizeof value);
        }
    }

    Bytes bytes;
};

TEST(Nrbf, KeepsValuesOrderNullsAndSharing) {
    Node root;
    root.next = std::make_shared<Node>();
    root.next->number = -5;
    // The third child equals the first in content but is an object of its own. Sharing must follow
    // identity, which the pointer comparison below checks.
    root.children = {root.next, nullptr, std::make_shared<Node>(*root.next), root.next};
    root.texts = {"", "twice", std::string(20'000, 'x'), "twice", std::string("a\0\xFF", 3)};
    root.weights = {0.1, -2};
    root.names = {{9, "nine"}, {-1, "twice"}, {4, ""}};

    const auto [copy, error] = Decode<Node>(Encode(root));

    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->next->number, -5);
    EXPECT_THAT(copy->children,
                testing::ElementsAre(copy->next, nullptr, testing::Ne(copy->next), copy->next));
    EXPECT_EQ(copy->texts, root.texts);
    EXPECT_EQ(copy->weights, root.weights);
    EXPECT_TRUE(
        std::equal(copy->names.begin(), copy->names.end(), root.names.begin(), root.names.end()));
}

TEST(Nrbf, NeverWritesWhatItWouldRefuseAsTooExpansive) {
    // Equal texts written once and then referred to make a small stream that unfolds to a large
    // record, which Decode refuses beyond some size. The lengths lie on both sides of
    // kMaxSharedText.
    for (const size_t length : {kMaxSharedText, kMaxSharedText + 1, size_t{2000}}) {
        Node root;
        root.texts.assign(5000, std::string(length, 'x'));
        EXPECT_EQ(Decode<Node>(Encode(root)).error, "") << length;
    }
}

TEST(Nrbf, ReadsFormsThatOnlyOtherWritersUse) {
    // Two nulls, a reference and three more nulls fill the six places. The reference points ahead
    // to a Node that comes after a late library record, and its id of two billion shows that ids
    // need not be dense.
    const auto runs = Stream()
                          .NodeWith("children")(ObjectArray, 3, 6, NullRun8, uint8_t{2})(
                              Reference, 2'000'000'000, NullRun32, 3)(Library, 5, "Late")
                          .NodeWith("number", 2'000'000'000)(TypedPrimitive, Primitive::Int32, 42)
                          .Read();
    ASSERT_TRUE(runs.record) << runs.error;
    ASSERT_EQ(runs.record->children.size(), 6u);
    EXPECT_EQ(runs.record->children[2]->number, 42);
    EXPECT_EQ(std::ranges::count(runs.record->children, nullptr), 5);
    EXPECT_EQ(runs.record->number, 7) << "a missing member keeps its default";

    // The two unknown members come first, so the reader must know how long a decimal (a text) and
    // a character (here two UTF-8 bytes) are to find the number behind them.
    const auto later =
        Stream()(ClassWithMembersAndTypes, 1, "Test.Node", 3, "price", "letter", "number")
            .Repeat(3, BinaryType::Primitive)(Primitive::Decimal, Primitive::Char, Primitive::Int32,
                                              2)("1.50", uint8_t{0xC3}, uint8_t{0xA9}, 42)
            .Read();
    ASSERT_TRUE(later.record) << later.error;
    EXPECT_EQ(later.record->number, 42) << "unknown members are passed over";
}

TEST(Nrbf, RefusesHostileStreams) {
    constexpr int kHuge = 0x7FFFFFFF;
    // Each stream is paired with a part of the error it must cause. Several claim huge counts that
    // few bytes back up. In the last, 10,001 entries share one text of 50,000 characters: about
    // 100 KB that would unfold to 500 million characters.
    const std::pair<const char*, Stream> cases[] = {
        {"Test.Bomb is not admitted",
         Stream().NodeWith("unused")(ClassWithMembersAndTypes, 3, "Test.Bomb", 0, 2)},
        {"exceeds the stream",
         Stream().NodeWith("children")(ObjectArray, 3, kHuge, NullRun32, kHuge)},
        {"negative", Stream().NodeWith("children")(ObjectArray, 3, -1)},
        {"overruns", Stream().NodeWith("children")(ObjectArray, 3, 2, NullRun32, kHuge)},
        {"ends early", Stream()(ClassWithMembersAndTypes, 1, "Test.Node", kHuge)},
        {"ends early", Stream()(String, 1, -1, uint8_t{7})},
        {"nest too deeply", Stream().NodeWith("next").Repeat(100'000, ClassWithId, -1, 1)},
        {"circle", Stream().NodeWith("next")(Reference, 1)},
        {"leads nowhere", Stream().NodeWith("next")(Reference, 9)},
        {"one id", Stream().NodeWith("texts")(StringArray, 1, 0)},
        {"never declared", Stream()(ClassWithId, 1, 8)},
        {"no declared library", Stream()(ClassWithMembersAndTypes, 1, "Test.Node", 0, 6)},
        {"no Test.Node", Stream().NodeWith("next")(String, 3, "text")},
        {"no System.Int32",
         Stream().NodeWith("number")(TypedPrimitive, Primitive::Int64, int64_t{1})},
        {"unfolds",
         Stream()
             .NodeWith("texts")(StringArray, 3, 10'001, String, 4, std::string(50'000, 'x'))
             .Repeat(10'000, Reference, 4)},
    };
    for (const auto& [reason, stream] : cases) {
        const auto [record, error] = stream.Read();
        EXPECT_FALSE(record) << reason;
        EXPECT_THAT(error, HasSubstr(reason));
    }
}

TEST(Nrbf, RefusesARepeatedKey) {
    Node root;
    root.names = {{0x71717171, "a"}, {0x72727272, "b"}};
    Bytes bytes = Encode(root);
    // Both keys consist of four equal bytes, so the second can be found and turned into the first
    // in the encoded bytes, whatever their byte order.
    std::fill_n(std::search_n(bytes.begin(), bytes.end(), 4, 0x72), 4, 0x71);
    EXPECT_THAT(Decode<Node>(bytes).error, HasSubstr("key repeats"));
}

}  // namespace
}  // namespace engine::nrbf
