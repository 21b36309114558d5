#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/widgets/placement.h"
#include "engine/widgets/pointer.h"

namespace engine {

class InputField;
struct Touch;

/// Turns the mouse, the fingers and the keyboard into the events of widgets, early in the frame.
/// While nobody points at anything, as on a server, nothing is laid out.
class WidgetInput : public System {
public:
    WidgetInput();

    static WidgetInput& Get();

    std::vector<WidgetHit> Raycast(Vec2 screen_point);
    bool IsHovered(const SceneObject& object) const;
    /// Held down by a pointer that is still over it.
    bool IsPressed(const SceneObject& object) const;

    InputField* Focused() const;
    /// Ends the editing of the field that had the keyboard. None only does that.
    void Focus(InputField* field);

private:
    struct Press {
        Ref<SceneObject> target;
        Ref<SceneObject> drag_target;
        Vec2 start;
        bool is_dragging = false;
    };
    struct Pointer {
        Vec2 position;
        /// The object that it is over, and that object's parents.
        std::vector<Ref<SceneObject>> hovered;
        std::array<Press, static_cast<size_t>(MouseButton::Count)> presses;

        bool IsOver(const SceneObject* object) const;
        SceneObject* Taker(Gesture gesture) const;
        Press& PressOf(MouseButton button) { return presses[static_cast<size_t>(button)]; }
    };

    void OnInput() override;
    void OnSend() override;

    void FollowMouse();
    void FollowTouch(const Touch& touch);
    SceneObject* TopmostAt(Vec2 screen_point);
    void Hover(Pointer& pointer, SceneObject* object, const PointerEvent& event);
    void Down(Pointer& pointer, const PointerEvent& event);
    void Drag(Pointer& pointer, PointerEvent event);
    void Up(Pointer& pointer, const PointerEvent& event, bool may_click);

    Pointer mouse;
    std::map<std::int64_t, Pointer> fingers;
    Ref<InputField> focused;
    bool is_in_frame = false;
    std::optional<std::vector<PlacedWidget>> frame_layout;
};

}  // namespace engine
