/*
 * Builds canvases from template text, drives them with simulated fingers, mouse and keys, and
 * checks the resulting screen rectangles, click counts, raycast hits and painted triangles. The
 * Widgets fixture holds the devices, one user and the root object; a test fills root, through
 * Show() or from a template, before it looks up children by name. Rectangles are in screen pixels
 * with y pointing up, on a screen that starts at 1280 by 720. Some tests of text, fonts and
 * sprites call those functions directly and leave root empty.
 */
#include "support/widgets.h"

#include <gmock/gmock.h>

#include "engine/assets/object_template.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/drawing/paint_widgets.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

// GoogleTest finds this by argument-dependent lookup when it prints a Rect in a failed comparison,
// so it has to stay in the namespace of Rect and outside the unnamed one below.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << Format("({}, {}) to ({}, {})", rect.min.x, rect.min.y, rect.max.x, rect.max.y);
}

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// root is empty at first, so Get(), RectOf() and CountClicks() may be called only once a test has
// filled it. They use the result of FindChild() without a check, so the name has to exist on the
// canvas.
class Widgets : public testing::Test {
protected:
    /// Puts the children on a screen canvas.
    void Show(std::string_view children) {
        // Format turns each doubled brace into a single one, so children has to be the inside of a
        // JSON object, without outer braces. The asset's name also begins the paths of
        // LayoutFaults(), as in "ui/High".
        device.WriteAsset(
            "ui", Format(R"({{"extends": "templates/ui/canvas", "children": {{{}}}}})", children));
        root = Instantiate(Load<ObjectTemplate>("ui"));
    }

    template <class T>
    T& Get(std::string_view name) {
        return root->FindChild(name)->Require<T>();
    }
    Rect RectOf(std::string_view name) { return PlacementOf(*root->FindChild(name)).ScreenRect(); }

    // Returns a live reference: the handler adds to the same map entry, so a test asks once and
    // reads the count again after each gesture. std::map keeps its entries in place when others
    // are added, which the handlers depend on. A second call for one name would subscribe twice
    // and count each click double.
    int& CountClicks(std::string_view name) {
        int& count = clicks[std::string(name)];
        Get<Button>(name).onClick.Subscribe([&count] { ++count; });
        return count;
    }

    std::map<std::string, int> clicks;
    test::Devices devices;
    test::Device& device = devices.Add();
    test::User user{devices, device};
    Ref<SceneObject> root;
};

// A has a CanvasGroup as its parent, so that tests can disable, hide or destroy it from above. The
// middle of the screen stays free for presses on nothing.
constexpr std::string_view kTwoButtons = R"(
    "Group": {"components": {"CanvasGroup": {}}, "children": {
        "A": {"extends": "templates/ui/icon_button", "components": {"Widget": {"anchor": "Left"}}}}},
    "B": {"extends": "templates/ui/icon_button", "components": {"Widget": {"anchor": "Right"}}})";

// The canvas stays 720 units high: 1080 pixels make a scale of 1.5, and 2400 / 1.5 gives a width
// of 1600. The margin of 10 around Corner becomes 15 pixels and its size 150, so it spans 2235 to
// 2385 across.
TEST_F(Widgets, AnchorsFollowTheScreenAndUnitsScaleWithIt) {
    Show(R"("Corner": {"components": {"Widget": {"anchor": "TopRight", "margin": 10, "size": 100}}},
            "Strip": {"components": {"Widget": {"anchor": "Bottom", "size": [0, 40], "margin": [20, 0]}}},
            "Tip": {"scale": 2, "components": {"Widget": {"pivot": [0, 1], "size": 50}}})");
    EXPECT_EQ(RectOf("Corner"), (Rect{{1170, 610}, {1270, 710}}));
    EXPECT_EQ(RectOf("Tip"), (Rect{{640, 260}, {740, 360}}));

    SetScreenSize(2400, 1080);
    EXPECT_EQ(root->Require<Canvas>().Size(), (Vec2{1600, 720}));
    EXPECT_EQ(RectOf("Corner"), (Rect{{2235, 915}, {2385, 1065}}));
    EXPECT_EQ(RectOf("Strip"), (Rect{{30, 0}, {2370, 60}}));
    // Counted in units from the middle of the canvas: the centre of Corner is at pixel (2310,
    // 990), or (1540, 660) in units, less half the canvas, (800, 360).
    EXPECT_EQ(Get<Widget>("Corner").CanvasPosition(), (Vec2{740, 300}));

    Get<Widget>("Tip").MoveToScreenPoint({300, 600});
    EXPECT_EQ(RectOf("Tip"), (Rect{{300, 450}, {450, 600}}));
}

// The row is 440 wide. Less 20 of padding, 100 for Fixed and two gaps of 10, it has 300 left,
// which One and Two share 1 to 2. They also fill the inner height of 40, while Fixed keeps its 20
// and is centred. Off takes neither space nor a gap, and Badge sits in the middle of the row as if
// there were no layout.
TEST_F(Widgets, RowsShareWhatIsLeftAndSkipWhatIsOffOrFloating) {
    Show(R"("Row": {"components": {"Widget": {"anchor": "BottomLeft", "size": [440, 60]},
                                   "Layout": {"flow": "Row", "spacing": 10, "padding": 10}},
        "children": {"Fixed": {"components": {"Widget": {"size": [100, 20]}}},
                     "Off": {"active": false, "components": {"Widget": {"size": 500}}},
                     "Badge": {"components": {"Widget": {"floating": true, "size": 20}}},
                     "One": {},
                     "Two": {"components": {"Widget": {"grow": 2}}}}})");
    EXPECT_EQ(RectOf("Fixed"), (Rect{{10, 20}, {110, 40}}));
    EXPECT_EQ(RectOf("Badge"), (Rect{{210, 20}, {230, 40}}));
    EXPECT_EQ(RectOf("One"), (Rect{{120, 10}, {220, 50}}));
    EXPECT_EQ(RectOf("Two"), (Rect{{230, 10}, {430, 50}}));
}

TEST_F(Widgets, AColumnGrowsWithItsWrappedTextAndItsGrid) {
    Show(
        R"("Column": {"components": {"Widget": {"anchor": "TopLeft", "size": [110, 0], "fit": "Height"},
                                      "Layout": {"spacing": 0}},
        "children": {"Text": {"components": {"Text": {"text": "One", "size": 20}}},
                     "Grid": {"components": {"Layout": {"flow": "Grid", "cell": 50, "spacing": 10}},
                              "children": {"A": {}, "B": {}, "C": {}}}}})");
    // One line of this text is 25 high. The grid fits two cells into 110, as 50 + 10 + 50, so
    // three children need two rows, again 110.
    EXPECT_EQ(Get<Widget>("Column").Size(), (Vec2{110, 25 + 110}));
    Get<Text>("Text").text = "Several lengthy phrases";
    // No frame runs between the new text and this question, so the size has to be worked out on
    // demand. Three lines make 75.
    EXPECT_EQ(Get<Widget>("Column").Size(), (Vec2{110, 75 + 110}));
    EXPECT_EQ(RectOf("B"), (Rect{{60, 595}, {110, 645}}));
    EXPECT_EQ(RectOf("C"), (Rect{{0, 535}, {50, 585}}));
}

std::vector<std::string> LinesOf(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
        std::u32string codes;
        for (const PlacedGlyph& glyph : line.glyphs) codes += glyph.code;
        lines.push_back(ToUtf8(codes));
    }
    return lines;
}

TEST_F(Widgets, TextBreaksWhereAReaderExpects) {
    const TextStyle style = {20};
    EXPECT_THAT(LinesOf(WrapText("cold night   falls\n\nnow", style, 110)),
                ElementsAre("cold night", "falls", "", "now"));
    EXPECT_THAT(LinesOf(WrapText("收集木材，点火。", style, 80)),
                ElementsAre("收集木", "材，点", "火。"));
    // Even a width below zero leaves one character on each line, so that wrapping makes progress
    // and ends.
    EXPECT_THAT(LinesOf(WrapText("WW", style, -5)), ElementsAre("W", "W"));
    EXPECT_THAT(LinesOf(WrapText("a\xFF", style)), ElementsAre("a\uFFFD"));
    EXPECT_THAT(LinesOf(WrapText("", style)), ElementsAre(""));

    // FitText prefers smaller type to lost letters: the single word stays whole at a size below
    // 20. The long name does not fit even so, and is cut until it lies within 95 together with its
    // ellipsis.
    const TextLayout shrunk = FitText("Workbench", style, {95, 24});
    EXPECT_THAT(LinesOf(shrunk), ElementsAre("Workbench"));
    EXPECT_LT(shrunk.style.size, 20);

    const TextLayout cut = FitText("A name that goes on and on", style, {95, 20});
    EXPECT_THAT(LinesOf(cut), ElementsAre(testing::EndsWith("…")));
    EXPECT_LE(cut.Extent().x, 95);
}

TEST_F(Widgets, ChineseComesFromTheFallbackFont) {
    const auto picture = [](char32_t code) {
        return Fonts::Get().Draw(code, FontWeight::Bold, 24, 0).bitmap.pixels;
    };
    // Two missing characters would be the same box.
    EXPECT_NE(picture(U'月'), picture(U'日'));
}

TEST_F(Widgets, TheFontsSayWhatTheyDrawAsNothing) {
    Fonts& fonts = Fonts::Get();
    // The overline and the roman numeral come from the fallback face, with empty outlines.
    for (const char32_t code : {U'\u203E', U'\u2164', U' ', U'\u3000'}) {
        EXPECT_TRUE(fonts.DrawsAsNothing(code)) << static_cast<uint32_t>(code);
        EXPECT_TRUE(fonts.Draw(code, FontWeight::Bold, 24, 0).bitmap.pixels.empty());
    }
    // The Cyrillic letter comes from the fallback face, and the smiley is the main face's box.
    for (const char32_t code : {U'A', U'\u0410', U'月', U'\U0001F600'}) {
        EXPECT_FALSE(fonts.DrawsAsNothing(code)) << static_cast<uint32_t>(code);
        EXPECT_FALSE(fonts.Draw(code, FontWeight::Bold, 24, 0).bitmap.pixels.empty());
    }
    EXPECT_EQ(WhyNotDrawn("Ann\u203E", "A name"),
              "A name cannot hold U+203E, which the game draws as nothing.");
    EXPECT_EQ(WhyNotDrawn("Ann Lee\U0001F600", "A name"), "");

    Fonts without;
    without.folder = device.DataFolder();
    EXPECT_FALSE(without.DrawsAsNothing(U'\u203E')) << "nothing is known without the files";
}

TEST_F(Widgets, WithoutFontsLayoutAndTapsStillWorkButDrawingRefusesToStart) {
    Fonts::Get().folder = device.DataFolder();
    root = Instantiate(Load<ObjectTemplate>("templates/ui/showcase"));
    const int& count = CountClicks("Play");
    user.Tap("Play 开始");
    EXPECT_EQ(count, 1);
    EXPECT_THAT([] { Fonts::Get().Require(); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("fonts-quicksand")));
}

TEST_F(Widgets, AButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    Show(kTwoButtons);
    const int& a = CountClicks("A");
    const int& b = CountClicks("B");
    const Vec2 at = user.Where("A");

    user.Tap(at);
    user.Click(at);
    EXPECT_EQ(a, 2) << "a finger must not count as the mouse too";

    user.Drag(at, user.Where("B"));
    user.Click(at, MouseButton::Right);
    user.FingerDown(at);
    user.Send(TouchEvent{0, TouchPhase::Canceled, at});
    Get<CanvasGroup>("Group").interactable = false;
    user.Tap(at);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

TEST_F(Widgets, EveryFingerPressesByItself) {
    Show(kTwoButtons);
    const int& a = CountClicks("A");
    const int& b = CountClicks("B");
    // Finger 1 rests on the empty middle and is never lifted. With one press shared by all
    // fingers, A would lose its press to finger 3; it still clicks when finger 2 lifts last.
    user.FingerDown({640, 360}, 1);
    user.FingerDown(user.Where("A"), 2);
    user.FingerDown(user.Where("B"), 3);
    user.FingerUp(user.Where("B"), 3);
    EXPECT_EQ(std::pair(a, b), std::pair(0, 1));
    user.FingerUp(user.Where("A"), 2);
    EXPECT_EQ(std::pair(a, b), std::pair(1, 1));
}

TEST_F(Widgets, AHandlerMayDestroyItsWidgetOrThrow) {
    Show(kTwoButtons);
    Get<Button>("A").onClick.Subscribe([&] { root->FindChild("Group")->DestroyNow(); });
    Get<Button>("B").onClick.Subscribe([] { throw std::runtime_error("broken"); });
    user.Click(user.Where("A"));
    user.Tap("B");
    // The second tap shows that the exception neither stopped the game nor left B stuck in its
    // pressed state; both exceptions end up in the log.
    user.Tap("B");
    EXPECT_FALSE(user.Sees("A"));
    EXPECT_EQ(device.log->Count("broken"), 2);
}

TEST_F(Widgets, RaycastListsTopmostFirstAndPassesWhatIsFadedOrDoesNotBlock) {
    Show(R"("Back": "templates/ui/veil", "Front": "templates/ui/veil",
            "Words": {"components": {"Text": {"text": "Hello"}}})");
    const auto hits = [] {
        std::vector<std::string> names;
        for (const WidgetHit& hit : RaycastWidgets({640, 360})) names.push_back(hit.object->name);
        return names;
    };
    EXPECT_THAT(hits(), ElementsAre("Front", "Back"));
    Get<CanvasGroup>("Front").alpha = 0;
    Get<CanvasGroup>("Back").blocks_pointer = false;
    EXPECT_THAT(hits(), IsEmpty());
}

TEST_F(Widgets, AClickDoesNotFallThroughThePanelThatItCloses) {
    Show(kTwoButtons);
    const Vec2 at = user.Where("A");
    size_t hits_in_that_frame = 0;
    Get<Button>("A").onClick.Subscribe([&] {
        root->FindChild("Group")->SetActive(false);
        // This raycast runs inside the handler, right after the panel was switched off. Its one
        // hit is the closed panel, still in the way for the rest of that frame, so that the same
        // tap cannot reach what lies beneath.
        hits_in_that_frame = RaycastWidgets(at).size();
    });
    user.Tap(at);
    EXPECT_EQ(hits_in_that_frame, 1);
    EXPECT_THAT(RaycastWidgets(at), IsEmpty());
}

TEST_F(Widgets, APressStaysWithItsWidgetWhileThePointerLeaves) {
    Show(R"("Slot": {"extends": "templates/ui/slot", "components": {"PointerTrigger": {}}})");
    PointerTrigger& trigger = Get<PointerTrigger>("Slot");
    std::string story;
    // word is copied into the handler, because the parameter is gone once record returns; story is
    // shared, which keeps the order across all events.
    const auto record = [&](Event<const PointerEvent&>& event, std::string word) {
        event.Subscribe([&story, word](const PointerEvent&) { story += word + " "; });
    };
    record(trigger.onEnter, "enter");
    record(trigger.onDown, "down");
    record(trigger.onExit, "exit");
    record(trigger.onUp, "up");
    record(trigger.onClick, "click");

    user.Tap("Slot");
    EXPECT_EQ(std::exchange(story, ""), "enter down up click exit ");
    user.Drag({640, 360}, {900, 360});
    // The press belongs to Slot until the release: up still arrives after exit, but no click,
    // since the pointer was no longer over it.
    EXPECT_EQ(std::exchange(story, ""), "enter down exit up ");
    record(trigger.onBeginDrag, "begin");
    record(trigger.onEndDrag, "end");
    user.DragMouse({640, 360}, {900, 360});
    EXPECT_EQ(story, "enter down begin exit up end ");
}

TEST_F(Widgets, AWorldCanvasFollowsItsPlaceAndLiesBeneathTheScreen) {
    Show(R"("Dot": "templates/ui/knob",
            "Sign": {"extends": "templates/ui/world_canvas", "position": [0, 0, 10],
                     "components": {"CanvasGroup": null, "Image": {}}})");
    EXPECT_FALSE(user.Sees("Sign")) << "there is no camera yet";
    NewObject("Camera").Add<Camera>();
    EXPECT_EQ(RectOf("Sign"), (Rect{{520, 360}, {760, 400}}));

    const std::vector<WidgetHit> hits = RaycastWidgets({640, 365});
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[1].object->name, "Sign");
    EXPECT_FLOAT_EQ(hits[1].distance, 10);

    root->FindChild("Sign")->SetPosition({0, 0, 32});
    // Plain perspective would shrink the width from 240 at distance 10 to 75 at distance 32. The
    // sign keeps 120, so its size does not simply follow the inverse of the distance.
    EXPECT_EQ(RectOf("Sign").Size(), (Vec2{120, 20}));
    root->FindChild("Sign")->SetPosition({0, 0, -10});
    EXPECT_FALSE(user.Sees("Sign"));
}

class Showcase : public Widgets {
protected:
    Showcase() { root = Instantiate(Load<ObjectTemplate>("templates/ui/showcase")); }
};

TEST_F(Showcase, FitsEveryScreen) {
    for (const auto& [width, height] : {std::pair(1280, 720), {2400, 1080}, {1024, 768}}) {
        SetScreenSize(width, height);
        EXPECT_THAT(test::LayoutFaults(), IsEmpty()) << width;
    }
}

TEST_F(Showcase, AChangedTitleIsStillABanner) {
    EXPECT_EQ(Get<Text>("Title").text, "Camp 营地");
    EXPECT_TRUE(Get<Widget>("Title").floating);
}

TEST_F(Showcase, AToggleShowsAndReportsEachChange) {
    std::vector<bool> changes;
    Get<Toggle>("Music").onChange.Subscribe([&](bool on) { changes.push_back(on); });
    user.Tap("Music");
    EXPECT_TRUE(user.Sees("Music/Off") && !user.Sees("Music/On"));
    // The tap has turned Music off already, so this call changes nothing and reports nothing. The
    // next one does, as a change from code is reported too.
    Get<Toggle>("Music").SetOn(false);
    Get<Toggle>("Music").SetOn(true);
    EXPECT_THAT(changes, ElementsAre(false, true));
}

TEST_F(Showcase, AFieldEditsWholeCharactersWhileItHasTheKeyboard) {
    InputField& field = Get<InputField>("Name");
    field.max_length = 5;
    std::vector<std::string> ended;
    field.onEndEdit.Subscribe([&](const std::string& text) { ended.push_back(text); });

    user.Type("unheard");
    user.Tap("Rename");
    EXPECT_TRUE(Input::Get().wants_text);
    // The newline is dropped, which leaves a你好z with the caret at the end. After one step left,
    // Backspace removes 好 as a whole, and of bcdef only b and c still fit, because the limit of 5
    // counts characters and not bytes.
    user.Type("a你\n好z");
    user.Press(Key::LeftArrow);
    user.Press(Key::Backspace);
    user.Type("bcdef");
    EXPECT_EQ(field.text, "a你bcz");
    user.Press(Key::Home);
    user.Press(Key::Backspace);
    user.Press(Key::Delete);
    user.Press(Key::Return);
    user.Type("unheard");
    EXPECT_FALSE(Input::Get().wants_text);

    user.Tap(RectOf("Name").min + Vec2{4, 20});
    user.Type("!");
    user.Tap(Vec2{400, 300});
    user.TypeInto("Name", "Ann");
    field.Object().SetActive(false);
    devices.Step();
    EXPECT_THAT(ended, ElementsAre("你bcz", "!你bcz", "Ann"));
    EXPECT_FALSE(Input::Get().wants_text);
}

TEST_F(Showcase, AListScrollsWithoutClickingAndHidesWhatIsOutside) {
    const int& meadow = CountClicks("Meadow");
    const int& cave = CountClicks("Cave");
    const float overflow = Get<ScrollView>("Places").Overflow().y;
    const float& scrolled = Get<Widget>("Content").position.y;
    user.Tap(RectOf("Cave").Center());
    EXPECT_EQ(cave, 0);

    const Vec2 start = user.Where("Meadow");
    user.Drag(start, start + Vec2{0, 30}, 0.05);
    EXPECT_GE(scrolled, 30);
    EXPECT_LT(scrolled, overflow);
    devices.Run(1);
    EXPECT_EQ(scrolled, overflow) << "a flick glides to the end, and no farther";
    EXPECT_EQ(meadow, 0);

    user.MoveMouse(start);
    user.Scroll(10);
    EXPECT_EQ(scrolled, 0);
    // Unlike the tap at coordinates above, a tap by name has to bring Cave into view first, which
    // leaves the list scrolled for the check that follows.
    user.Tap("Cave");
    EXPECT_EQ(cave, 1);

    for (const char* name : {"Marsh", "Cave"}) root->FindChild(name)->SetActive(false);
    devices.Step();
    EXPECT_EQ(scrolled, 0) << "a list that became short comes back";
}

TEST_F(Widgets, LayoutFaultsNameWhatAPlayerWouldMind) {
    Show(R"("Low": "templates/ui/icon_button",
        "High": {"extends": "templates/ui/icon_button", "components": {"Widget": {"position": [30, 0]}}},
        "Tiny": {"extends": "templates/ui/icon_button", "components": {"Widget": {"anchor": "Top", "size": 30}}},
        "Astray": {"extends": "templates/ui/icon_button",
                   "components": {"Widget": {"anchor": "Left", "position": [-9, 0]}}},
        "Long": {"components": {"Widget": {"anchor": "Bottom", "size": [40, 24]},
                                "Text": {"text": "Far too long"}}},
        "Veil": {"extends": "templates/ui/veil", "active": false})");
    EXPECT_THAT(
        test::LayoutFaults(),
        UnorderedElementsAre("ui/High overlaps ui/Low", "ui/Tiny is only 30 by 30 to touch",
                             "ui/Astray leaves the screen", "ui/Long has no room for its text"));
    // The veil is the last sibling and covers the buttons, so an overlap beneath it no longer
    // matters, and a tap on a covered button throws.
    root->FindChild("Veil")->SetActive(true);
    EXPECT_THAT(test::LayoutFaults(), testing::Not(testing::Contains(HasSubstr("overlaps"))));
    EXPECT_THROW(user.Tap("Tiny"), std::runtime_error);
}

/// The area of the triangles that lie in a part of the screen, weighted by their opacity.
float PaintedArea(Rect part) {
    Atlas atlas;
    WidgetMesh mesh;
    PaintWidgets(atlas, mesh);
    float area = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // A triangle counts wholly on the side where its centre lies. For a full box of 100 by 100
        // made of two triangles, the centres are at one and two thirds of the width, so each half
        // of the screen gets 5000.
        if (!part.Contains((a.position + b.position + c.position) / 3)) continue;
        const Vec2 u = b.position - a.position, v = c.position - a.position;
        // Half the cross product is the area. Alpha goes up to 255, so the sum of three divided by
        // 765 is the mean opacity from 0 to 1.
        area += std::abs(u.x * v.y - u.y * v.x) / 2 * (a.color.a + b.color.a + c.color.a) / 765;
    }
    return area;
}

TEST_F(Widgets, FillsCoverTheirShareFromTheRightSide) {
    Show(R"("Box": {"components": {"Widget": {"size": 100}, "Image": {}}})");
    const Rect right_half = {{640, 0}, {1280, 720}};
    struct Case {
        Fill fill;
        bool clockwise;
        float amount, area, area_on_the_right;
    };
    // The box spans 590 to 690 across. A horizontal 0.3 covers its leftmost 30, none of it beyond
    // 640; NAN paints nothing, and 7 is held to 1. The radial fill starts at the top: clockwise,
    // 0.75 covers the right half and 2500 on the left, and counterclockwise it is the other way
    // round.
    for (const Case& c : {Case{Fill::Horizontal, true, 0.3f, 3000, 0},
                          {Fill::Horizontal, true, NAN, 0, 0},
                          {Fill::Vertical, true, 7, 10000, 5000},
                          {Fill::Radial, true, 0.125f, 1250, 1250},
                          {Fill::Radial, true, 0.75f, 7500, 5000},
                          {Fill::Radial, false, 0.75f, 7500, 2500}}) {
        Image& image = Get<Image>("Box");
        image.fill = c.fill;
        image.clockwise = c.clockwise;
        image.fill_amount = c.amount;
        EXPECT_NEAR(PaintedArea({{}, ScreenSize()}), c.area, 30) << c.amount;
        EXPECT_NEAR(PaintedArea(right_half), c.area_on_the_right, 30) << c.amount;
    }
}

TEST_F(Widgets, AFullAtlasStartsOverWithoutLosingAFrame) {
    Show(R"("Letter": {"components": {"Text": {"text": "W"}}})");
    Atlas atlas;
    WidgetMesh mesh;
    // Forty sizes ask for forty large drawings in the same atlas, so its space runs out on the
    // way. The letter must keep its quad of 4 vertices even in the frame where the atlas starts
    // over.
    for (float size = 500; size < 540; ++size) {
        Get<Text>("Letter").size = size;
        PaintWidgets(atlas, mesh);
        ASSERT_EQ(mesh.vertices.size(), 4) << size;
    }
}

TEST_F(Widgets, EveryIconLoadsAndAMalformedPathIsRefused) {
    // Without this check, the loop would also pass on an empty list.
    ASSERT_THAT(ListAssets("icons"), testing::Contains("icons/heart"));
    for (const std::string& path : ListAssets("icons")) {
        const Bitmap picture = Load<Sprite>(path).Draw(24);
        EXPECT_GT(std::ranges::count(picture.pixels, 255, &Rgba8::a), 10) << path;
    }
    device.WriteAsset("bad", R"({"shapes": [{"fill": "M 1 2 L 3"}]})");
    EXPECT_THROW(Load<Sprite>("bad"), AssetError);
}

}  // namespace
}  // namespace engine
