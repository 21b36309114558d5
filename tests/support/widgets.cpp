/*
 * Finds the widgets on a device's screen by name or text, lists what is wrong with their layout,
 * and turns a name into a point to touch. Everything starts from `PlaceWidgets`, whose order is
 * taken as the drawing order: a later widget lies above an earlier one. Layout is judged twice,
 * first each widget by itself, then the marks gathered on the way against each other. `User` does
 * its lookups through its device, so that they concern that device's screen.
 */
#include "support/widgets.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <stdexcept>

#include "engine/graphics/screen.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/placement.h"
#include "engine/widgets/scroll_view.h"

namespace test {

using namespace engine;

namespace {

constexpr float kSmallestTouchTarget = 48;
constexpr float kTolerance = 1;

const Text* ShownText(const SceneObject& object) {
    const Text* text = object.Find<Text>();
    return text && text->IsEnabled() && !text->text.empty() ? text : nullptr;
}

// The whole of `what` is tried first, so a text that itself holds a slash is still found.
// "A/B/Close" needs an object that answers to "Close" and has both an A and a B somewhere above
// it, not necessarily next to it.
bool IsCalled(const SceneObject& object, std::string_view what) {
    const Text* text = ShownText(object);
    if (object.name == what || (text && text->text == what)) return true;

    const size_t slash = what.find('/');
    if (slash == what.npos) return false;
    // The outermost name must be that of a parent; the rest is matched in the same way.
    if (!IsCalled(object, what.substr(slash + 1))) return false;
    for (const SceneObject* above = object.Parent(); above; above = above->Parent()) {
        if (above->name == what.substr(0, slash)) return true;
    }
    return false;
}

std::string PathOf(const SceneObject& object) {
    return object.Parent() ? PathOf(*object.Parent()) + "/" + object.name : object.name;
}

bool IsInside(Rect inner, Rect outer) {
    // A negative shrink grows the outer rectangle by the tolerance, so an edge that is off by
    // rounding still counts as inside.
    outer = Shrink(outer, {-kTolerance});
    return outer.Contains(inner.min) && outer.Contains(inner.max);
}

bool Overlap(Rect a, Rect b) {
    const Vec2 shared = Intersection(a, b).Size();
    // The shared part must exceed the tolerance in both directions, so neighbours that merely
    // touch along an edge do not overlap.
    return shared.x > kTolerance && shared.y > kTolerance;
}

bool TakesPresses(const SceneObject& object) {
    return std::ranges::any_of(object.Components(), [](const auto& component) {
        const auto* handler = dynamic_cast<const PointerHandler*>(component.get());
        return handler && component->IsEnabled() && handler->Takes(Gesture::Press);
    });
}

/// A control, a text or a box that hides what is beneath it.
struct Mark {
    const SceneObject* object;
    Rect rect;
    // A control or a text, which a player needs to see or reach. An image button is content and a
    // box at once.
    bool is_content;
    bool is_box;
};

std::optional<Mark> MarkOf(const PlacedWidget& widget) {
    const SceneObject& object = *widget.object;
    const Placement& placement = widget.placement;
    const Image* image = object.Find<Image>();
    // An image that has a sprite or lets the pointer through is not taken to hide anything.
    const bool is_box = image && image->IsEnabled() && !image->sprite && image->blocks_pointer;
    const bool is_control = TakesPresses(object);
    const Text* text = ShownText(object);
    if (!is_box && !is_control && !text) return std::nullopt;

    Rect rect = placement.ScreenRect();
    if (!is_box && !is_control) {
        // A text alone counts only where its letters are, not over its whole frame. Otherwise a
        // wide frame with a short word would seem to overlap its neighbours.
        const Rect ink = AlignIn(Shrink({{}, placement.size}, text->padding),
                                 text->LayOutIn(placement.size).Extent(), text->align);
        rect = {placement.ToScreen(ink.min), placement.ToScreen(ink.max)};
    }
    // Clipping leaves only the part in view, so a row scrolled out of a list collides with
    // nothing.
    return Mark{&object, Intersection(rect, widget.clip), is_control || text, is_box};
}

void FindOverlaps(const std::vector<Mark>& marks, std::vector<std::string>& faults) {
    for (auto below = marks.begin(); below != marks.end(); ++below) {
        const auto hides = [&](const Mark& above) {
            // Only a plain box hides, and only if it covers the mark entirely. A box inside the
            // marked widget is part of it and does not count.
            return above.is_box && !above.is_content && !above.object->IsWithin(*below->object) &&
                   IsInside(below->rect, above.rect);
        };
        // A mark wholly behind a later box is skipped, which keeps the screen beneath a dialog out
        // of the list.
        if (!below->is_content || std::any_of(below + 1, marks.end(), hides)) continue;

        const auto collides = [&](const Mark& above) {
            // What lies within the widget itself, such as a button's label, may overlap it.
            return !above.object->IsWithin(*below->object) && Overlap(below->rect, above.rect);
        };
        // Only the first collision above each mark is reported, so one misplaced widget does not
        // fill the list with every pair.
        if (const auto above = std::find_if(below + 1, marks.end(), collides);
            above != marks.end()) {
            faults.push_back(PathOf(*above->object) + " overlaps " + PathOf(*below->object));
        }
    }
}

void FindOwnFaults(const PlacedWidget& widget, std::vector<std::string>& faults) {
    const SceneObject& object = *widget.object;
    const Rect rect = widget.placement.ScreenRect();
    const auto report = [&](std::string_view fault) {
        faults.push_back(Format("{} {}", PathOf(object), fault));
    };

    if (const Text* text = ShownText(object)) {
        const TextLayout& layout = text->LayOutIn(widget.placement.size);
        // Catches a line taller than its frame: size 30 in a height of 28 is reported, in 29 it
        // just passes.
        const bool is_too_high = layout.style.size > widget.placement.size.y + kTolerance;
        if (layout.is_cut || layout.splits_word || is_too_high) report("has no room for its text");
    }
    const Vec2 size = widget.placement.size;
    // The shorter side decides, in the widget's own units. The small allowance lets a computed
    // 47.995 pass as 48.
    if (TakesPresses(object) && std::min(size.x, size.y) < kSmallestTouchTarget - 0.01f) {
        report(Format("is only {:.0f} by {:.0f} to touch", size.x, size.y));
    }

    const SceneObject* parent = object.Parent();
    // A root or a canvas has no panel to stay within, so the remaining checks do not apply.
    if (!parent || object.Find<Canvas>()) return;
    const Widget* own = object.Find<Widget>();
    // Only a parent with a `Layout` is held to contain its children, and a floating child is
    // exempt.
    if (parent->Find<Layout>() && !(own && own->floating) &&
        !IsInside(rect, PlacementOf(*parent).ScreenRect())) {
        report("spills out of its parent");
    }
    // Content of a scroll view may lie off the screen. The search begins at the parent, so the
    // scroll view itself must still fit.
    if (!widget.canvas->in_world && !parent->FindInParents<ScrollView>() && MarkOf(widget) &&
        !IsInside(rect, {{}, ScreenSize()})) {
        report("leaves the screen");
    }
}

void ScrollTo(const SceneObject& object) {
    ScrollView* view = object.Parent() ? object.Parent()->FindInParents<ScrollView>() : nullptr;
    if (!view) return;
    const Placement window = PlacementOf(view->Object());
    const Vec2 center = PlacementOf(object).ScreenRect().Center();
    // Moves the widget's centre to the middle of the view, and only if it is out of sight: in a
    // view 400 high, a centre at -50 gives 200 + 50 = 250. The centre is what matters, as
    // `User::Where` touches there.
    if (!window.Contains(center)) view->ScrollBy(window.size / 2 - window.ToLocal(center));
}

}  // namespace

SceneObject* FindWidget(std::string_view what) {
    SceneObject* topmost = nullptr;
    for (const PlacedWidget& widget : PlaceWidgets()) {
        // There is no early stop: the last match in drawing order is the topmost.
        if (IsCalled(*widget.object, what)) topmost = widget.object;
    }
    return topmost;
}

std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const PlacedWidget& widget : PlaceWidgets()) {
        if (const Text* text = ShownText(*widget.object)) texts.push_back(text->text);
    }
    return texts;
}

std::vector<std::string> LayoutFaults() {
    std::vector<std::string> faults;
    std::vector<Mark> marks;
    for (const PlacedWidget& widget : PlaceWidgets()) {
        FindOwnFaults(widget, faults);
        // Widgets on a canvas in the world get their own checks above, but are not compared for
        // overlap.
        if (const auto mark = MarkOf(widget); mark && !widget.canvas->in_world) {
            marks.push_back(*mark);
        }
    }
    FindOverlaps(marks, faults);
    return faults;
}

Vec2 User::Where(std::string_view what) {
    return device([&] {
        const SceneObject* object = FindWidget(what);
        if (!object) {
            throw std::runtime_error(
                fmt::format("no widget \"{}\" is shown; the screen says {}", what, ShownTexts()));
        }
        // Must come before the placement is read, since scrolling moves the widget.
        ScrollTo(*object);
        const Vec2 point = PlacementOf(*object).ScreenRect().Center();
        const std::vector<WidgetHit> hits = RaycastWidgets(point);
        if (hits.empty()) throw std::runtime_error(PathOf(*object) + " takes no pointer");

        const SceneObject& top = *hits.front().object;
        // The hit may be a part of the widget, or a parent of it, as when a button is asked for by
        // its label's text. Anything else on top would take the touch in its place.
        if (!top.IsWithin(*object) && !object->IsWithin(top)) {
            throw std::runtime_error(PathOf(top) + " covers " + PathOf(*object));
        }
        return point;
    });
}

bool User::Sees(std::string_view what) {
    return device([&] { return FindWidget(what) != nullptr; });
}

void User::TypeInto(std::string_view field, std::string_view text) {
    Tap(field);
    // Backspace deletes only what is before the cursor, so the cursor goes to the end first.
    Press(Key::End);
    // Counts code points and not bytes, as one Backspace is pressed for each: "é" has two bytes in
    // UTF-8 but needs one press.
    const size_t length =
        device([&] { return ToUtf32(FindWidget(field)->Require<InputField>().text).size(); });
    for (size_t i = 0; i < length; ++i) Press(Key::Backspace);
    Type(text);
}

}  // namespace test
