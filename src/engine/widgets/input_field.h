#pragma once

#include <string>

#include "engine/widgets/controls.h"
#include "engine/widgets/text/text_layout.h"

namespace engine {

struct Keystroke;

/// One line of text to edit. A tap gives it the keyboard; Return, Escape or a press elsewhere
/// takes it away. The events are for the user's edits only.
class InputField : public Control {
public:
    /// The line as it is shown, moved so that the caret is in view. In units.
    struct View {
        TextLayout layout;
        float start = 0;
        float caret = 0;
    };

    std::string text;
    std::string placeholder;
    /// In characters.
    int max_length = 64;

    float size = 22;
    float padding = 16;
    Color color = {0, 0, 0, 1};
    /// Of the caret, and of the rim while the field has the keyboard.
    Color focus_color = {0, 0, 0, 1};

    Call end_edit;
    /// Return was pressed; the editing ends first.
    Call submit;
    Event<const std::string&> onChange, onEndEdit, onSubmit;

    void Describe(Fields& fields) override;

    void Focus();
    bool IsFocused() const;
    View ViewIn(float width) const;
    /// Whether the caret is in the lit half of its blink.
    bool ShowsCaret() const;

private:
    friend class WidgetInput;

    void OnPointerDown(const PointerEvent& event) override;
    void Type(const Keystroke& keystroke);
    void Edit(std::u32string& codes, const Keystroke& keystroke);
    void EndEdit();

    /// Counted from the end, where it stays when the game replaces the text.
    size_t after_caret = 0;
    double last_edit_time = 0;
};

}  // namespace engine
