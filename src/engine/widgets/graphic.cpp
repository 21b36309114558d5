/*
 * Names the fields of images, icons and texts for a Fields visitor, and measures text. A Text
 * answers its three size questions through Recall, which lays the text out again just when
 * something it depends on has changed.
 */
#include "engine/widgets/graphic.h"

#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"

namespace engine {

REGISTER_TYPE(Image);
REGISTER_TYPE(Icon);
REGISTER_TYPE(Text);

void Graphic::Describe(Fields& fields) {
    fields("color", color);
    fields("outline", outline);
    fields("outline_color", outline_color);
    fields("material", material);
}

void Image::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("sprite", sprite);
    fields("slice", slice);
    fields("radius", radius);
    fields("sheen", sheen);
    fields("lip", lip);
    fields("shadow", shadow);
    fields("fill", fill);
    fields("fill_amount", fill_amount);
    fields("clockwise", clockwise);
    fields("blocks_pointer", blocks_pointer);
}

void Icon::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("sprite", sprite);
    fields("size", size);
    fields("align", align);
    fields("padding", padding);
}

void Text::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("text", text);
    fields("size", size);
    fields("bold", bold);
    fields("align", align);
    fields("padding", padding);
}

// With no bounds there is nothing to wrap at, so this is the width of the text as written, plus
// padding.
float Text::WantedWidth() const {
    return Recall(unwrapped, {kUnbounded, kUnbounded}).Extent().x + SpaceOf(padding).x;
}

float Text::WantedHeight(float width) const {
    const Vec2 space = SpaceOf(padding);
    // With 20 of padding across, a width of 200 wraps the text at 180.
    return Recall(wrapped, {width - space.x, kUnbounded}).Extent().y + space.y;
}

const TextLayout& Text::LayOutIn(Vec2 rectangle) const {
    return Recall(fitted, rectangle - SpaceOf(padding));
}

// Each purpose has a memo of its own, or questions with different boxes would keep displacing each
// other's layout. The returned reference shows the new layout once the same memo is remade.
const TextLayout& Text::Recall(Memo& memo, Vec2 box) const {
    const TextStyle style = {size, bold ? FontWeight::Bold : FontWeight::Medium};
    // No lines marks a memo not yet made.
    if (memo.layout.lines.empty() || memo.box != box || memo.style != style || memo.text != text) {
        memo = {text, style, box, FitText(text, style, box)};
    }
    return memo.layout;
}

}  // namespace engine
