/*
 * Takes pictures of the heads-up display and the panels that open from it. Camp builds the same
 * player, belongings and clock for each of them, and a short stage function then touches whatever
 * opens the panel. HUD_PICTURES runs that one function at two screen sizes, so a stage has to work
 * on both layouts.
 */
#include "support/hud.h"

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "engine/graphics/screen.h"
#include "picture.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "support/wilds.h"
#include "ui/panels/modal_panels.h"

namespace Thistlewake {
namespace {

constexpr int kSeed = 1;

/// A player who has gathered a few things, at the start of the wilds.
struct Camp {
    // The game is declared before the user and so exists by the time HostWilds needs it. The
    // screen size is set before the closing 2.5 seconds, which give the display time to settle
    // into it.
    Camp(int width, int height) : me(game, test::HostWilds(game, kSeed)) {
        engine::SetScreenSize(width, height);
        test::PoseForPictures();
        for (const char* item : {"axe", "straw_hat", "backpack"}) me.player.Equip(item);
        // The order counts, since pictures below touch slots by number: berries are the sixth
        // entry, and Slot6 is the one that hud and item_menu use.
        me.Carry({{"note"},
                  {"stick", 7},
                  {"flint", 3},
                  {"wood", 12},
                  {"stone", 5},
                  {"berries", 9},
                  {"meat", 2, 0.35f},
                  {"pickaxe", 1, 0.72f},
                  {"torch"},
                  {"fiber", 14},
                  {"apple", 3}});
        for (const char* item : {"feather", "hide", "carrot"}) {
            // These go straight into the bag, after the backpack was put on above.
            me.player->Inventory().GainItem(me.player->Inventory().BagData(), ItemData::Get(item),
                                            2);
        }
        me.player->GetSData()->gold = 128;
        PlayerCharacterAttribute& attributes = me.player->Attributes();
        attributes.SetAttribute(AttributeType::Health, 86);
        attributes.SetAttribute(AttributeType::Hunger, 62);
        attributes.SetAttribute(AttributeType::Thirst, 45);
        attributes.GainXP("gathering", 140);
        attributes.GainXP("crafting", 35);
        SaveData::Get()->day_time = 10.25f;
        game.Run(2.5);
    }

    test::Game game;
    test::HudUser me;
};

/// One picture for a desktop's window, and NAME_wide for a phone.
#define HUD_PICTURES(name)                                  \
    void Stage_##name(test::Game& game, test::HudUser& me); \
    PICTURE(name) {                                         \
        Camp camp(1280, 720);                               \
        Stage_##name(camp.game, camp.me);                   \
        camp.me.MoveMouse({640, 5});                        \
        test::Shoot(camp.game);                             \
    }                                                       \
    PICTURE(name##_wide) {                                  \
        Camp camp(2400, 1080);                              \
        Stage_##name(camp.game, camp.me);                   \
        test::Shoot(camp.game);                             \
    }                                                       \
    void Stage_##name([[maybe_unused]] test::Game& game, test::HudUser& me)

// The macro ends in the head of the stage function, so the braces that follow a use become its
// body.
HUD_PICTURES(hud) {
    me.Touch("Inventory/Slot6");
}

HUD_PICTURES(recipe) {
    for (const char* step : {"CraftButton", "Category1", "Recipe5"}) me.Touch(step);
}

HUD_PICTURES(item_menu) {
    me.LongPress("Inventory/Slot6");
}

HUD_PICTURES(world_menu) {
    const engine::Vec3 beside = me.player->Position() + engine::Vec3{1.6f, 0, 0.4f};
    const engine::SceneObject* dog = CraftData::Create(CraftData::Get("dog"), beside);
    // Gives the new dog a moment in the world before its position is read and touched.
    game.Run(0.2);
    me.TouchWorld(dog->Position() + engine::Vec3::Up() * 0.4f);
    // EXPECT lets the body go on, so a missing entry fails the test but still leaves a picture to
    // look at.
    EXPECT_TRUE(me.Sees("Tame"));
}

PICTURE(character_sheet) {
    Camp camp(1280, 720);
    camp.me.Touch("RoleButton");
    test::Shoot(camp.game);
}

HUD_PICTURES(pause) {
    me.Touch("PauseButton");
}

HUD_PICTURES(game_over) {
    me.player->Kill();
    // The panel takes time to appear; shooting right after Kill would catch it half shown.
    ASSERT_TRUE(game.RunUntil([] { return GameOverPanel::Get()->IsFullyVisible(); }));
}

}  // namespace
}  // namespace Thistlewake
