#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/hud.h"

namespace test {

/// A guest plays through the HUD while the host stands by. In the end all peers must agree.
class HomesteadTest : public testing::Test {
protected:
    using Vec3 = engine::Vec3;

    explicit HomesteadTest(engine::LinkConditions link = {}) : game(link) {}

    /// In `Blank` with these children. The guest stands at the origin.
    void Start(std::string_view scenery = "{}");
    void StartIn(const std::string& scene);
    void TearDown() override;

    void Reload();
    /// After a change of scene.
    void WaitUntilSettled();
    /// Plays that many game hours, quickly.
    void PassHours(float hours);
    /// Has the host build it, and waits until the guest sees it.
    void Build(std::string_view construction, Vec3 place);

    /// The guest taps the place, and is given time to walk there and finish.
    void Use(Vec3 place, double seconds = 3);
    /// The same with that item selected.
    void UseOn(std::string_view item, Vec3 place, double seconds = 3);
    /// The guest moves that item's stack to a slot of an open panel.
    void Put(std::string_view item, std::string_view slot);
    /// The guest's pocket that holds the item, as a widget.
    std::string Pocket(std::string_view item);

    // What the host knows. These leave the host in use.
    Thistlewake::PlayerCharacter& Guest() { return me->player.CopyOnServer(); }
    int Carried(std::string_view item);
    int Lying(std::string_view item);

    /// The first live one on that device, which is then in use.
    template <class T>
    static T& The(Device& device) {
        device.Use();
        T* found = engine::Live<T>().Find();
        if (!found) throw std::runtime_error("There is none.");
        return *found;
    }

    Game game;
    std::optional<HudUser> host, me;
    Device* server = nullptr;
    Device* client = nullptr;
};

}  // namespace test
