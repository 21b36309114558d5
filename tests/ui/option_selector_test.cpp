/*
 * Builds option selectors on bare scene objects, steps them through their click handlers and
 * counts the change notices they raise. One test covers wrapping, titles and repeated values, the
 * other locking and which calls raise a notice.
 */
#include "ui/toolkit/option_selector.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "support/device.h"

namespace Thistlewake {
namespace {

template <class Selector>
Selector& Make(int& changes) {
    engine::SceneObject& object = engine::NewObject("Selector");
    auto& selector = object.Add<Selector>();
    selector.select_text = object.Add<engine::Text>();
    // The counter is captured by reference, so it has to outlive the last notice the selector
    // raises.
    selector.onChange.Subscribe([&changes] { ++changes; });
    return selector;
}

TEST(OptionSelector, GoesRoundItsListAndHidesAGuid) {
    test::Devices devices;
    devices.Add();
    int changes = 0;
    auto& selector = Make<OptionSelector>(changes);
    // An arrow on an empty list selects nothing and raises no notice.
    selector.OnClickRight();
    EXPECT_EQ(selector.GetSelected(), nullptr);
    EXPECT_EQ(changes, 0);

    const std::string guid = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    const std::pair<std::string, std::string> titles[] = {
        {"a_b_" + guid, "a_b"}, {guid, guid}, {"room_12", "room_12"}};
    // The three options share one value on purpose, so that the lookup by value further down is
    // ambiguous.
    for (const auto& [title, shown] : titles) selector.AddOption("same", title);
    for (const auto& [title, shown] : titles) {
        EXPECT_EQ(selector.GetSelectedTitle(), title);
        // A guid is cut off only when it follows other text: a title that is nothing but a guid
        // stays whole, and so does the ending in "room_12".
        EXPECT_EQ(selector.select_text->text, shown);
        selector.OnClickRight();
    }
    EXPECT_EQ(selector.CurrentSelectedIndex(), 0);
    for (const char* value : {"same", "missing"}) {
        selector.SetValue(value);
        // Among equal values the last one wins, index 2, and an unknown value leaves the selection
        // there.
        EXPECT_EQ(selector.CurrentSelectedIndex(), 2);
    }

    selector.ClearOptions();
    EXPECT_EQ(selector.select_text->text, "");
    EXPECT_EQ(changes, 8);
}

TEST(OptionSelectorInt, TellsOnlyOfItsArrowsAndCanBeLocked) {
    test::Devices devices;
    devices.Add();
    int changes = 0;
    auto& selector = Make<OptionSelectorInt>(changes);
    selector.AddOption(1, "One");
    selector.AddOption(7, "  ");
    selector.OnClickLeft();
    // Going left from the first option wraps to the last, whose blank title is replaced by its
    // value.
    EXPECT_EQ(selector.select_text->text, "7");

    selector.SetLocked(true);
    // The lock stops the arrows but not code, so this still selects "One" and the click after it
    // does nothing.
    selector.SetValue(1);
    selector.OnClickRight();
    EXPECT_EQ(selector.select_text->text, "One");
    // The single notice comes from the unlocked left click; adding options and SetValue raise
    // none.
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace Thistlewake
