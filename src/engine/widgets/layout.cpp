/*
 * Divides a parent's area among its children and returns one rectangle for each child that takes
 * part. Item answers how large one object wants to be and where it lies in a cell; Lineup gathers
 * the children that a Layout places and shares the space between them. The two call each other: an
 * Item that has a Layout measures itself through a Lineup of its own children, so measuring
 * descends the tree, while arranging covers one level per call. No result is kept between calls.
 * The y axis points up, so rows and columns are filled from the largest y downward.
 */
#include "engine/widgets/layout.h"

#include <algorithm>
#include <span>

#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/widget.h"

// Widths are settled first and heights follow from them, as they do for wrapped text.
namespace engine {
namespace {

template <class T>
const T* FindEnabled(const SceneObject& object) {
    const T* component = object.Find<T>();
    return component && component->IsEnabled() ? component : nullptr;
}

/// An object and the wishes of its widget. Sizes leave out the margin unless called outer.
class Item {
public:
    // Without a Widget the size and margins keep their defaults and nothing is fitted, so such an
    // object simply fills what it is given.
    explicit Item(const SceneObject& object) : object(&object), widget(object.Find<Widget>()) {
        if (!widget) return;
        size = widget->size;
        margins = SpaceOf(widget->margin);
        fits_width = widget->fit == Fit::Width || widget->fit == Fit::Both;
        fits_height = widget->fit == Fit::Height || widget->fit == Fit::Both;
    }

    bool IsFloating() const { return widget && widget->floating; }

    /// Its share of the space left along a row or column in which its own size is `length`.
    float Growth(float length) const {
        // An explicit grow wins. Otherwise an object with neither length, Text nor Layout takes
        // one share, which makes an empty object a stretching spacer, and everything else keeps
        // its length.
        if (widget && widget->grow > 0) return widget->grow;
        return length <= 0 && !object->Find<Text>() && !object->Find<Layout>() ? 1 : 0;
    }
    bool IsToldToGrow() const { return widget && widget->grow > 0; }

    float WantedWidth() const {
        // A fitted size is a minimum: with size 100, content of 140 gives 140 and content of 60
        // gives 100.
        return size.x > 0 && !fits_width ? size.x : std::max(size.x, ContentWidth());
    }
    float WantedHeight(float width) const {
        return size.y > 0 && !fits_height ? size.y : std::max(size.y, ContentHeight(width));
    }

    float WidthIn(float outer_width) const {
        // In an outer width of 200 with margins of 20 the room is 180. A fitted text that wants
        // 250 gets 180 and wraps, while a fitted layout keeps its 250.
        const float room = std::max(outer_width - margins.x, 0.0f);
        if (!fits_width) return size.x > 0 ? size.x : room;
        // Text wraps rather than outgrow its parent.
        return object->Find<Layout>() ? WantedWidth()
                                      : std::max(size.x, std::min(WantedWidth(), room));
    }
    float HeightIn(float outer_height, float width) const {
        // The width must be final here, because the height of wrapped text depends on it.
        if (size.y > 0 || fits_height) return WantedHeight(width);
        return std::max(outer_height - margins.y, 0.0f);
    }
    Vec2 SizeIn(Vec2 outer) const {
        const float width = WidthIn(outer.x);
        return {width, HeightIn(outer.y, width)};
    }

    Rect PlaceIn(Rect cell, Vec2 final_size, Anchor align) const {
        if (!widget) return AlignIn(cell, final_size, align);
        // The position is added after aligning, so it moves this widget without pushing its
        // neighbours.
        const Rect rect = AlignIn(Shrink(cell, widget->margin), final_size, align);
        return {rect.min + widget->position, rect.max + widget->position};
    }

    Rect AnchorIn(Rect area) const {
        if (!widget) return area;
        const Rect rect = PlaceIn(area, SizeIn(area.Size()), widget->anchor);
        // Moves the widget so that its pivot, not its matching side, lies on the anchor point. A
        // widget 100 wide, anchored at fraction 0.5 with pivot 0, shifts by 50 and starts at the
        // middle of the area.
        const Vec2 shift = Scale(rect.Size(), FractionOf(widget->anchor) - widget->Pivot());
        return {rect.min + shift, rect.max + shift};
    }

    const SceneObject* object;
    Vec2 size;
    Vec2 margins;

private:
    float ContentWidth() const;
    float ContentHeight(float width) const;

    const Widget* widget;
    bool fits_width = false;
    bool fits_height = false;
};

// A nested canvas is placed as a root of its own, so it takes no room among its siblings.
bool TakesPart(const SceneObject& child) {
    return child.IsActiveSelf() && !child.Find<Canvas>();
}

/// The children that a layout lines up.
class Lineup {
public:
    explicit Lineup(const Layout& layout) : layout(layout) {
        for (const SceneObject* child : layout.Object().Children()) {
            if (!TakesPart(*child)) continue;
            // The order of the children is kept, and ArrangeChildren relies on that to match
            // rectangles to objects.
            if (const Item item(*child); !item.IsFloating()) items.push_back(item);
        }
    }

    float WantedWidth() const {
        // With unbounded width and no fixed number of columns, the grid asks for all its cells
        // side by side.
        if (layout.flow == Flow::Grid) return Span(Columns(kUnbounded), layout.cell.x);
        float sum = Span(Count(), 0);
        float widest = 0;
        for (const Item& item : items) {
            const float width = item.WantedWidth() + item.margins.x;
            sum += width;
            widest = std::max(widest, width);
        }
        return layout.flow == Flow::Row ? sum : widest;
    }

    float WantedHeight(float width) const {
        if (layout.flow == Flow::Grid) return Span(Rows(Columns(width)), layout.cell.y);
        const bool is_row = layout.flow == Flow::Row;
        // These must be the same widths that Arrange will use, or wrapped text would be measured
        // at one width and placed at another.
        const std::vector<float> widths = is_row ? RowWidths(width) : ColumnWidths(width);
        float sum = Span(Count(), 0);
        float tallest = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const float height = items[i].WantedHeight(widths[i]) + items[i].margins.y;
            sum += height;
            tallest = std::max(tallest, height);
        }
        return is_row ? tallest : sum;
    }

    std::vector<Rect> Arrange(Rect area) const {
        if (layout.flow == Flow::Grid) return ArrangeGrid(area);
        return layout.flow == Flow::Row ? ArrangeRow(area) : ArrangeColumn(area);
    }

    std::vector<Item> items;

private:
    int Count() const { return static_cast<int>(items.size()); }
    // The length of `count` equal pieces with spacing between them only: three of 50 with spacing
    // 10 take 3 * 60 - 10 = 170. A length of 0 gives just the gaps, and a count of 0 is held at 0
    // instead of going negative.
    float Span(int count, float length) const {
        return std::max(static_cast<float>(count) * (length + layout.spacing) - layout.spacing,
                        0.f);
    }

    int Columns(float width) const {
        if (layout.columns > 0) return layout.columns;
        // One spacing is added because the last column has none after it. The small extra keeps a
        // rounding error from losing a column that fits exactly, as three of 50 with spacing 10 do
        // in 170.
        const float fitting = (width + layout.spacing + 0.01f) / (layout.cell.x + layout.spacing);
        return Clamp(FloorToInt(fitting), 1, std::max(Count(), 1));
    }
    // Rounds up: seven children in three columns make (7 + 2) / 3 = 3 rows.
    int Rows(int columns) const { return (Count() + columns - 1) / columns; }

    float OuterLength(std::span<const float> lengths, float Vec2::*axis) const {
        float sum = Span(Count(), 0);
        for (size_t i = 0; i < items.size(); ++i) sum += lengths[i] + items[i].margins.*axis;
        return sum;
    }

    // Adds to the lengths what margins and gaps leave of the total, in proportion to Growth. If
    // 300 is left and two items grow by 1 and 2, they gain 100 and 200. Lengths that already
    // exceed the total are not shrunk.
    void ShareWhatIsLeft(std::span<float> lengths, float total, float Vec2::*axis) const {
        const float left = total - OuterLength(lengths, axis);
        float shares = 0;
        for (const Item& item : items) shares += item.Growth(item.size.*axis);
        if (left <= 0 || shares <= 0) return;
        for (size_t i = 0; i < items.size(); ++i) {
            lengths[i] += left * items[i].Growth(items[i].size.*axis) / shares;
        }
    }

    std::vector<float> RowWidths(float width) const {
        std::vector<float> widths;
        for (const Item& item : items) {
            // A growing item starts from its own size and not from its content, so items of size 0
            // with equal growth end up equally wide whatever they hold.
            widths.push_back(item.IsToldToGrow() ? item.size.x : item.WantedWidth());
        }
        ShareWhatIsLeft(widths, width, &Vec2::x);
        return widths;
    }

    std::vector<float> ColumnWidths(float width) const {
        std::vector<float> widths;
        for (const Item& item : items) widths.push_back(item.WidthIn(width));
        return widths;
    }

    std::vector<Rect> ArrangeRow(Rect area) const {
        const std::vector<float> widths = RowWidths(area.Size().x);
        // Only the left edge of the aligned block is used, so its height can be 0.
        float x = AlignIn(area, {OuterLength(widths, &Vec2::x), 0}, layout.align).min.x;
        std::vector<Rect> rects;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const Rect cell = {{x, area.min.y}, {x + widths[i] + item.margins.x, area.max.y}};
            const Vec2 size = {widths[i], item.HeightIn(area.Size().y, widths[i])};
            rects.push_back(item.PlaceIn(cell, size, layout.align));
            x = cell.max.x + layout.spacing;
        }
        return rects;
    }

    std::vector<Rect> ArrangeColumn(Rect area) const {
        const std::vector<float> widths = ColumnWidths(area.Size().x);
        std::vector<float> heights;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            heights.push_back(item.IsToldToGrow() ? item.size.y : item.WantedHeight(widths[i]));
        }
        ShareWhatIsLeft(heights, area.Size().y, &Vec2::y);

        // The first child lies at the top. From a top edge of 100, a child 30 high without margins
        // spans 70 to 100, and with spacing 10 the next one starts at 60.
        float y = AlignIn(area, {0, OuterLength(heights, &Vec2::y)}, layout.align).max.y;
        std::vector<Rect> rects;
        for (size_t i = 0; i < items.size(); ++i) {
            const Rect cell = {{area.min.x, y - heights[i] - items[i].margins.y}, {area.max.x, y}};
            rects.push_back(items[i].PlaceIn(cell, {widths[i], heights[i]}, layout.align));
            y = cell.min.y - layout.spacing;
        }
        return rects;
    }

    std::vector<Rect> ArrangeGrid(Rect area) const {
        const int columns = Columns(area.Size().x);
        Vec2 cell = layout.cell;
        // A cell without a width takes an equal part of the area: 320 wide with three columns and
        // spacing 10 gives (320 - 20) / 3 = 100.
        if (cell.x <= 0) cell.x = (area.Size().x - Span(columns, 0)) / static_cast<float>(columns);
        const Rect block =
            AlignIn(area, {Span(columns, cell.x), Span(Rows(columns), cell.y)}, layout.align);

        std::vector<Rect> rects;
        for (int i = 0; i < Count(); ++i) {
            const Vec2 corner = {
                block.min.x + static_cast<float>(i % columns) * (cell.x + layout.spacing),
                block.max.y - Span(i / columns + 1, cell.y)};
            // In a grid the children's own sizes are ignored; each fills its cell less its
            // margins.
            rects.push_back(
                items[i].PlaceIn({corner, corner + cell}, cell - items[i].margins, Anchor::Center));
        }
        return rects;
    }

    const Layout& layout;
};

// Defined after Lineup because it needs the complete class. An enabled Layout takes precedence
// over a Text on the same object.
float Item::ContentWidth() const {
    if (const auto* layout = FindEnabled<Layout>(*object)) {
        return Lineup(*layout).WantedWidth() + SpaceOf(layout->padding).x;
    }
    const auto* text = FindEnabled<Text>(*object);
    return text ? text->WantedWidth() : 0;
}

float Item::ContentHeight(float width) const {
    if (const auto* layout = FindEnabled<Layout>(*object)) {
        const Vec2 padding = SpaceOf(layout->padding);
        // Padding narrows the width before the children are measured and is added back to their
        // height afterwards.
        return Lineup(*layout).WantedHeight(width - padding.x) + padding.y;
    }
    const auto* text = FindEnabled<Text>(*object);
    return text ? text->WantedHeight(width) : 0;
}

}  // namespace

std::vector<ChildRect> ArrangeChildren(const SceneObject& parent, Vec2 size) {
    if (parent.Children().empty()) return {};
    const Rect area = {{}, size};
    const auto* layout = FindEnabled<Layout>(parent);
    const std::vector<Rect> lined_up =
        layout ? Lineup(*layout).Arrange(Shrink(area, layout->padding)) : std::vector<Rect>();

    std::vector<ChildRect> children;
    auto next = lined_up.begin();
    for (SceneObject* child : parent.Children()) {
        if (!TakesPart(*child)) continue;
        const Item item(*child);
        // The iterator advances for exactly the children that Lineup kept; the two filters must
        // stay alike, or rectangles go to the wrong objects. Floating children are anchored in the
        // full area, without the layout's padding.
        children.push_back({child, layout && !item.IsFloating() ? *next++ : item.AnchorIn(area)});
    }
    return children;
}

Rect AnchorIn(const SceneObject& object, Rect area) {
    return Item(object).AnchorIn(area);
}

}  // namespace engine
