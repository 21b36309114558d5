#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/ui_slot.h"

namespace Thistlewake {

/// An entry of an upright menu that a gamepad steps through. The first entry of a group to be
/// created leads it: it keeps the selection and reads the presses.
class MenuButton : public UISlot {
public:
    std::string group;
    const engine::ObjectTemplate* menu_arrow = nullptr;  ///< Points at the selected entry.
    bool starting = false;                               ///< Selected when the menu opens.

    void Describe(engine::Fields& fields) override;

    void Click();
    void SetArrow(bool visible);

    static std::vector<MenuButton*> GetGroup(const std::string& group);
    static MenuButton* GetGroupStart(const std::string& group);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void AddArrow();
    void FollowGamepad();
    float Height() const;

    engine::Ref<engine::SceneObject> arrow;
    bool is_leader = false;
    // The leader's alone.
    std::vector<engine::Ref<MenuButton>> group_list;  ///< From the top down.
    int selection = 0;
    int start_index = 0;
};

}  // namespace Thistlewake
