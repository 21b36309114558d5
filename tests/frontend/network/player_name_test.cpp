#include "frontend/network/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace Thistlewake {
namespace {

TEST(PlayerName, IsOneRuleForWhatAPlayerSeesOfIt) {
    struct Case {
        std::string name;
        bool taken;
    };
    const Case cases[] = {
        {"Ann", true},
        {"Zoë de la Tour", true},
        {"Zoe\u0308", true},      // kept composed, as "Zoë"
        {"\u0410nn", true},       // a Cyrillic A: refused only beside a Latin "Ann"
        {"Ann\U0001F600", true},  // drawn as a box, which is something
        {"中文名字", true},
        {std::string(24, 'x'), true},
        {"", false},
        {"   ", false},
        {" Ann", false},
        {"Ann\t", false},
        {"Ann\u3000", false},
        {"Ann\u200B", false},  // a zero-width space looks like "Ann"
        {"A\u200Dnn", false},  // so does a joiner
        {"\u202EnnA", false},  // a direction mark turns what follows
        {"Ann\uFE0F", false},  // a variation selector
        {"An\nn", false},
        {"Ann\xC3", false},  // half a character
        {std::string(25, 'x'), false},
        {"ééééééééééééééééééééééééé", false},      // 25 characters, whatever their bytes
        {std::string(23, 'e') + "e\u0301", true},  // 25 characters, 24 once composed
        {"Ann\u203E", false},                      // an overline that the fonts draw as nothing
        {"\u2164\u2164", false},                   // so are these roman numerals
        {"Ann\u3000Lee", true},                    // white space between words is drawn as a gap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlayerName(c.name), c.taken) << c.name << ": " << WhyNotAPlayerName(c.name);
    }
    EXPECT_EQ(WhyNotAPlayerName(std::string(25, 'x')), "A name can be at most 24 characters long.");
    EXPECT_EQ(WhyNotAPlayerName("Ann\u200B"),
              "A name cannot hold invisible or control characters.");
}

TEST(PlayerName, IsTidiedOfTheSpaceAtItsEndsAndComposed) {
    EXPECT_EQ(TidyPlayerName("  Ann Lee \u3000\n"), "Ann Lee");
    EXPECT_EQ(TidyPlayerName(" \t "), "");
    EXPECT_EQ(TidyPlayerName("Ann\u200B"), "Ann\u200B");  // left for the rule to refuse
    EXPECT_EQ(TidyPlayerName(" Zoe\u0308 "), "Zoë");
}

}  // namespace
}  // namespace Thistlewake
