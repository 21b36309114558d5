#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace Thistlewake {

/// The ways between the menu scenes. As a component, it marks its scene as the one to come back to
/// when a game ends.
class MenuScene : public engine::Component {
public:
    /// Offers buttons the four ways.
    void Describe(engine::Fields& fields) override;

    static void GoToMenu();
    static void GoToMainMenu();
    static void GoToMainMenu1();
    static void GoToLobbyMenu();
    static const std::string& GetMenu();
    /// Whether that is the scene of a menu, where no world is played.
    static bool IsMenu(std::string_view scene);

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
