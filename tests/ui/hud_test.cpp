/*
 * Tests the HUD, the world menu and the reading, pause and ending panels as a player meets them. A
 * test starts a host and sometimes a guest, wraps the devices in HudUser, changes the game through
 * touches, keys or the characters' data, lets time run, and then looks at what each device shows.
 * Changes made on the server's copy of a guest have to cross the network before the guest's HUD
 * can show them, so time is run before looking. Shown() reaches into a widget where its visible
 * words are not enough.
 */
#include "support/hud.h"

#include <gmock/gmock.h>

#include <array>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "engine/graphics/screen.h"
#include "engine/os/files.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/placement.h"
#include "net/the_network.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "ui/hud/progress_bar.h"
#include "ui/hud/time_clock_ui.h"
#include "ui/hud/world_widgets.h"
#include "ui/panels/modal_panels.h"
#include "ui/panels/read_panels.h"
#include "ui/player_ui.h"
#include "ui/the_ui.h"
#include "world/objects/destructible.h"

namespace Thistlewake {
namespace {

using engine::Key;
using testing::IsEmpty;

// Throws when the widget is missing, so the test fails with its name instead of using a null
// pointer.
template <class T>
T& Shown(std::string_view name) {
    const engine::SceneObject* object = test::FindWidget(name);
    if (!object) throw std::runtime_error(engine::Format("{} is not shown", name));
    return object->Require<T>();
}

TEST(Hud, NothingOverlapsOrIsCutOff) {
    // The shapes are 16:9, a long 20:9 and a squarer 4:3, since a layout that fits one may overlap
    // or be cut off on another.
    for (const auto& [width, height] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
        test::Game game;
        test::HudUser me(game, game.Host());
        // Set after the game has started, so the HUD must also adapt to a change of size.
        engine::SetScreenSize(width, height);
        const auto check = [&](const char* what) {
            EXPECT_THAT(test::LayoutFaults(), IsEmpty()) << what << " at " << width;
        };
        me.player.Equip("backpack");
        me.Carry({{"note"}, {"berries", 20, 0.1f}, {"map"}});
        // Gold and day are chosen for their long texts. With months of thirty days, day 360 is the
        // thirtieth of the twelfth month, with two digits in both places.
        me.player->GetSData()->gold = 99999;
        SaveData::Get()->day = 360;

        me.Touch("Inventory/Slot2");
        check("a selection");
        for (const char* step : {"CraftButton", "Category1", "Recipe1"}) me.Touch(step);
        check("a recipe");
        me.Touch("RoleButton");
        check("the character");
        me.Touch("Role/Close");
        me.LongPress("Inventory/Slot2");
        check("the item menu");
        me.LongPress("Inventory/Slot1");
        me.Touch("Read");
        check("the note");
        me.Touch("OK");
        me.LongPress("Inventory/Slot3");
        me.Touch("Read");
        check("the map");
        me.Touch("OK");
        me.Touch("PauseButton");
        check("the pause panel");
        me.Touch("Resume");
        // Comes last, because the death of the sole player ends the game and the other panels
        // could not be opened after it.
        me.player->Kill();
        game.Run(3);
        check("the end");
    }
}

TEST(Hud, EachDeviceShowsItsOwnPlayer) {
    test::Game game;
    test::Device& first = game.Host();
    test::HudUser guest(game, game.Join());
    test::HudUser host(game, first);

    // Changed on the server's copy, so the guest's HUD can show the values only after they have
    // crossed the network.
    PlayerCharacter& copy = guest.player.CopyOnServer();
    copy.GetSData()->gold = 25;
    copy.Attributes().SetAttribute(AttributeType::Thirst, 40);
    copy.Attributes().RefreshPlayer();
    game.Run(0.3);
    EXPECT_TRUE(guest.Sees("Hud/25") && guest.Sees("Thirst/40"));
    EXPECT_FALSE(host.Sees("Thirst/40"));
    // The host has no gold of its own, and its HUD must not show the guest's 25.
    EXPECT_EQ(Shown<engine::Text>("Gold").text, "");
    // Each device shows the name of the other player.
    EXPECT_TRUE(host.Sees("guest1") && guest.Sees("host"));

    guest.player->Combat().TakeDamage(5);
    game.Run(0.3);
    EXPECT_TRUE(guest.Sees("Damage"));
    EXPECT_FALSE(host.Sees("Damage"));
    // The sign of damage has 1.8 s in all to go away again.
    game.Run(1.5);
    EXPECT_FALSE(guest.Sees("Damage"));
}

TEST(Hud, FrostCoversTheScreenWhileThePlayerIsCold) {
    test::Game game;
    test::HudUser me(game, game.Host());
    EXPECT_FALSE(me.Sees("Cold"));

    // Frost must come at 0 and go at 30, so the limit lies somewhere between them.
    me.player->Attributes().SetAttribute(AttributeType::Heat, 0);
    me.Settle();
    EXPECT_TRUE(me.Sees("Cold"));
    me.player->Attributes().SetAttribute(AttributeType::Heat, 30);
    me.Settle();
    EXPECT_FALSE(me.Sees("Cold"));
}

TEST(Hud, TheClockCountsMonthsOfThirtyDays) {
    struct Case {
        int day;
        float hour;
        const char *date, *time;
        float fill;
    };
    test::Game game;
    test::HudUser me(game, game.Host());
    // Held through all the cases, so the same clock must follow jumps of the day and the hour.
    const auto& clock = Shown<TimeClockUI>("Clock");

    // Before noon the dial fills clockwise by hour / 12: 9.055 / 12 = 0.755. After noon it empties
    // the other way: 13.5 is 1.5 hours past, so 1 - 1.5 / 12 = 0.875. The 0.055 of an hour is 3.3
    // minutes, which is cut to 3 and padded to "03".
    for (const Case& c :
         {Case{1, 13.5f, "1月1日", "13:30", 0.875f}, Case{30, 9.055f, "1月30日", "9:03", 0.755f},
          Case{31, 18, "2月1日", "18:00", 0.5f}}) {
        SaveData::Get()->day = c.day;
        SaveData::Get()->day_time = c.hour;
        // A single step lets the clock read the new values with hardly any game time added to
        // them.
        game.Step();
        EXPECT_EQ(clock.day_txt->text, c.date);
        EXPECT_EQ(clock.time_txt->text, c.time);
        EXPECT_NEAR(clock.clock_fill->fill_amount, c.fill, 0.01);
        EXPECT_EQ(clock.clock_fill->clockwise, c.hour < 12);
    }
}

TEST(Hud, ALevelBarSpansOneLevelAndABarCanRoll) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.player->Attributes().GainXP("gathering", 75);
    me.Touch("RoleButton");
    auto& bar = *test::FindWidget("Gathering")->FindInParents<ProgressBar>();
    EXPECT_TRUE(me.Sees("Gathering/Level 2"));
    // The bar counts from the start of the level. Its fill of 0.25 at 75 here and of 0.75 at 125
    // below fit a level that runs from 50 to 150: 25 / 100 and 75 / 100.
    EXPECT_FLOAT_EQ(bar.bar_fill->fill_amount, 0.25f);

    // Switched off so that the character's real XP does not compete with the value rolled in
    // below.
    bar.Require<XPBar>().SetEnabled(false);
    bar.SetValueRoll(125);
    game.Run(1);
    // The roll is seen on its way: from 75 it has come to 100 after one second, halfway to 125.
    EXPECT_EQ(bar.bar_text->text, "100");
    game.Run(2);
    EXPECT_FLOAT_EQ(bar.bar_fill->fill_amount, 0.75f);
}

TEST(Hud, TheJoystickShowsUnderASteeringThumb) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.FingerDown({250, 300});
    me.FingerMove({250, 300}, {400, 300}, 0.5);
    // The stick is centred where the thumb came down, not where it has moved to.
    EXPECT_LT(Distance(Shown<engine::Widget>("Joystick").ScreenRect().Center(), {250, 300}), 1);
    // The thumb is 150 from the centre, but the pin stops at 50.
    EXPECT_LT(Distance(Shown<engine::Widget>("Pin").ScreenRect().Center(), {300, 300}), 1);
    me.FingerUp({400, 300});
    me.Settle();
    EXPECT_FALSE(me.Sees("Joystick"));
}

TEST(Hud, TheButtonsPickUpAndAttack) {
    test::Game game;
    // The two things stand about ten apart, so each button is tried with one of them close to the
    // player.
    test::HudUser me(game, game.Host(game.Stage(R"({
        "Flint": {"extends": "templates/items/flint", "position": [10, 0, 1]},
        "Oak": {"extends": "templates/nature/oak", "position": [20, 0, 1.2]}})")));
    me.player.PlaceAt({10, 0, 0});
    me.Touch("PickupButton");
    game.Run(1);
    EXPECT_EQ(me.player.Count("flint"), 1);

    me.player.Equip("axe");
    me.player.PlaceAt({20, 0, 0});
    me.Touch("AttackButton");
    // The blow takes time to land, so the bar is waited for. The assertion ends the test if it
    // does not come, as the line below needs its fill.
    ASSERT_TRUE(game.RunUntil([&] { return me.Sees("hp_bar"); }, 3));
    EXPECT_LT(Shown<engine::Image>("hp_bar/Fill").fill_amount, 1);
}

TEST(Hud, AWoundedCreaturesBarHangsJustOverItsHead) {
    // A wounded bird takes to the air at once, out of sight.
    constexpr std::array kCreatures{"chick", "rabbit", "hen",  "dog",  "boar",
                                    "wolf",  "cow",    "deer", "horse"};
    std::string stage;
    for (size_t i = 0; i < kCreatures.size(); ++i) {
        // The first entry opens the JSON object and the others begin with a comma. The closing
        // brace is added when the stage is loaded. Creatures stand 6 apart, from the chick at x =
        // 0 to the horse at x = 48.
        stage += engine::Format(
            R"({}"{}": {{"extends": "templates/creatures/{}", "position": [{}, 0, 3]}})",
            i ? "," : "{", kCreatures[i], kCreatures[i], 6 * static_cast<int>(i));
    }
    test::Game game;
    test::Player me(game, game.Host(game.Stage(stage + "}")));
    for (const char* name : kCreatures) {
        SCOPED_TRACE(name);
        engine::SceneObject& creature = *engine::Scene::Current().FindObject(name);
        // Stands the player on the ground, 3 away from the creature, so that it is near when its
        // place on the screen is measured.
        me.PlaceAt(creature.Position().WithY(0) - engine::Vec3{0, 0, 3});
        creature.Require<Destructible>().TakeDamage(1);
        // The creature may move in these steps, so its position and its bar are both read
        // afterwards.
        game.Step(2);
        const HPBar* bar = creature.FindInChildren<HPBar>();
        ASSERT_TRUE(bar);
        const engine::CapsuleCollider& body = creature.Require<engine::CapsuleCollider>();
        // Measured from the creature's own position, which is added in the next line before
        // projecting to the screen.
        const float top = body.Center().y + body.Height() / 2;
        const float head = me.OnScreen(creature.Position() + engine::Vec3::Up() * top).y;
        // The gap between the bar's lower edge and the top of the body. Screen y grows upwards, so
        // a positive gap means that the bar is above the head.
        const float over_head = engine::PlacementOf(bar->Object()).ScreenRect().min.y - head;
        EXPECT_GT(over_head, 0);
        EXPECT_LT(over_head, 30) << "so high it is taken for something of the HUD";
    }
}

TEST(Hud, APickupIntoFullPocketsSaysWhyNothingCame) {
    test::Game game;
    test::HudUser me(game, game.Host(game.Stage(R"({
        "Flint": {"extends": "templates/items/flint", "position": [3, 0, 0]}})")));
    const int pockets = me.player->GetInventoryData()->size;
    // One stone in each slot leaves no free slot, and a flint cannot join a stack of stones.
    me.Carry(std::vector<test::Stack>(pockets, {"stone", 1}));
    // Proves that the warning seen below comes from the tap.
    ASSERT_FALSE(me.Sees("The pockets are full"));
    me.player.TapOn({3, 0.1f, 0});
    EXPECT_TRUE(game.RunUntil([&] { return me.Sees("The pockets are full"); }, 3));
    // The warning alone does not prove that the flint was refused, so it gets another second in
    // which to arrive.
    game.Run(1);
    EXPECT_EQ(me.player.Count("flint"), 0);

    // With room again the same tap takes it, and says nothing of the kind.
    me.Carry({});
    game.Run(4);
    ASSERT_FALSE(me.Sees("The pockets are full")) << "the warning goes away by itself";
    me.player.TapOn({3, 0.1f, 0});
    game.Run(3);
    EXPECT_EQ(me.player.Count("flint"), 1);
    EXPECT_FALSE(me.Sees("The pockets are full"));
}

// The rock offers two actions, so touching it has to ask which one is meant. The guest alone
// touches it, and the host must see nothing of the menu.
TEST(WorldMenu, OpensOnTheUsersDeviceUntilAChoiceOrTheyLeave) {
    test::Game game;
    test::Device& first = game.Host(game.Stage(R"({"Spring": {
        "extends": "templates/nature/rock", "position": [10, 0, 2],
        "components": {"Selectable": {"actions": [{"class": "ActionDrinkPond", "title": "Sip"},
                                                  "data/actions/drink_pond"]}}}})"));
    test::HudUser guest(game, game.Join());
    test::HudUser host(game, first);
    guest.player.CopyOnServer().Attributes().SetAttribute(AttributeType::Thirst, 10);
    guest.player.PlaceAt({10, 0, 0.5f});

    guest.TouchWorld({10, 0.5f, 2});
    EXPECT_TRUE(guest.Sees("Sip"));
    EXPECT_FALSE(host.Sees("Sip"));
    // Walking off for a second is the first way to close the menu. Choosing an action, below, is
    // the second.
    guest.HoldKey(Key::S, 1);
    guest.Settle();
    EXPECT_FALSE(guest.Sees("Sip"));

    guest.TouchWorld({10, 0.5f, 2});
    game.Run(2);
    guest.Touch("Drink");
    game.Run(2);
    EXPECT_FALSE(guest.Sees("Sip"));
    // Thirst began at 10 on the server's copy and must have risen there, so the choice took effect
    // on the host and not just on the guest's device.
    EXPECT_GT(guest.player.CopyOnServer().Attributes().GetAttributeValue(AttributeType::Thirst),
              30);
}

TEST(ReadPanels, ANoteBlocksTheWorldAndGearHasItsOwnPanel) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.Carry({{"note"}, {"boots"}});
    const engine::Vec3 start = me.player->Position();

    me.LongPress("Inventory/Slot1");
    me.Touch("Read");
    EXPECT_TRUE(me.Sees(ItemData::Get("note")->desc));
    EXPECT_TRUE(TheUI::Get()->IsBlockingPanelOpened());
    me.Touch("OK");
    // The touch on OK must close the note without also sending the avatar to the place behind the
    // button.
    EXPECT_LT(Distance(me.player->Position(), start), 0.1f);
    EXPECT_FALSE(TheUI::Get()->IsBlockingPanelOpened());

    // The boots are described by ReadEquipFeet, a panel apart from the one that shows the note.
    me.LongPress("Inventory/Slot2");
    me.Touch("About");
    EXPECT_TRUE(ReadEquipFeet::IsAnyVisible());
    EXPECT_TRUE(me.Sees(ItemData::Get("boots")->desc));
}

TEST(PausePanel, StopsOnlyThisDevicesAvatar) {
    test::Game game;
    test::Device& first = game.Host();
    test::HudUser guest(game, game.Join());
    test::HudUser host(game, first);
    // True when holding the key for 0.6 s moves the user's own avatar by more than 1. A blocked
    // avatar stays short of that.
    const auto walks = [](test::HudUser& user) {
        const engine::Vec3 start = user.player->Position();
        user.HoldKey(Key::S, 0.6);
        return Distance(user.player->Position(), start) > 1;
    };

    host.Press(Key::Escape);
    EXPECT_FALSE(walks(host));
    // Tried while the host's pause panel is open: a pause must not hold up the other players.
    EXPECT_TRUE(walks(guest));
    host.Press(Key::Escape);
    EXPECT_TRUE(walks(host));
}

TEST(PausePanel, MutesAndTellsWhetherTheGameWasSaved) {
    test::Game game;
    test::Device& device = game.Host();
    test::HudUser me(game, device);
    me.Touch("PauseButton");

    // The button toggles, so the second touch must bring the volume back to 1.
    me.Touch("Sound");
    EXPECT_EQ(SettingData::Get()->master_volume, 0);
    me.Touch("Sound");
    EXPECT_EQ(SettingData::Get()->master_volume, 1);

    me.Touch("Pause/Save");
    EXPECT_TRUE(SaveData::HasSave(test::Game::kWorld));
    EXPECT_TRUE(me.Sees("Game saved."));

    // The file system's own reason, as a full disk gives its own.
    device.log->AllowErrors();
    // A folder in the place of the file that a save writes to makes opening it fail, and the
    // system's words for that must reach the player.
    engine::CreateFolder(device.DataFolder() + "/.writing");
    me.Touch("Pause/Save");
    EXPECT_TRUE(me.Sees("The game could not be saved:\nIs a directory."));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());

    SaveData::Get()->filename = "no/such";  // and not for the reason of the save before
    me.Touch("Pause/Save");
    // Here the message ends without a reason, so the one from the failure before has not been
    // repeated.
    EXPECT_TRUE(me.Sees("The game could not be saved."));
}

TEST(PausePanel, TellsAGuestThatSaveTakesTheirCharacterHome) {
    test::Game game;
    test::Device& first = game.Host();
    test::Device& second = game.Join();
    test::HudUser guest(game, second);
    guest.Touch("PauseButton");
    EXPECT_TRUE(guest.Sees("Save takes your character home\nto your own last world."));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());

    guest.Touch("Pause/Save");
    // The answer is waited for, up to 5 s, where a host's own save is told of at once.
    EXPECT_TRUE(game.RunUntil(
        [&] { return guest.Sees("Your character is saved\nin your own world."); }, 5));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    const std::string home = SaveData::GetLastSave();
    EXPECT_NE(home, test::Game::kWorld);
    EXPECT_TRUE(SaveData::HasSave(home));
    // Calling a device with a function runs it there, so this asks about the saves on the host's
    // device.
    EXPECT_FALSE(first([] { return SaveData::HasSave(test::Game::kWorld); }))
        << "the host's world is the host's to save";

    // Another program has the guest's own world open, and writes it.
    const auto elsewhere = second([&] { return SaveSystem::OpenWorldForWriting(home); });
    ASSERT_TRUE(elsewhere);
    // Names the one error expected here.
    second.log->AllowErrors("another program has that world open");
    guest.Touch("Pause/Save");
    EXPECT_TRUE(game.RunUntil(
        [&] {
            return guest.Sees(
                "Your character could not be saved:\nAnother program on this computer has that "
                "world open.");
        },
        5));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());

    test::HudUser host(game, first);
    host.Touch("PauseButton");
    // With a guest present the host's pause does not stop the world, and the panel has to say so.
    EXPECT_TRUE(host.Sees("The world goes on meanwhile.\nQuitting does not save."));
}

TEST(PausePanel, ASaveJustAfterTheLastDeathKeepsTheLivingWorld) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.Touch("PauseButton");
    me.Touch("Pause/Save");
    // Kept to compare with the file after the second save: an unchanged version shows that it was
    // not written again.
    const int living_version = SaveData::ReadFromFile(test::Game::kWorld)->versionCode;

    me.player->Kill();
    // No time is run after the death, so this save comes before the game can have ended by itself.
    me.Touch("Pause/Save");
    EXPECT_TRUE(me.Sees("Nobody is alive. The last save is kept."));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    EXPECT_EQ(SaveData::ReadFromFile(test::Game::kWorld)->versionCode, living_version);
}

TEST(PausePanel, QuittingGoesOnWhenThePanelIsClosedMeanwhile) {
    test::Game game;
    test::HudUser me(game, game.Host());
    me.Touch("PauseButton");
    // The panel is closed right after the tap, while the quitting is still under way. It must
    // therefore not depend on the panel staying open.
    me.Tap("Pause/Quit");
    me.Press(Key::Escape);
    EXPECT_TRUE(game.RunUntil([] { return !Tarnwire::TheNetwork::Get()->IsActive(); }, 2));
    // Runs on after the network has stopped, so that whatever still follows the quitting happens
    // within the test.
    game.Run(1);
}

TEST(ModalPanels, TheGameIsOverWhenNobodyIsLeft) {
    test::Game game;
    test::Device& first = game.Host();
    test::HudUser guest(game, game.Join());
    test::HudUser host(game, first);

    guest.player.CopyOnServer().Kill();
    // As long again as the wait after the host's death, so a panel that comes too early would be
    // seen.
    game.Run(4);
    EXPECT_FALSE(guest.Sees("GameOver"));
    host.player->Kill();
    game.Run(4);
    EXPECT_TRUE(guest.Sees("GameOver") && host.Sees("GameOver"));

    // Once the game is over, Escape must not open the pause panel, where the world could still be
    // saved.
    host.Press(Key::Escape);
    host.Settle();
    EXPECT_FALSE(host.Sees("Pause/Save"));
}

TEST(ModalPanels, AGuestIsToldOfJoiningAndOfALostHost) {
    test::Game game;
    test::Device& host = game.Host();
    test::Device& device = game.Join();
    // Checked straight after joining, before the HudUser is made, while the connection is still
    // being set up.
    EXPECT_TRUE(ConnectingPanel::Get()->IsVisible());
    test::HudUser guest(game, device);

    game.Kill(host);
    // The host vanishes without a word, so the guest has to notice the silence, and up to 60 s are
    // allowed for that.
    ASSERT_TRUE(game.RunUntil([&] { return guest.Sees("Disconnected/Quit"); }, 60));
    guest.Settle();
    EXPECT_THAT(device(test::LayoutFaults), IsEmpty());
    guest.Tap("Disconnected/Quit");
    // Quitting must also unload the world on the guest's device.
    EXPECT_TRUE(game.RunUntil([&] { return !device(SaveData::IsLoaded); }, 2));
}

}  // namespace
}  // namespace Thistlewake
