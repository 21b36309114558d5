/*
 * Pins down the rules that the engine's base layer promises: rotations, rounding, colours, random
 * numbers, its two containers, events and text conversion. The tests share no state beyond a
 * matcher for nearly equal vectors. Where random input is used it comes from a fixed seed, so a
 * failing run can be repeated exactly. Several expectations fix an order as well as a content,
 * because callers can see the order in which entries and subscribers are visited.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

#include "engine/base/cell_map.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/base/random.h"
#include "engine/base/text.h"

namespace engine {
namespace {

using testing::ElementsAre;

MATCHER_P(IsNear, expected, "") {
    return Distance(arg, expected) < 1e-3f;
}

TEST(Math, RotationsFollowTheLeftHand) {
    EXPECT_THAT(Quat::Yaw(90) * Vec3::Forward(), IsNear(Vec3::Right()));
    EXPECT_THAT(Quat::Euler(90, 0, 0) * Vec3::Forward(), IsNear(Vec3::Down()));
    // Traced: the roll about z takes right to up, the pitch about x takes up to forward, and the
    // yaw about y takes forward back to right.
    EXPECT_THAT(Quat::Euler(90, 90, 90) * Vec3::Right(), IsNear(Vec3::Right()));  // z, x, then y
    EXPECT_NEAR(SignedAngle(Vec3::Forward(), Vec3::Left(), Vec3::Up()), -90, 1e-3);
    // Opposite directions have a zero cross product and so name no axis; a perpendicular one has
    // to be chosen.
    EXPECT_THAT(Quat::FromTo(Vec3::Up(), Vec3::Down()) * Vec3::Up(), IsNear(Vec3::Down()));
    // The short way from 350 to 80 leads up through 360, so 30 degrees on is 380, which reads as
    // 20.
    EXPECT_NEAR(RotateTowards(Quat::Yaw(350), Quat::Yaw(80), 30).EulerAngles().y, 20, 1e-2);
}

TEST(Math, AnyRotationSurvivesEulerAnglesAndLookRotation) {
    Random random(3);
    for (int i = 0; i < 200; ++i) {
        // The first 20 rounds look straight down, where yaw and roll turn about the same line.
        // Many angle triples then mean one rotation, which is why the rotations are compared and
        // not the angles.
        const Vec3 angles{i < 20 ? 90 : random.Range(0.f, 360.f), random.Range(0.f, 360.f),
                          random.Range(0.f, 360.f)};
        const Quat turn = Quat::Euler(angles);
        EXPECT_LT(Angle(Quat::Euler(turn.EulerAngles()), turn), 0.05f);
        EXPECT_LT(Angle(Quat::LookRotation(turn * Vec3::Forward(), turn * Vec3::Up()), turn),
                  0.05f);
    }
}

TEST(Math, RoundingTakesHalvesToEvenAndSaturates) {
    EXPECT_THAT(
        (std::array{RoundToInt(0.5f), RoundToInt(1.5f), RoundToInt(2.5f), RoundToInt(-2.5f)}),
        ElementsAre(0, 2, 2, -2));
    // Converting a float beyond the range of int, or a NaN, is undefined in C++, so these results
    // must come from explicit checks.
    EXPECT_EQ(RoundToInt(1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(FloorToInt(std::nanf("")), 0);
}

TEST(Math, ColoursAreReadFromHexWithOrWithoutAlpha) {
    EXPECT_EQ(Color::FromHex("#ff8000"), (Color{1, 128 / 255.f, 0, 1}));
    EXPECT_EQ(Color::FromHex("#FF800033"), (Color{1, 128 / 255.f, 0, 0x33 / 255.f}));
    // Covers a missing hash, wrong digit counts, and signs or spaces that a lenient number parser
    // would let through.
    for (const std::string_view bad : {"", "#", "ff8000", "#ff80", "#ff800", "#ff8000ff00",
                                       "#ff80zz", "#-f8000", "#+f8000", " #ff8000"}) {
        EXPECT_EQ(Color::FromHex(bad), std::nullopt) << bad;
    }
}

TEST(Random, ASeedGivesTheSameNumbersForEver) {
    // Saved worlds are rebuilt from their seed: changing these moves every tree in them.
    Random random(42);
    // A braced list is evaluated from left to right, so the three draws land in the order they
    // were made.
    EXPECT_THAT((std::array{random.Next(), random.Next(), random.Next()}),
                ElementsAre(3270867926u, 1795671209u, 1924641435u));
}

TEST(Random, RangesKeepTheirBounds) {
    Random random(1);
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is excluded: -1, 0 and 1 go to slots 0 to 2, and a 2 would make at()
        // throw. Each slot should get about 1000 of the 3000 draws.
        ++seen.at(random.Range(-1, 2) + 1);
        EXPECT_THAT(random.InCircle(2, 3).Length(), testing::FloatNear(2.5f, 0.501f));
    }
    EXPECT_THAT(seen, testing::Each(testing::Gt(900)));
    EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(OrderedMap, AgreesWithAListUnderRandomUse) {
    Random random(7);
    OrderedMap<std::string, int> map;
    std::vector<std::pair<std::string, int>> list;
    for (int i = 0; i < 5000; ++i) {
        // Only 100 different keys over 5000 rounds, so lookups, overwrites and removals often meet
        // a key that is present.
        const std::string key = std::to_string(random.Range(0, 100));
        const auto old = std::ranges::find(list, key, [](const auto& item) { return item.first; });
        ASSERT_EQ(map.Get(key, -1), old == list.end() ? -1 : old->second);
        if (random.Range(0, 2) == 0) {
            EXPECT_EQ(map.Remove(key), old != list.end());
            if (old != list.end()) list.erase(old);
        } else {
            map[key] = i;
            (old == list.end() ? list.emplace_back(key, 0) : *old).second = i;
        }
        ASSERT_EQ(map.size(), list.size());
    }
    // Compares order too: a key that is overwritten keeps its place, while one removed and added
    // again goes to the end.
    EXPECT_TRUE(std::equal(map.begin(), map.end(), list.begin(), list.end()));
    // Removing the entry being visited must not upset the loop over the map.
    for (const auto& [key, value] : map) map.Remove(key);
    EXPECT_TRUE(map.empty());
}

TEST(CellMap, CellsBelowZeroAreTheirOwn) {
    const std::string a = "a", b = "b", c = "c";
    CellMap<const std::string*> map(4);
    // With cells of 4, -0.5 / 4 has to round down to -1; cutting off the fraction would merge it
    // with cell 0.
    map.File(&a, {-0.5f, 0, -0.5f});  // cell -1, -1
    map.File(&b, {0.5f, 9, 0.5f});    // cell 0, 0
    map.File(&c, {-4, 0, 3.9f});      // cell -1, 0
    const auto near = [&](Vec3 point, float distance) {
        std::vector<std::string> seen;
        map.ForEachNear(point, distance, [&](const std::string& name) { seen.push_back(name); });
        return seen;
    };
    EXPECT_THAT(near({-0.2f, 0, -0.2f}, 0.1f), ElementsAre("a"));
    EXPECT_THAT(near({-3.9f, 0, 0.1f}, 0.05f), ElementsAre("c"));
    // A cell counts by its nearest corner, not by where its members stand.
    EXPECT_THAT(near({0.5f, 0, 0.5f}, 0.6f), ElementsAre("c", "b"));
    // The corner of a's cell is at 0, 0, which is 0.707 from the point: beyond a reach of 0.6 but
    // within 0.8.
    EXPECT_THAT(near({0.5f, 0, 0.5f}, 0.8f), ElementsAre("a", "c", "b"));
}

TEST(CellMap, UnfilingLeavesTheOthersAndForgetsAnEmptiedCell) {
    const std::string a = "a", b = "b";
    CellMap<const std::string*> map(8);
    const std::uint64_t key = map.File(&a, {-1, 0, 1});
    // With cells of 8, -1 and -7 both fall in cell -1, and 1 and 7 in cell 0, so the keys agree.
    EXPECT_EQ(map.File(&b, {-7, 0, 7}), key);
    map.Unfile(key, &a);
    std::vector<std::string> seen;
    map.ForEachNear({-4, 0, 4}, 1, [&](const std::string& name) { seen.push_back(name); });
    EXPECT_THAT(seen, ElementsAre("b"));

    map.Unfile(key, &b);
    EXPECT_TRUE(map.empty());
    map.Unfile(key, &a);  // from a cell that is gone
    map.Unfile(map.KeyAt({100, 0, 100}), &a);
    EXPECT_TRUE(map.empty());
}

TEST(Event, ToleratesChangesAndItsOwnEndWhileRaised) {
    auto event = std::make_unique<Event<int>>();
    std::vector<std::string> calls;
    SubscriptionId second = 0;
    // In round 1 this drops the second subscriber before its turn and adds one that must wait for
    // the next round. In round 2 it destroys the event, yet the subscriber added in round 1 is
    // still called, while the one added in round 2 is not.
    event->Subscribe([&](int round) {
        calls.push_back("first");
        event->Unsubscribe(second);
        event->Subscribe([&](int) { calls.push_back("added"); });
        if (round == 2) event.reset();
    });
    second = event->Subscribe([&](int) { calls.push_back("second"); });
    event->Raise(1);
    event->Raise(2);
    EXPECT_THAT(calls, ElementsAre("first", "first", "added"));
}

TEST(Text, ConvertsBetweenEncodingsAndMendsWhatIsMalformed) {
    const std::string text = "aé中😀";
    EXPECT_EQ(ToUtf16(text), u"aé中😀");
    EXPECT_EQ(ToUtf8(ToUtf16(text)), text);
    // The letters take 1, 2 and 3 bytes; a limit of 5 would split the third, so the cut falls back
    // to 3 bytes.
    EXPECT_EQ(TruncateUtf8(text, 5), "aé");
    // An overlong two-byte form and a character missing its last byte each become a single
    // replacement mark.
    EXPECT_EQ(ToUtf32("\xC0\xAF-\xE4\xB8"), U"\uFFFD-\uFFFD");
    EXPECT_EQ(ToUtf8(std::u16string{0xD800, u'x'}), "\uFFFDx");
    EXPECT_EQ(ParseNumber<std::uint16_t>("70000"), std::nullopt);
    EXPECT_EQ(ParseNumber<int>("12x"), std::nullopt);
}

}  // namespace
}  // namespace engine
