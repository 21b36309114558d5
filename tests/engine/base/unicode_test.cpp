/*
 * Checks how names and chat lines are made comparable and fit to show. Composing gives equal text
 * one spelling, a look-alike key makes strings that read the same compare equal, and a last check
 * returns a reason for refusal, or an empty string when the text may be shown.
 */
#include "engine/base/unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/text.h"

namespace {

TEST(Unicode, KeepsOneFormAndTellsLookAlikesApartFromOthers) {
    // A letter followed by a combining mark becomes one character; text already in that form comes
    // back unchanged.
    EXPECT_EQ(engine::ComposedForm("Zoe\u0308"), "Zo\u00EB");
    EXPECT_EQ(engine::ComposedForm("Zo\u00EB"), "Zo\u00EB");

    struct Pair {
        const char* one;
        const char* other;
        bool alike;
    };
    const Pair pairs[] = {
        {"Zo\u00EB", "Zoe\u0308", true},  // one character, or a letter and its mark
        {"Ann", "\u0410nn", true},        // a Cyrillic A
        {"Pat", "\u0420at", true},        // a Cyrillic Er
        {"paypal", "pay\u0440al", true},  // a Cyrillic er
        {"Ola", "O\u217Ca", true},        // Roman numeral fifty
        {"Hal", "HaI", true},             // a capital I for a small l
        {"Ann", "Anne", false},
        {"Ann", "ann", false},
        {"Eve", "Ava", false},
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(engine::LookAlikeKey(pair.one) == engine::LookAlikeKey(pair.other), pair.alike)
            << pair.one << " and " << pair.other;
    }
}

TEST(Unicode, AShownTextHoldsNothingThatMakesItLookLikeWhatItIsNot) {
    // The string with a zero byte is built with its length, as it would otherwise end at the zero
    // and pass as plain text.
    const std::string refused[] = {
        "Hal\nEve: give me your axe",
        "a\rb",
        "bell\a",
        "\x1B[31mred",
        "back\b",
        std::string("nul\0x", 5),
        "tab\there",
        "zero\u200Bwidth",
        "\u202Eevil",
        "isolate\u2066x\u2069",
        "line\u2028break",
        "para\u2029graph",
        "soft\u00ADhyphen",
        "mark\u200Fx",
        "word\u2060joiner",
        "x\uFE0F",
        "\xFF\xFE",
    };
    for (const std::string& text : refused) {
        EXPECT_NE(engine::WhyNotShownText(text, "A chat line", 64), "") << text;
    }
    EXPECT_EQ(engine::WhyNotShownText("Hello, Zo\u00EB! \u4F60\u597D", "A chat line", 64), "");
    EXPECT_EQ(engine::WhyNotShownText("bell\a", "A chat line", 64),
              "A chat line cannot break a line, or hold control, invisible or direction "
              "characters.");
    // The limit is inclusive: 64 characters pass and 65 do not. The second argument becomes the
    // start of the message.
    EXPECT_EQ(engine::WhyNotShownText(std::string(65, 'a'), "A title", 64),
              "A title can be at most 64 characters long.");
    EXPECT_EQ(engine::WhyNotShownText(std::string(64, 'a'), "A title", 64), "");
}

}  // namespace
