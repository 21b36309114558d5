#include <gmock/gmock.h>

#include <optional>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "support/hud.h"
#include "support/menu.h"
#include "support/wilds.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/stations/item_provider.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

/// A newcomer's first hour in the shipped world, from the main menu, by taps and keys alone. The
/// test looks up where things are, as the player's eyes would, but hands nothing over: whatever the
/// player holds was picked, crafted, caught or bought. A friend joins over a bad link and must see
/// the same world all along.
class FirstHour : public testing::Test {
protected:
    static constexpr float kReach = 1.5f;

    void SetUp() override {
        host = &game.Add({"-name=Ann", engine::Format("-port={}", test::Game::kPort)});
        test::MenuUser menu(game, *host);
        menu.CreateWorld("Ann");
        me.emplace(game, *host);
        friend_ = &game.Join();
        game.Run(2);
        host->Use();
    }

    void TearDown() override {
        if (me && !HasFatalFailure()) test::ExpectPeersAgree(game);
    }

    PlayerCharacter& Me() { return me->player.Avatar(); }
    Vec3 Here() { return Me().Position(); }
    int Count(std::string_view item) { return me->player.Count(item); }

    /// Turns the view with Q or E until it looks that way, give or take.
    void Face(Vec3 way) {
        const auto off_by = [&] {
            const Vec3 front = host->operator()([] { return TheCamera::Get()->GetFacingFront(); });
            const float cross = front.z * way.x - front.x * way.z;
            return std::atan2(cross, Dot(front, way)) * 180 / 3.14159265f;
        };
        const float turn = off_by();
        if (std::abs(turn) < 30) return;
        const engine::Key key = turn > 0 ? engine::Key::E : engine::Key::Q;
        me->KeyDown(key);
        game.RunUntil([&] { return std::abs(off_by()) < 10; }, 6);
        me->KeyUp(key);
        game.Run(0.5);
    }

    /// Taps the ground a few steps at a time towards the place, as far as the screen shows.
    void WalkTo(Vec3 place, float within = 2) {
        for (int taps = 0; taps < 80; ++taps) {
            const Vec3 way = (place - Here()).WithY(0);
            const float left = way.Length();
            if (left < within) return;
            Face(way);
            const Vec3 step = Here() + way * (std::min(left, 7.f) / left);
            me->player.TapOn(test::FindFreeSpot(step).WithY(0));
            game.RunUntil([&] { return !Me().IsAutoMove(); }, 8);
        }
        FAIL() << engine::Format("could not walk to {} {}", place.x, place.z);
    }

    /// Walks up to the thing and taps it, then gives it time.
    void TapThing(Vec3 at, double seconds = 3) {
        WalkTo(at, 5);
        me->player.TapOn(at);
        game.Run(seconds);
    }

    /// The nearest item of that kind that lies about, walked to and tapped until it is in a pocket.
    void PickUp(std::string_view id) {
        const int before = Count(id);
        for (int tries = 0; tries < 5 && Count(id) == before; ++tries) {
            host->Use();
            const Item* item = engine::Live<Item>().Nearest(Here(), 60, [&](const Item& other) {
                return other.data->id == id && !other.IsGone();
            });
            ASSERT_TRUE(item) << "no " << id << " lies near";
            const Vec3 at = item->Position() + Vec3{0, 0.1f, 0};
            WalkTo(at, 4);
            me->player.TapOn(at);
            game.RunUntil([&] { return Count(id) > before; }, 6);
        }
        ASSERT_GT(Count(id), before) << id << " was not picked up";
    }

    /// The first open panel's text that says this.
    bool Reads(std::string_view words) {
        host->Use();
        for (const std::string& text : test::ShownTexts()) {
            if (text.find(words) != std::string::npos) return true;
        }
        return false;
    }

    /// Its pocket, as a widget.
    std::string Pocket(std::string_view item) {
        return engine::Format("Inventory/Slot{}", me->player.SlotOf(item).slot + 1);
    }

    test::Game game{test::kBadLink};
    test::Device* host = nullptr;
    test::Device* friend_ = nullptr;
    std::optional<test::HudUser> me;
};

TEST_F(FirstHour, IsPlayedFromTheMenu) {
    {
        SCOPED_TRACE("1: gather, drink and read the note");
        ASSERT_EQ(Count("note"), 1);
        me->LongPress(Pocket("note"));
        me->Touch("Read");
        EXPECT_TRUE(Reads("W A S D"));
        me->Touch("OK");

        for (const char* id : {"stick", "stick", "stick", "stick", "flint", "flint", "flint"}) {
            ASSERT_NO_FATAL_FAILURE(PickUp(id));
        }
        EXPECT_EQ(Count("stick"), 4);
        EXPECT_EQ(Count("flint"), 3);
    }
}

}  // namespace
}  // namespace Thistlewake
