/*
 * Turns the placed widgets into one triangle mesh, in the order that PlaceWidgets gives them. A
 * short-lived Portrait works out how one object looks from the state of its control, then paints
 * image, icon, text, input field and scroll bars through a Painter, which gets pictures from the
 * atlas and appends triangles. The steps share `face`, which sinks with a pressed control and
 * loses the lip once a box is painted, so the image has to come first. If the atlas fills up on
 * the way, the whole mesh is built again from a cleared one.
 */
#include "engine/widgets/drawing/paint_widgets.h"

#include <algorithm>

#include "engine/graphics/material.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/widget_input.h"

namespace engine {
namespace {

constexpr Color kWhite;
constexpr Color kShadow = {0.13f, 0.07f, 0.03f, 0.36f};
constexpr Color kLipShade = {0.8f, 0.73f, 0.68f, 1};
constexpr Color kPressedShade = {0.92f, 0.9f, 0.88f, 1};
constexpr Color kDisabledGrey = {0.8f, 0.77f, 0.72f, 1};
constexpr float kShadowDrop = 0.45f;  // Of its reach.
constexpr float kPressDepth = 0.7f;   // Of the lip.
constexpr float kHoverLight = 0.1f;
constexpr float kIconProportion = 0.6f;
constexpr float kPlaceholderOpacity = 0.45f;
constexpr float kFocusRim = 3;
constexpr float kCaretWidth = 2;
constexpr float kScrollBarWidth = 5;
constexpr float kScrollBarInset = 3;
constexpr float kShortestScrollBar = 24;
/// How far outside its rectangle a widget's shadow or lettering may still be seen, in pixels.
constexpr float kOverhang = 64;

enum class Mood { Calm, Hovered, Pressed, Disabled };

// The order of the tests matters. A missing or switched-off control leaves the colours alone. An
// input field can look disabled, but has no hovered or pressed look. A control that is both
// pressed and hovered counts as pressed.
Mood MoodOf(const Control* control) {
    if (!control || !control->IsEnabled()) return Mood::Calm;
    if (!control->IsInteractable()) return Mood::Disabled;
    if (dynamic_cast<const InputField*>(control)) return Mood::Calm;
    const WidgetInput& input = WidgetInput::Get();
    if (input.IsPressed(control->Object())) return Mood::Pressed;
    return input.IsHovered(control->Object()) ? Mood::Hovered : Mood::Calm;
}

// Lerp would blend the opacity too, so the colour's own is put back.
Color Toward(Color color, Color target, float amount) {
    return Lerp(color, target, amount).WithAlpha(color.a);
}

Rect Moved(Rect rect, Vec2 offset) {
    return {rect.min + offset, rect.max + offset};
}

/// Paints the graphics of one object.
class Portrait {
public:
    // Members are initialized in the order of their declaration, so `rect` must stay declared
    // before `face`, which copies it. The control may sit on another object than the painted one;
    // that object then sinks along with the control's image without being its body.
    Portrait(Atlas& atlas, WidgetMesh& mesh, const PlacedWidget& widget)
        : painter(atlas, mesh, widget),
          object(*widget.object),
          rect{{}, widget.placement.size},
          mood(MoodOf(widget.control)),
          underside(kWhite.WithAlpha(widget.alpha * widget.alpha)),
          face(rect) {
        const Image* body = widget.control ? widget.control->Find<Image>() : nullptr;
        // A lip of 6 gives a sink of 4 units, 4.2 rounded, which leaves 2 units of the lip in view
        // while pressed.
        if (body && mood == Mood::Pressed) sink = {0, -std::round(body->lip * kPressDepth)};
        is_body = body && &body->Object() == &object;
    }

    void Paint() {
        face = Moved(rect, sink);
        PaintIfEnabled<Image>();
        PaintIfEnabled<Icon>();
        PaintIfEnabled<Text>();
        PaintIfEnabled<InputField>();
        PaintIfEnabled<ScrollView>();
    }

private:
    template <class T>
    void PaintIfEnabled() {
        if (const T* part = object.Find<T>(); part && part->IsEnabled()) Paint(*part);
    }

    Color Shade(Color color) const {
        switch (mood) {
            case Mood::Calm: break;
            case Mood::Hovered: return Toward(color, kWhite, kHoverLight);
            case Mood::Pressed: return color * kPressedShade;
            // The blue channel picks the target: at 1 it is white, at 0 the grey. White therefore
            // stays white, while a colour with little blue goes three quarters of the way to the
            // dull grey.
            case Mood::Disabled:
                return Toward(color, Toward(kDisabledGrey, kWhite, color.b * color.b), 0.75f);
        }
        return color;
    }

    Color ColorOf(const Graphic& graphic) const {
        return Shade(graphic.material ? graphic.color * graphic.material->color : graphic.color);
    }

    /// The rim fades with the graphic that it surrounds.
    Color RimOf(const Graphic& graphic) const {
        return Shade(graphic.outline_color * kWhite.WithAlpha(graphic.color.a));
    }

    void Paint(const Image& image) {
        const float amount = image.fill_amount;
        // Written this way round, the test also turns away a NaN.
        if (!(amount > 0)) return;
        if (amount >= 1) {
            PaintWhole(painter, image, face);
        } else if (image.fill == Fill::Radial) {
            PaintSector(image, amount);
        } else {
            PaintBar(image, amount);
        }
        // Icon and text are aligned in what is left above the lip. An image with nothing filled
        // has returned by now and leaves the face whole.
        if (!image.sprite) face.min.y += image.lip;
    }

    void PaintBar(const Image& image, float amount) {
        const Vec2 along = image.fill == Fill::Horizontal ? Vec2{1, 0} : Vec2{0, 1};
        const float length = Dot(face.Size(), along);
        // A Painter holds on to its edges, so the cut goes on a copy; otherwise the icon and text
        // painted next would be cut as well.
        Painter part = painter;
        part.Keep(face.min + along * (length * amount), -along);

        // A box keeps both ends round for as long as it has room for them.
        const float ends = std::min({2 * image.radius, face.Size().x, face.Size().y});
        // A sprite is laid out at full length and merely cut, so its picture does not squeeze. A
        // box is itself shortened: at 200 by 20 with a radius of 10, half full is a box 100 long.
        // At 0.05 the fill is 10 long, less than its two ends, so the box stays 20 long and the
        // cut at 10 trims it.
        const float shown = image.sprite ? length : std::max(length * amount, ends);
        PaintWhole(part, image, {face.min, face.max - along * (length - shown)});
    }

    /// A sector is at most two convex pieces: one in each half of the rectangle.
    void PaintSector(const Image& image, float amount) {
        const Vec2 center = face.Center();
        const Vec2 first_half = {image.clockwise ? 1.0f : -1.0f, 0};
        const float angle = amount * 2 * kPi;
        if (amount > 0.5f) {
            Painter whole_half = painter;
            whole_half.Keep(center, first_half);
            PaintWhole(whole_half, image, face);
        }
        Painter rest = painter;
        rest.Keep(center, amount > 0.5f ? -first_half : first_half);
        // The normal turns with the angle. Clockwise at 0.25 it points up, which leaves the upper
        // right quarter; at 0.75 it points down within the left half, which adds the lower left
        // quarter to the whole right half.
        rest.KeepSmoothly(center, {-first_half.x * std::cos(angle), std::sin(angle)});
        PaintWhole(rest, image, face);
    }

    void PaintWhole(Painter& brush, const Image& image, Rect area) const {
        if (!image.sprite) return PaintBox(brush, image, area);
        if (image.slice <= 0) return PaintSprite(brush, image, *image.sprite, area);
        brush.SlicedPicture(*image.sprite, area, image.slice, image.radius, ColorOf(image));
    }

    void PaintSprite(Painter& brush, const Graphic& graphic, const Sprite& sprite,
                     Rect area) const {
        // The grown silhouette goes first, so that the picture covers all but its rim.
        if (graphic.outline > 0) brush.Picture(sprite, area, RimOf(graphic), graphic.outline);
        brush.Picture(sprite, area, ColorOf(graphic));
    }

    void PaintBox(Painter& brush, const Image& image, Rect area) const {
        const Color color = ColorOf(image);
        const float radius = std::min({image.radius, area.Size().x / 2, area.Size().y / 2});
        // A control's own box stays on the ground; only its face sinks.
        const Rect base = is_body ? Moved(area, -sink) : area;

        if (image.shadow > 0) {
            // Painter multiplies by the widget's alpha once more, so at 0.5 the underside ends up
            // at 0.125 of its strength while the fill has 0.5.
            const Color shadow = kShadow * underside * kWhite.WithAlpha(color.a);
            brush.Box(Moved(base, {0, -image.shadow * kShadowDrop}),
                      {radius, shadow, shadow, 0, image.shadow, color.a >= 1});
        }
        if (image.lip > 0) {
            // The lip's box reaches two radii above the lip, so that it fills the gaps behind the
            // face's rounded lower corners and is tall enough for its own. With a lip of 6 and a
            // radius of 10 it is 26 high. The limit keeps it from showing above a low or sunken
            // face.
            const float top = std::min(area.max.y, base.min.y + image.lip + 2 * radius);
            const Color lip = (image.outline > 0 ? RimOf(image) : color) * kLipShade * underside;
            brush.Box({base.min, {base.max.x, top}}, {radius, lip, lip});
            area.min.y += image.lip;
        }

        // Tucked under the rim, the fill leaves no fringe along the curves.
        const float tuck = image.outline_color.a >= 1 ? image.outline / 2 : 0;
        brush.Box(Shrink(area, {tuck}), {radius - tuck, Toward(color, kWhite, image.sheen), color});
        if (image.outline > 0) {
            const Color rim = Shade(image.outline_color);
            brush.Box(area, {radius, rim, rim, image.outline});
        }
    }

    void Paint(const Icon& icon) {
        if (!icon.sprite) return;
        // The side is measured on the whole rectangle and not on the face, so a lip moves the icon
        // but does not shrink it.
        const float side =
            icon.size > 0 ? icon.size : std::min(rect.Size().x, rect.Size().y) * kIconProportion;
        const Rect area = AlignIn(Shrink(face, icon.padding), {side, side}, icon.align);
        PaintSprite(painter, icon, *icon.sprite, area);
    }

    void Paint(const Text& text) {
        if (text.text.empty()) return;
        // The layout is likewise made for the whole rectangle, so neither the lip nor a press
        // wraps the text anew.
        const TextLayout& layout = text.LayOutIn(rect.Size());
        const Rect block = AlignIn(Shrink(face, text.padding), layout.Extent(), text.align);
        const auto paint_lines = [&](Color color, float outline) {
            float y = block.max.y - layout.style.Baseline();
            for (const TextLine& line : layout.lines) {
                // The block is as wide as the layout's extent, and each line is aligned again
                // inside it by its own width.
                const float x = AlignIn(block, {line.width, 0}, text.align).min.x;
                painter.Letters(line, layout.style, {x, y}, color, outline);
                y -= layout.style.LineHeight();
            }
        };
        // The rims of all lines go down before any letter is filled, or a rim would cover part of
        // its neighbour.
        if (text.outline > 0) paint_lines(RimOf(text), text.outline);
        paint_lines(ColorOf(text), 0);
    }

    void Paint(const InputField& field) {
        const Color focus = field.focus_color;
        if (const auto* image = object.Find<Image>(); image && field.IsFocused()) {
            painter.Box(face, {image->radius, focus, focus, kFocusRim});
        }

        const InputField::View view = field.ViewIn(rect.Size().x);
        const TextStyle style = view.layout.style;
        const float top = face.Center().y + style.LineHeight() / 2;
        const Color ink =
            field.color * kWhite.WithAlpha(field.text.empty() ? kPlaceholderOpacity : 1);

        // Text that is longer than the field is cut at half the padding on either side. The caret
        // below uses the uncut painter, so it stays whole at the window's edge.
        Painter window = painter;
        window.Keep({face.min.x + field.padding / 2, 0}, {1, 0});
        window.Keep({face.max.x - field.padding / 2, 0}, {-1, 0});
        window.Letters(view.layout.lines.front(), style, {view.start, top - style.Baseline()},
                       Shade(ink));
        if (field.ShowsCaret()) {
            painter.Box({{view.caret, top - style.LineHeight()}, {view.caret + kCaretWidth, top}},
                        {0, focus, focus});
        }
    }

    void Paint(const ScrollView& view) {
        const Vec2 overflow = view.Overflow();
        const Rect track = Shrink(rect, {kScrollBarInset});
        // The bar's share of the track is the visible share of the content. A view 206 high with
        // 206 more to scroll has a track of 200 and a bar of 100, and halfway down the bar starts
        // 50 from the top. Position is worked out from the room that the bar leaves, so it ends
        // flush even at its shortest length.
        const auto paint_bar = [&](Vec2 along, float extra, float scrolled) {
            const float shown = Dot(rect.Size(), along);
            const float room = Dot(track.Size(), along);
            const float length = std::max(room * shown / (shown + extra), kShortestScrollBar);
            const float start = (room - length) * Clamp01(scrolled / extra);
            const Rect bar =
                along.x > 0 ? Moved(AlignIn(track, {length, kScrollBarWidth}, Anchor::BottomLeft),
                                    {start, 0})
                            : Moved(AlignIn(track, {kScrollBarWidth, length}, Anchor::TopRight),
                                    {0, -start});
            painter.Box(bar, {kScrollBarWidth, view.bar_color, view.bar_color});
        };
        // The test for more than one unit also keeps `extra` from being zero where it divides.
        if (view.horizontal && overflow.x > 1)
            paint_bar({1, 0}, overflow.x, -view.content->position.x);
        if (view.vertical && overflow.y > 1)
            paint_bar({0, 1}, overflow.y, view.content->position.y);
    }

    Painter painter;
    const SceneObject& object;
    const Rect rect;
    const Mood mood;
    /// Lip and shadow fade ahead of a box, or they would show through it.
    const Color underside;
    /// The top of the image, without its lip, where icon and text go.
    Rect face;
    // Zero unless the control is pressed and has an image with a lip. It is never positive.
    Vec2 sink;
    bool is_body = false;
};

// The negative inset grows the rectangle, so a widget just outside its clip is still painted for
// the sake of its shadow.
bool MayBeSeen(const PlacedWidget& widget) {
    const Vec2 seen =
        Intersection(Shrink(widget.placement.ScreenRect(), {-kOverhang}), widget.clip).Size();
    return seen.x > 0 && seen.y > 0;
}

void PaintAll(Atlas& atlas, WidgetMesh& mesh) {
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.runs.clear();
    for (const PlacedWidget& widget : PlaceWidgets()) {
        if (MayBeSeen(widget)) Portrait(atlas, mesh, widget).Paint();
    }
}

}  // namespace

void PaintWidgets(Atlas& atlas, WidgetMesh& mesh) {
    PaintAll(atlas, mesh);
    // Clearing voids the patches whose texels are already in the mesh, and drops the pending
    // uploads, so the mesh cannot be patched up and is made anew. There is one retry, so a frame
    // that needs more than a whole atlas does not loop.
    if (!atlas.IsFull()) return;
    atlas.Clear();
    PaintAll(atlas, mesh);
}

}  // namespace engine
