/*
 * Edits one line of UTF-8 text and works out where it and its caret are shown. A press sets the
 * caret and takes the focus; Type then lets Edit change a UTF-32 copy for each keystroke and
 * writes the result back only if it differs. The caret is kept as the number of characters after
 * it, so a change in front of it needs no adjustment.
 */
#include "engine/widgets/input_field.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/widgets/widget_input.h"

namespace engine {
namespace {

constexpr double kBlinkSeconds = 1.1;

// Newline and tab fall in the first range, so entered text cannot add a second line.
bool IsControlCharacter(char32_t code) {
    return code < ' ' || (code >= 0x7F && code < 0xA0);
}

}  // namespace

REGISTER_TYPE(InputField);

void InputField::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("text", text);
    fields("placeholder", placeholder);
    fields("max_length", max_length);
    fields("size", size);
    fields("padding", padding);
    fields("color", color);
    fields("focus_color", focus_color);
    fields("end_edit", end_edit);
    fields("submit", submit);
    fields.Operation("Focus", this, &InputField::Focus);
}

void InputField::Focus() {
    last_edit_time = RealTime();
    WidgetInput::Get().Focus(this);
}

bool InputField::IsFocused() const {
    return WidgetInput::Get().Focused() == this;
}

bool InputField::ShowsCaret() const {
    // Counting from the last edit keeps the caret lit for 0.55 seconds after a keystroke, then
    // dark for as long.
    return IsFocused() && std::fmod(RealTime() - last_edit_time, kBlinkSeconds) < kBlinkSeconds / 2;
}

InputField::View InputField::ViewIn(float width) const {
    const bool is_empty = text.empty();
    const TextStyle style = {size, is_empty ? FontWeight::Medium : FontWeight::Bold};
    View view = {WrapText(is_empty ? placeholder : text, style), padding, padding};
    if (is_empty || !IsFocused()) return view;

    const TextLine& line = view.layout.lines.front();
    const size_t index = line.glyphs.size() - std::min(after_caret, line.glyphs.size());
    const float caret = index < line.glyphs.size() ? line.glyphs[index].x : line.width;
    // Long text slides left until the caret sits at the right padding: with width 200, padding 16
    // and the caret 250 along, start is min(16, -66) = -66 and the caret shows at 184.
    view.start = std::min(padding, width - padding - caret);
    view.caret = view.start + caret;
    return view;
}

void InputField::OnPointerDown(const PointerEvent& event) {
    if (!Accepts(event)) return;
    const Placement placement = PlacementOf(Object());
    const View view = ViewIn(placement.size.x);
    const float x = placement.ToLocal(event.position).x - view.start;
    // A character counts as after the caret when roughly its middle is.
    after_caret = std::ranges::count_if(view.layout.lines.front().glyphs,
                                        [&](PlacedGlyph glyph) { return glyph.x + size / 4 > x; });
    // With no text, the glyphs counted above were those of the placeholder.
    if (text.empty()) after_caret = 0;
    Focus();
}

void InputField::Type(const Keystroke& keystroke) {
    last_edit_time = RealTime();
    if (keystroke.key == Key::Return || keystroke.key == Key::Escape) {
        WidgetInput::Get().Focus(nullptr);
        if (keystroke.key == Key::Escape) return;
        submit();
        onSubmit.Raise(text);
        return;
    }

    std::u32string codes = ToUtf32(text);
    Edit(codes, keystroke);
    std::string edited = ToUtf8(codes);
    if (edited == text) return;
    text = std::move(edited);
    onChange.Raise(text);
}

void InputField::Edit(std::u32string& codes, const Keystroke& keystroke) {
    // The text may have been replaced by a shorter one since the last key; without this the
    // subtraction below would wrap around.
    after_caret = std::min(after_caret, codes.size());
    const size_t caret = codes.size() - after_caret;
    switch (keystroke.key) {
        case Key::Home: after_caret = codes.size(); return;
        case Key::End: after_caret = 0; return;
        case Key::LeftArrow: after_caret += caret > 0 ? 1 : 0; return;
        case Key::RightArrow: after_caret -= after_caret > 0 ? 1 : 0; return;
        case Key::Backspace:
            if (caret > 0) codes.erase(caret - 1, 1);
            return;
        case Key::Delete:
            if (after_caret == 0) return;
            codes.erase(caret, 1);
            --after_caret;
            return;
        default: break;
    }

    std::u32string entered = ToUtf32(keystroke.text);
    std::erase_if(entered, IsControlCharacter);
    // At 62 of 64 characters, five entered ones are cut to two. A text already over the limit
    // gives a negative room, which must become 0 before the cast to an unsigned size.
    const int room = max_length - static_cast<int>(codes.size());
    codes.insert(caret, entered, 0, static_cast<size_t>(std::max(room, 0)));
}

void InputField::EndEdit() {
    after_caret = 0;
    end_edit();
    onEndEdit.Raise(text);
}

}  // namespace engine
