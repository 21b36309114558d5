/*
 * Pictures what is laid over the world: bubbles, tooltips, rewards and the map. Start gives each
 * one the same wilds, belongings and place at the origin, and the picture then moves or touches
 * from there.
 */
#include "core/the_game.h"
#include "picture.h"
#include "support/hud.h"
#include "support/wilds.h"

namespace Thistlewake {
namespace {

// Positions in the pictures below belong to the world this seed grows; another seed would put
// other things there.
constexpr int kSeed = 7;

struct Start {
    Start() {
        test::PoseForPictures();
        me.Carry({{"note"}, {"axe"}, {"stick", 4}, {"berries", 6}});
        me.player.PlaceAt({});
        game.Run(2);
    }

    test::Game game;
    test::HudUser me{game, test::HostWilds(game, kSeed)};
};

PICTURE(see_through_tree) {
    Start start;
    start.me.player.PlaceAt({-9.3f, 0, 9.6f});
    start.game.Run(2);
    test::Shoot(start.game);
}

PICTURE(chat_bubble) {
    Start start;
    start.me.Touch("ChatButton");
    for (const char* line : {"What a morning.", "Now, where did I leave the flint?"}) {
        start.me.TypeInto("Message", line);
        start.me.Touch("Say");
    }
    test::Shoot(start.game);
}

PICTURE(tooltip) {
    Start start;
    // Set before the pointer moves, so that resting it on a thing counts as a mouse hovering; the
    // second that follows lets the tooltip come up.
    TheGame::SetMobile(false);
    start.me.MoveMouse(start.me.player.OnScreen({4.1f, 0.2f, 0.9f}));
    start.game.Run(1);
    test::Shoot(start.game);
}

PICTURE(rewards) {
    Start start;
    start.me.Touch("RewardButton");
    test::Shoot(start.game);
}

PICTURE(reward_video) {
    Start start;
    start.me.Touch("RewardButton");
    start.me.Touch("Watch");
    start.game.Run(2);
    test::Shoot(start.game);
}

PICTURE(hud_map) {
    Start start;
    start.me.Touch("MapButton");
    test::Shoot(start.game);
}

}  // namespace
}  // namespace Thistlewake
