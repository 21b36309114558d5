/*
 * Plays the menu the way a person does, on simulated devices, and checks what the screens say,
 * which save files result and whether the network is running. A test adds a device with its
 * command line, taps and types through a user object, and lets game time pass until a menu or a
 * world is there. Helpers such as TheMenu() and Saves() take no device: they answer for the
 * current one, which after game.Add() is the new device. Worlds and assets a device needs are
 * therefore written right after it is added, and the host is started before its guest.
 */
#include "frontend/menu/menu.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/graphics/screen.h"
#include "engine/os/files.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "frontend/menu/character_display.h"
#include "frontend/menu/launch_options.h"
#include "frontend/menu/save_on_exit.h"
#include "net/the_network.h"
#include "player/survival/player_character_combat.h"
#include "support/menu.h"
#include "support/player.h"
#include "support/services.h"
#include "ui/panels/modal_panels.h"
#include "ui/toolkit/black_panel.h"
#include "ui/toolkit/option_selector.h"
#include "world/equipment/equip_item.h"

namespace Thistlewake {
namespace {

using Tarnwire::TheNetwork;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// Looks the menu up afresh on each call, because a scene load replaces it; a reference kept across
// a world and back would dangle. It may be called only while a menu scene is loaded, since the
// result of Find is dereferenced unchecked.
Menu& TheMenu() {
    return *engine::Scene::Current().Find<Menu>();
}

std::vector<std::string> Saves() {
    return SaveSystem::GetAllSave(SaveData::extension);
}

// The name is that of the displayed model, which is the character's id with "_display" behind it:
// "sage" shows as "sage_display".
std::string PreviewedModel() {
    return TheMenu().characterDisplay->CurrentCharacter()->name;
}

/// "item on bone" for each thing that the preview is seen to wear.
std::vector<std::string> PreviewedEquipment() {
    // The search covers the whole scene, so the result describes the preview only while nothing
    // else there wears equipment. An item hanging on an inactive object fails the calling test
    // from in here. Order follows the search, which is why a caller expecting several items
    // compares without order.
    std::vector<std::string> worn;
    for (const EquipItem* item : engine::Scene::Current().FindAll<EquipItem>()) {
        EXPECT_TRUE(item->target->Object().IsActive());
        worn.push_back(item->data->id + " on " + item->target->Object().name);
    }
    return worn;
}

class MainMenu : public testing::Test {
protected:
    MainMenu() { test::StartWorldsIn(game, "Blank"); }

    // Adds another device on each call, with the given words as its command line. A second Open()
    // in one test therefore starts a new program beside the first, and the global lookups then
    // refer to the new one.
    test::MenuUser Open(std::vector<std::string> arguments = {}) {
        return {game, game.Add(std::move(arguments))};
    }

    test::Game game;
};

TEST_F(MainMenu, CreatesAWorldAndComesBackToIt) {
    test::MenuUser user = Open();
    // With no world saved yet, Play leads straight to the creation screen. The loop that follows
    // ends only when "sage" comes up, so that character has to stay among those offered.
    user.Choose("Play");
    while (TheMenu().create_character->GetSelectedValue() != "sage") user.Tap("Create/Next");
    EXPECT_EQ(PreviewedModel(), "sage_display");
    user.TypeInto("Create/Name", "Ann");
    user.Tap("Create world");
    TheMenu().OnClickCreate();  // an impatient second click
    user.WaitForWorld();
    // One log line proves that the click made directly on the menu, while the first start was
    // under way, did not begin a second world.
    EXPECT_EQ(user.device.log->Count("New Game:"), 1);

    test::Player me(game, user.device);
    me.Equip("axe");
    user.SaveAndQuit();
    EXPECT_THAT(Saves(), ElementsAre(StartsWith("Ann_")));
    // Back in the menu, the join screen is already filled with the name and character just played.
    EXPECT_EQ(TheMenu().join_user->text, "Ann");
    EXPECT_EQ(TheMenu().join_character->GetSelectedValue(), "sage");

    // Now a save exists, so Play shows the load screen instead, and the axe must have survived the
    // trip through the file to appear in the preview.
    user.Choose("Play");
    EXPECT_THAT(PreviewedEquipment(), ElementsAre("axe on HandR"));
    user.Tap("Continue");
    user.WaitForWorld();
    EXPECT_EQ(me->GetSData()->character, "sage");
    EXPECT_TRUE(me->EquipData()->HasItem("axe"));
}

TEST_F(MainMenu, OddNamesGiveWorldsThatLoadAgain) {
    // Pairs a typed name with the start of its file name. Dots are dropped, so "J. R." gives "J
    // R_", while letters outside ASCII stay. When nothing is left, as with "" or "..", the
    // character's id "bram" is used. The last case is a name of 24 letters, which must not be cut.
    const std::pair<std::string, std::string> cases[] = {
        {"J. R.", "J R_"},
        {"小明", "小明_"},
        {"", "bram_"},
        {"..", "bram_"},
        {std::string(24, 'x'), std::string(24, 'x') + "_"}};
    for (const auto& [name, save_start] : cases) {
        SCOPED_TRACE(name);
        test::MenuUser user = Open();
        user.Choose("Play");
        TheMenu().create_user->text = name;
        TheMenu().create_character->SetValue("bram");
        user.Tap("Create world");
        user.WaitForWorld();
        // The player keeps the name exactly as entered, even where the file name had to differ
        // from it.
        EXPECT_EQ(TheNetwork::Get()->Username(), name);
        user.SaveAndQuit();
        // Exactly one save is expected in each round, which holds because each round opens a new
        // device and the saves of earlier ones are not among its own.
        ASSERT_THAT(Saves(), ElementsAre(StartsWith(save_start)));
        user.LoadWorld();
        EXPECT_EQ(SaveData::Get()->versionCode, 1);
        game.Kill(user.device);
    }
}

TEST_F(MainMenu, ListsTheSoundWorldsAndDressesEachOnesCharacter) {
    test::MenuUser user = Open();
    // The worlds are written after the menu has opened, so the list has to be read when Play is
    // chosen.
    test::WriteWorld("Ann", "wren", {"bow", "shield", "straw_hat"});
    const std::string damaged = test::WriteWorld("Bea", "wren");
    engine::ReplaceFile(user.device.DataFolder() + "/" + damaged + ".world",
                        std::vector<uint8_t>{1, 2, 3});
    test::WriteWorld("Cal", "bramble");  // who cannot be chosen
    const std::string last = test::WriteWorld("Dan", "bram", {"axe"}, 5);

    user.Choose("Play");
    user.device.log->AllowErrors("No save data or player characters found");
    // Four worlds were written and two are listed: Bea's file is not readable and Cal's character
    // is not on offer, which leaves Ann and Dan.
    EXPECT_EQ(TheMenu().load_character->Count(), 2);
    for (int round = 0; round < 2; ++round) {  // the second time from the cache
        EXPECT_TRUE(user.Sees("Ann"));
        EXPECT_THAT(PreviewedEquipment(),
                    UnorderedElementsAre("bow on HandL", "shield on HandL", "straw_hat on Crown"));
        // With two worlds, two steps forward lead from Ann to Dan and round to Ann again, ready
        // for the second round.
        user.Choose("Load/Next");
        EXPECT_EQ(PreviewedModel(), "bram_display");
        EXPECT_THAT(PreviewedEquipment(), ElementsAre("axe on HandR"));
        user.Choose("Load/Next");
    }
    // A new character wears nothing, so the gear of the world shown before must be gone from the
    // preview.
    user.Choose("Load/New");
    EXPECT_THAT(PreviewedEquipment(), IsEmpty());

    // Stepping back from Ann, the first entry, wraps to Dan, the last one, whose world was written
    // with day 5.
    for (const char* step : {"Create/Close", "Play", "Load/Previous"}) user.Choose(step);
    EXPECT_TRUE(user.Sees("Day 5 · 1 h 20 min played"));
    user.Tap("Continue");
    user.WaitForWorld();
    EXPECT_EQ(SaveData::Get()->filename, last);
    EXPECT_TRUE(SaveSystem::DoesFileExist(damaged + ".world.damaged"));
}

TEST_F(MainMenu, TellsWhichWorldCouldNotBeReadAndWhereItIsKept) {
    test::MenuUser user = Open();
    // The path is kept without its extension, since both the world and the copy set aside are
    // named from it.
    const std::string file = user.device.DataFolder() + "/" + test::WriteWorld("Bea", "wren");
    engine::ReplaceFile(file + ".world", "years of work");

    user.Choose("Play");
    EXPECT_TRUE(user.Sees("There is no world to load."));
    EXPECT_TRUE(user.Sees("Notice"));
    EXPECT_EQ(TheMenu().notice_text->text,
              "The world Bea could not be read. It is kept aside as\n" + file + ".world.damaged");
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    // The copy holds the same bytes as the unreadable file, so nothing the player had is lost by
    // setting it aside.
    EXPECT_EQ(engine::ReadTextFile(file + ".world.damaged"), "years of work");

    user.Choose("Load/Close");
    user.Choose("Play");
    EXPECT_FALSE(user.Sees("Notice")) << "told once";
}

// A guest's save brings the player home into the guest's own last world.
TEST_F(MainMenu, TellsOfAWorldThatAGameFoundUnreadable) {
    const std::string address = game.AddressOf(game.Host());
    test::Device& guest = game.Add({"-join=" + address + ":7700", "-name=Bea"});
    const std::string home = test::WriteWorld("Bea", "sage");
    SaveData::SetLastSave(home);
    // This path already ends in ".world", so the copy set aside is found by adding just
    // ".damaged".
    const std::string file = guest.DataFolder() + "/" + home + ".world";
    engine::ReplaceFile(file, "years of work");
    // The device was added before its save existed. Loading the menu again makes it start with
    // that save in place and then join as the command line asks.
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    ASSERT_TRUE(game.RunUntil([] { return PlayerCharacter::CountAll() == 2; }));

    test::User user(game, guest);
    game.Run(2);
    // Save comes before Quit because saving is what takes the guest into its own world, and so
    // meets the damaged file. Time runs after each tap so that its effect is there before the next
    // one.
    for (const char* step : {"PauseButton", "Pause/Save", "Pause/Quit"}) {
        user.Tap(step);
        game.Run(3);
    }
    EXPECT_EQ(engine::ReadTextFile(file + ".damaged"), "years of work");
    EXPECT_TRUE(user.Sees("Notice"));
    EXPECT_EQ(TheMenu().notice_text->text,
              "The world Bea could not be read. It is kept aside as\n" + file + ".damaged");
}

TEST_F(MainMenu, ComesBackFromEveryStartThatFails) {
    test::MenuUser user = Open();
    // Lets time pass before waiting, so that the menu it finds is the one after the failed start.
    // The network must be down as well, or the next attempt would begin on top of a half-started
    // game.
    const auto expect_notice = [&](std::string_view start) {
        game.Run(2);
        user.WaitForMenu();
        EXPECT_TRUE(user.Sees("Notice"));
        EXPECT_THAT(TheMenu().notice_text->text, StartsWith(std::string(start)));
        EXPECT_FALSE(TheNetwork::Get()->IsActive());
    };

    const std::string world = test::WriteWorld("Ann", "wren");
    user.Choose("Play");
    // Ann's file goes after the menu has listed it, so Continue asks for a world that is gone.
    // Bea's is added so that one world remains for the load screen, where the next step begins.
    SaveSystem::DeleteFile(world + ".world");
    test::WriteWorld("Bea", "wren");
    user.Tap("Continue");
    expect_notice("The world could not be opened");

    user.Choose("Load/New");
    user.TypeInto("Create/Name", "../up");
    user.Tap("Create world");
    expect_notice("Please choose a name");

    // No screen is chosen here: after the refusal the player is still on the creation screen and
    // can simply correct the name.
    user.TypeInto("Create/Name", "Ann");
    user.device.log->AllowErrors();
    const std::uint16_t port = TheMenu().port;
    // A second transport takes the port the menu is about to use, which makes the start fail for a
    // reason outside the game.
    auto rival = engine::Local<engine::TransportMakers>().direct();
    rival->port = port;
    rival->StartServer();
    user.Tap("Create world");
    expect_notice("Port 7700 is in use");

    // Destroying the rival frees the port. The same tap then succeeds without retyping, so the
    // failed attempt has left the form and the network usable.
    rival.reset();
    user.Tap("Create world");
    user.WaitForWorld();
}

TEST_F(MainMenu, SaysThatAWorldIsOpenInAnotherProgramUntilThatOneStops) {
    test::MenuUser user = Open();
    const std::string world = test::WriteWorld("Ann", "wren");
    const test::TempFolder home;
    // The link makes the server's data folder and the device's the same directory, so that both
    // programs open the same file.
    std::filesystem::create_directory_symlink(user.device.DataFolder(), home / "thistlewake");
    test::Program server("thistlewake-server",
                         {"-port=0", "-save=" + world, "-wait=false", "-scene=Blank"}, home);
    // The server is a separate process that runs on the real clock, so simulated time alone would
    // not bring it any further.
    ASSERT_TRUE(game.RunInRealTimeUntil([&] { return server.HasLogged("Ready!"); })) << server.log;

    user.device.log->AllowErrors("is open in another program");
    user.Choose("Play");
    user.Tap("Continue");
    game.Run(2);
    user.WaitForMenu();
    EXPECT_TRUE(user.Sees("Notice"));
    EXPECT_THAT(TheMenu().notice_text->text,
                StartsWith("This world is open in another program on this computer."));
    EXPECT_FALSE(TheNetwork::Get()->IsActive());

    server.process.Terminate();
    // The wait matters: until the process has really ended, the world still counts as open and
    // Continue would be refused again.
    ASSERT_TRUE(server.process.Wait(60));
    user.Tap("Continue");
    user.WaitForWorld();
    EXPECT_EQ(SaveData::Get()->filename, world);
    EXPECT_EQ(SaveData::Get()->versionCode, 2) << "as the server saved it";
}

TEST_F(MainMenu, JoinsTheServerOfTheCommandLineOnce) {
    const std::string address = game.AddressOf(game.Host());
    test::Device& guest = game.Add({"-join=" + address + ":7700", "-name=Bea"});
    SaveData::SetLastSave(test::WriteWorld("Bea", "sage"));  // whom no screen asks to choose
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    ASSERT_TRUE(game.RunUntil([] { return PlayerCharacter::CountAll() == 2; }));
    EXPECT_EQ(PlayerCharacter::GetSelf()->GetSData()->username, "Bea");
    EXPECT_EQ(PlayerCharacter::GetSelf()->GetSData()->character, "sage");

    test::User user(game, guest);
    game.Run(2);
    for (const char* step : {"PauseButton", "Pause/Quit"}) {
        user.Tap(step);
        game.Run(3);
    }
    // The command line still asks to join, yet returning to the menu must not act on it a second
    // time.
    EXPECT_TRUE(user.Sees("Play"));
    EXPECT_FALSE(user.Sees("Notice")) << "the guest left of its own will";
    EXPECT_FALSE(TheNetwork::Get()->IsActive());

    // The host listens on 7700, so a join at 7701 fails. The notice must leave the menu in working
    // order, which creating a world then shows.
    test::MenuUser lost = Open({"-join=" + address + ":7701"});
    EXPECT_TRUE(lost.Sees("Notice"));
    lost.CreateWorld("Cal");

    // The join options lack a port, lack a host, or have a port outside 1 to 65535. The names are
    // empty, blank, hold an invisible character, or have 25 letters, one more than the longest
    // accepted above.
    const std::string bad_options[] = {
        "-join=host", "-join=:7700", "-join=host:0",    "-join=host:99999",
        "-name=",     "-name= ",     "-name=Bea\u200b", "-name=" + std::string(25, 'b'),
    };
    for (const std::string& bad : bad_options) {
        game.Add({bad});
        EXPECT_THROW(LaunchOptions::OfThisProgram(), std::invalid_argument) << bad;
    }
    // Spaces around a name are not an error; they are trimmed, so "  Bea " becomes "Bea".
    game.Add({"-name=  Bea "});
    EXPECT_EQ(LaunchOptions::OfThisProgram().name, "Bea");
}

TEST_F(MainMenu, TellsAGuestWhomTheHostTurnedAwayWhy) {
    const std::string address = game.AddressOf(game.Host());
    // The host's own player is called "host", so this guest asks for a name already taken.
    test::MenuUser namesake = Open({"-join=" + address + ":7700", "-name=host"});
    game.Run(2);
    namesake.WaitForMenu();
    EXPECT_TRUE(namesake.Sees("Notice"));
    EXPECT_EQ(
        TheMenu().notice_text->text,
        "Could not join. Someone called host is in that game already. Please take another name.");

    // The menu asks the rule before it looks for the room.
    namesake.Choose("Join by code");
    namesake.TypeInto("Visit/Name", "Bea\u200b");
    namesake.TypeInto("Visit/Code", "ABCDEF");
    namesake.Tap("Visit/Start");
    EXPECT_TRUE(namesake.Sees("Notice"));
    EXPECT_EQ(TheMenu().notice_text->text,
              "Could not join. A name cannot hold invisible or control characters.");
    EXPECT_FALSE(TheNetwork::Get()->IsActive());
}

// A guest follows its host's scenes, until the host ends the game or goes where the guest cannot
// follow. Then the guest hangs up, is told why, and is back among its own worlds.
TEST(GuestsWay, AGuestWhoseGameEndsUnderItIsBackInTheMenuAndToldWhy) {
    // One way for a guest's game to end: a label for failure messages, the action that ends it,
    // and the exact text the guest must then read.
    struct Case {
        const char* what;
        std::function<void(test::Game& game, test::Device& host)> end;
        const char* why;
    };
    const Case cases[] = {
        {"a place that the guest lacks",
         [](test::Game&, test::Device& host) {
             // The scene is written on the host alone, so the host can load it and the guest, told
             // to follow, cannot.
             host.WriteAsset("scenes/Atlantis", R"({"extends": "scenes/Blank"})");
             host([] { TheNetwork::Get()->LoadScene("Atlantis"); });
         },
         "The host went on to Atlantis, which this game does not have."},
        {"the menu",
         [](test::Game&, test::Device& host) {
             host([] { TheNetwork::Get()->LoadScene("Menu1"); });
         },
         "The host has ended the game."},
        {"the host quits",
         [](test::Game& game, test::Device& host) {
             test::User user(game, host);
             for (const char* step : {"PauseButton", "Pause/Quit"}) {
                 user.Tap(step);
                 game.Run(0.5);
             }
         },
         "The host has ended the game, or the connection to the host was lost."},
    };
    for (const Case& c : cases) {
        // A fresh game for each case, since the one before has been ended and its devices have
        // moved on.
        test::Game game;
        test::StartWorldsIn(game, "Blank");
        test::Device& host = game.Host();
        test::Device& guest = game.Add({"-join=" + game.AddressOf(host) + ":7700", "-name=Bea"});
        // Allowed in all three cases for simplicity, although only the trip to Atlantis asks for
        // that scene.
        guest.log->AllowErrors("There is no scene \"Atlantis\"");
        const std::string home = test::WriteWorld("Bea", "sage");
        SaveData::SetLastSave(home);
        ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
        ASSERT_TRUE(game.RunUntil([] { return PlayerCharacter::CountAll() == 2; })) << c.what;

        c.end(game, host);
        test::User user(game, guest);
        ASSERT_TRUE(game.RunUntil([&] { return user.Sees("Disconnected/Quit"); })) << c.what;
        EXPECT_FALSE(TheNetwork::Get()->IsActive()) << c.what;
        EXPECT_EQ(DisconnectPanel::Get()->message->text, c.why);
        EXPECT_THAT(test::LayoutFaults(), IsEmpty()) << c.what;
        user.Tap("Disconnected/Quit");
        // Finding the menu is not enough: the black panel must have lifted too, or the taps below
        // could come while the screen is still covered.
        ASSERT_TRUE(game.RunUntil([] {
            return engine::Scene::Current().Find<Menu>() && BlackPanel::Get()->IsFullyHidden();
        })) << c.what;
        EXPECT_TRUE(user.Sees("Notice")) << c.what;
        // The menu repeats the reason from the panel and adds a second line that points to the
        // player's own worlds.
        EXPECT_EQ(
            TheMenu().notice_text->text,
            std::string(c.why) + "\nYour own worlds are still here: choose Play to play one.");

        for (const char* step : {"Play", "Continue"}) {
            user.Tap(step);
            game.Run(0.3);
        }
        ASSERT_TRUE(game.RunUntil([] { return PlayerCharacter::GetSelf(); })) << c.what;
        EXPECT_EQ(SaveData::Get()->filename, home) << c.what;
    }
}

TEST_F(MainMenu, AGuestWhoCannotGoWhereTheHostPlaysIsToldWhyAtOnce) {
    test::Device& host = game.Host();
    host.WriteAsset("scenes/Atlantis", R"({"extends": "scenes/Blank"})");
    host([] { TheNetwork::Get()->LoadScene("Atlantis"); });
    // Gives the host time to arrive in Atlantis, so that the guest meets the missing scene on
    // joining and not during play. It then lands in the menu with the notice, without a tap on a
    // panel first.
    game.Run(1);
    test::Device& guest = game.Add({"-join=" + game.AddressOf(host) + ":7700", "-name=Bea"});
    guest.log->AllowErrors("There is no scene \"Atlantis\"");
    test::WriteWorld("Bea", "sage");
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu1"));
    test::User user(game, guest);
    ASSERT_TRUE(game.RunUntil([&] { return user.Sees("Notice"); }));
    EXPECT_EQ(TheMenu().notice_text->text,
              "The host went on to Atlantis, which this game does not have.\nYour own worlds are "
              "still here: choose Play to play one.");
    EXPECT_FALSE(TheNetwork::Get()->IsActive());
}

TEST_F(MainMenu, HostsOnlyUnderANameThatKeepsTheRule) {
    test::MenuUser user = Open();
    const std::string world = test::WriteWorld("Ann", "wren");
    // The field takes no more than the rule does. An empty field is left to the world's
    // character; spaces alone are a blank name.
    const std::pair<std::string, std::string> refused[] = {
        {" Bea\u200b ", "A name cannot hold invisible or control characters."},
        {"   ", "A name cannot be blank."},
        {"Ann\u203E", "A name cannot hold U+203E, which the game draws as nothing."},
    };
    user.Choose("Play");
    for (const auto& [name, reason] : refused) {
        // Tries each name on both ways to host, loading and creating, which makes six refusals.
        for (const auto& [field, start] :
             {std::pair{"Load/Name", "Load/Start"}, std::pair{"Create/Name", "Create world"}}) {
            if (std::string_view(field) == "Create/Name") user.Choose("Load/New");
            user.TypeInto(field, name);
            TheMenu().notice_text->text = "";  // so that each notice is a new one
            user.Tap(start);
            EXPECT_TRUE(user.Sees("Notice")) << name;
            EXPECT_EQ(TheMenu().notice_text->text, reason) << field;
            EXPECT_FALSE(TheNetwork::Get()->IsActive());
            // Goes back to the load screen, where the next name starts.
            if (std::string_view(field) == "Create/Name") {
                user.Choose("Create/Close");
                user.Choose("Play");
            }
        }
    }
    // Ann's world is still the only save, so no refused creation left a file behind.
    EXPECT_THAT(Saves(), ElementsAre(world));
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());

    // Plain spaces at the ends are trimmed and the name passes, unlike the first refused one,
    // which still holds an invisible character after trimming.
    user.TypeInto("Load/Name", " Bea ");
    user.Tap("Load/Start");
    user.WaitForWorld();
    EXPECT_EQ(TheNetwork::Get()->Username(), "Bea");
}

TEST_F(MainMenu, ClosingTheProgramSavesAHostedWorldUnlessEveryoneIsDead) {
    for (const bool is_dead : {false, true}) {
        test::MenuUser user = Open();
        // Arranged before a world exists; what happens is settled when the program quits, by the
        // state of the world at that moment.
        SaveHostedWorldOnExit();
        user.CreateWorld("Ann");
        if (is_dead) PlayerCharacter::GetSelf()->Combat().Kill();
        game.Run(0.5);
        user.device.GetRuntime().Quit();
        // The world is new and was not saved by hand, so the one file comes from quitting. With
        // the sole player dead there must be none.
        EXPECT_EQ(Saves().size(), is_dead ? 0u : 1u);
        game.Kill(user.device);
    }
}

TEST_F(MainMenu, EveryScreenFitsADesktopAndAPhone) {
    // At a height of 720 these widths give 16:9 and 20:9.
    for (const int width : {1280, 1600}) {
        test::MenuUser user = Open();
        engine::SetScreenSize(width, 720);
        // Without a world Play would skip the load screen, and Load/New could not be reached.
        test::WriteWorld("Ann", "wren");
        for (const char* step : {"Join by code", "Visit/Close", "Play", "Load/New"}) {
            user.Choose(step);
            EXPECT_THAT(test::LayoutFaults(), IsEmpty()) << step << " at " << width;
        }
    }
}

TEST_F(MainMenu, AGameEndsInTheMenuThatItBeganIn) {
    test::MenuUser user = Open();
    // Menu scenes exist under two names, Menu and Menu1. Starting from this one shows that
    // quitting returns to the scene the game was begun in.
    ASSERT_TRUE(engine::Scene::Current().LoadNow("Menu"));
    user.WaitForMenu();
    user.CreateWorld("Ann");
    user.SaveAndQuit();
    EXPECT_EQ(engine::Scene::Current().Name(), "Menu");
}

}  // namespace
}  // namespace Thistlewake
