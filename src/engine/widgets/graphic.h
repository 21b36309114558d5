#pragma once

#include <string>

#include "engine/widgets/text/text_layout.h"
#include "engine/widgets/widget.h"

namespace engine {

class Material;
class Sprite;

/// Something seen in a widget's rectangle while it is enabled. One object may have one of each
/// kind: its image lies at the bottom, then its icon, then its text.
class Graphic : public Component {
public:
    Color color;
    /// A rim of this width: around the shape of a sprite or a letter, inside the edge of a box.
    float outline = 0;
    Color outline_color = {0, 0, 0, 1};
    /// Tints the graphic with its colour.
    const Material* material = nullptr;

    void Describe(Fields& fields) override;
};

enum class Fill { Horizontal, Vertical, Radial };
ENGINE_ENUM(Fill, Horizontal, Vertical, Radial)

/// A sprite, or without one a rounded box.
class Image : public Graphic {
public:
    /// Keeps its shape, in the middle of the rectangle.
    const Sprite* sprite = nullptr;
    /// Stretches the sprite over the rectangle but for its corners, which are this fraction of it
    /// and come out `radius` wide.
    float slice = 0;
    /// At most half the shorter side, so a large one makes a pill or a circle.
    float radius = 0;

    // A box's finish. All of it follows `color`, so one field recolours a button.
    float sheen = 0;   ///< How much lighter the top is, 0 to 1.
    float lip = 0;     ///< The height of a darker bottom edge, into which a pressed control sinks.
    float shadow = 0;  ///< How far a soft shadow reaches.

    /// A bar fills from the left or the bottom, a radial fill from the top.
    Fill fill = Fill::Horizontal;
    float fill_amount = 1;
    bool clockwise = true;

    bool blocks_pointer = true;

    void Describe(Fields& fields) override;
};

/// A sprite on top of the object's image, such as a button's symbol.
class Icon : public Graphic {
public:
    const Sprite* sprite = nullptr;
    /// 0 is in proportion to the rectangle.
    float size = 0;
    Anchor align = Anchor::Center;
    Insets padding;

    void Describe(Fields& fields) override;
};

/// Wrapped text. When too long for its rectangle it shrinks a little, then ends in an ellipsis.
class Text : public Graphic {
public:
    std::string text;
    float size = 22;
    bool bold = true;
    Anchor align = Anchor::Center;
    Insets padding;

    void Describe(Fields& fields) override;

    // These three count the padding as a part of the rectangle.
    float WantedWidth() const;
    float WantedHeight(float width) const;
    const TextLayout& LayOutIn(Vec2 rectangle) const;

private:
    /// The last layout made for one purpose, and what it was made from.
    struct Memo {
        std::string text;
        TextStyle style;
        Vec2 box;
        TextLayout layout;
    };

    const TextLayout& Recall(Memo& memo, Vec2 box) const;

    mutable Memo unwrapped;
    mutable Memo wrapped;
    mutable Memo fitted;
};

}  // namespace engine
