#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"
#include "support/gestures.h"

// A widget is asked for by its text or by its object's name. "Pause/Close" looks for it below an
// object of another name. Only what is switched on and not faded out counts.
namespace test {

/// On the current device: the topmost such widget, or none.
engine::SceneObject* FindWidget(std::string_view what);
/// On the current device, in drawing order.
std::vector<std::string> ShownTexts();

/// What a player would mind about the current device's screen, one line each: controls and texts
/// that overlap, leave the screen or their panel, are cut short, or are too small for a thumb.
/// What a dialog hides entirely is no fault.
std::vector<std::string> LayoutFaults();

/// Hands that find their way: `User(devices, phone).Tap("Play")`. An operation throws when the
/// widget is not shown or something covers it. One in a scroll view is first brought into view.
class User : public Hands {
public:
    User(Devices& devices, Device& device) : Hands(devices, device), device(device) {}

    using Hands::Tap;
    void Tap(std::string_view what) { Tap(Where(what)); }
    /// Replaces the field's text by way of the keyboard, and leaves the field in focus.
    void TypeInto(std::string_view field, std::string_view text);

    /// The screen point at which to touch it.
    Vec2 Where(std::string_view what);
    bool Sees(std::string_view what);

private:
    Device& device;
};

}  // namespace test
