#pragma once

#include <string>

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

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
