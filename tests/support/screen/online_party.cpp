/*
 * Plays an online session in real game windows, each with a twin device in this process as its
 * reference. A click draws the twin, waits until the window shows the same pixels in the widget's
 * area, and then clicks where the twin has it; steps with no picture to compare wait for text in
 * the program's log. The party's steps build on each other: create the room, join from the list,
 * join by code, then walk. The expected log lines count player ids up in that order, and the walk
 * needs the code that the third step stores.
 */
#include "support/screen/online_party.h"

#include <algorithm>
#include <stdexcept>

#include "core/save/save_data.h"
#include "engine/os/files.h"
#include "engine/scene/scene.h"
#include "engine/sdl/offscreen.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/placement.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "services/rooms/room_client.h"
#include "services/service_settings.h"

namespace test {

using namespace engine;
using Thistlewake::PlayerCharacter;

namespace {

constexpr double kPatienceSeconds = 300;
/// How far a player has to be seen walking.
constexpr float kWalk = 1;

void Demand(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("Waited in vain for " + what);
}

/// The share of the pixels in `area` that differ, as `differ` judges them.
template <class Differ>
float Mismatch(const Bitmap& a, const Bitmap& b, Rect area, Differ differ) {
    int all = 0, different = 0;
    // Rounding down the start takes in pixels that are only partly covered: 10.5 to 12.5 compares
    // 10, 11 and 12.
    for (int y = FloorToInt(area.min.y); y < area.max.y; ++y) {
        for (int x = FloorToInt(area.min.x); x < area.max.x; ++x, ++all) {
            // The rectangle's y runs against the bitmap's rows, so y 0 reads row height - 1.
            different += differ(a.At(x, a.height - 1 - y), b.At(x, b.height - 1 - y));
        }
    }
    // An empty area gives 0 / 0, a NaN, which is neither below a limit nor equal to 0 and so never
    // passes for a match.
    return static_cast<float>(different) / static_cast<float>(all);
}

bool DifferInColour(Rgba8 p, Rgba8 q) {
    // The differences of the three channels are added up: 10 + 10 + 4 still counts as the same
    // colour, one more does not. Alpha is left out.
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
}

/// For white letters on glass, through which the worlds show.
bool DifferInWhiteLetters(Rgba8 p, Rgba8 q) {
    const int one = std::min({p.r, p.g, p.b}), other = std::min({q.r, q.g, q.b});
    // The lowest channel tells how white a pixel is. 240 against 160 differs; 240 against 200, as
    // at a letter's soft edge, does not, nor do two dark pixels of different worlds.
    return std::max(one, other) > 225 && std::min(one, other) < 170;
}

Rect RectOf(std::string_view widget) {
    const SceneObject* object = FindWidget(widget);
    if (!object) throw std::runtime_error(Format("The twin shows no {}", widget));
    return PlacementOf(*object).ScreenRect();
}

Game& PointedAt(Game& game, const std::string& url) {
    // The url is captured by value, since the callback outlives this call. Returning the game lets
    // this run inside OnlineParty's initialiser list, before the first twin is made.
    game.onStart.Subscribe([url](Device&) { services::SetServiceUrl(url); });
    return game;
}

}  // namespace

WindowedPlayer::WindowedPlayer(Game& game, const std::string& name, const std::string& services_url)
    : name(name),
      program(display.StartGame({"-name=" + name, "-services=" + services_url})),
      twin(game, name) {}

void WindowedPlayer::GiveWorld(const std::string& character) {
    twin.device.Use();
    // The world is written in the twin's data folder and then copied to the program's, so both
    // list the same save.
    const std::string file = WriteWorld(name, character) + Thistlewake::SaveData::extension;
    ReplaceFile(display.DataHome() + "/thistlewake/" + file,
                ReadFile(twin.device.DataFolder() + "/" + file).value());
}

void WindowedPlayer::Click(std::string_view widget) {
    // Its rounded corners let the moving backdrop through.
    constexpr float kCorners = 0.08f;
    // RectOf and Offscreen are not told which device to use, so the twin has to be made current
    // first.
    twin.device.Use();
    const Rect area = RectOf(widget);
    const Bitmap expected = Offscreen().Capture();
    const auto is_shown = [&](const Bitmap& seen) {
        // Without this a crashed game would be waited for until the patience runs out, and its log
        // would come late.
        if (program->HasExited()) throw std::runtime_error(name + "'s game has ended:\n" + Log());
        // In a widget of 100 by 50 pixels 399 may differ, but not 400.
        return Mismatch(seen, expected, area, DifferInColour) < kCorners;
    };
    const bool shown = display.WatchUntil(is_shown, kPatienceSeconds);
    Demand(shown, Format("{} to see {}:\n{}", name, widget, Log()));
    display.Click(twin.Where(widget));
    display.Run({"mousemove", "1", "1"});  // so that nothing looks hovered over
}

void WindowedPlayer::Choose(std::string_view widget) {
    // The window goes first: its click compares against the menu that the twin leaves in the next
    // line.
    Click(widget);
    twin.Choose(widget);
}

const std::string& WindowedPlayer::Log() {
    for (const std::string& line : program->ReadErrorLines()) log += line + '\n';
    return log;
}

void WindowedPlayer::WaitForLog(std::string_view text) {
    // The whole log is searched, so text that came before the call counts as well.
    const auto is_logged = [&] { return Log().find(text) != std::string::npos; };
    twin.game.RunInRealTimeUntil([&] { return is_logged() || program->HasExited(); },
                                 kPatienceSeconds);
    // Looks once more, because the wait also ends when the program exits, and its last lines may
    // hold the text.
    const bool logged = is_logged();
    Demand(logged, Format("\"{}\" in the log of {}:\n{}", text, name, log));
}

// The members' order matters: the services must have logged the port they were given before the
// url can be formed, and the url is needed by all three players. Subscribing once, for the host,
// covers the twins of the others, which share the game.
OnlineParty::OnlineParty()
    : services("thistlewake-services", {"-port=0", "-relay-port=0"}, services_home),
      services_url(Format("http://127.0.0.1:{}", services.PortAfter("HTTP port "))),
      host(PointedAt(game, services_url), "Juniper", services_url),
      from_list(game, "Rowan", services_url),
      by_code(game, "Hazel", services_url) {}

void OnlineParty::CreateRoom(bool new_world) {
    host.Choose("Play online");
    host.twin.WaitForList();
    if (!new_world) host.GiveWorld("wren");
    host.Choose("Create a room");
    if (new_world) host.Choose("Room/New");
    // Click and not Choose: only the window starts playing, while the twin stays on the menu.
    host.Click(new_world ? "Create/Start" : "Room/Start");
    host.WaitForLog("Spawn Player: 0");
    host.WaitForLog("Connect to Relay Server");
    host.twin.device.frozen = true;
}

void OnlineParty::JoinFromList() {
    from_list.Choose("Play online");
    from_list.twin.WaitForList();
    from_list.GiveWorld("sage");
    from_list.Choose("List/" + host.name);
    from_list.Choose("Join room");
    from_list.Click("Room/Start");
    from_list.twin.device.frozen = true;
    host.WaitForLog("Spawn Player: 1");
}

// The service says what the code should be, a device draws it, and the host's window has to match.
std::string OnlineParty::ReadCodeOffHud() {
    game.Host();
    game.Run(2);
    const services::RoomList list = Await(game, services::RoomClient::ListRooms({}));
    // This device's own invite label is made to show the code, as a model of what the host's
    // window should draw.
    Text& label = *Scene::Current().FindObject("Invite")->Children().back()->Find<Text>();
    label.text = list.rooms.at(0).join_code;
    label.Object().Parent()->SetActive(true);

    const Rect area = RectOf("Invite/Code");
    const Bitmap expected = Offscreen().Capture();
    const auto is_shown = [&](const Bitmap& seen) {
        // Not one pixel may differ here, as a single wrong letter would make another code.
        return Mismatch(seen, expected, area, DifferInWhiteLetters) == 0;
    };
    Demand(host.display.WatchUntil(is_shown, kPatienceSeconds), "the code on the host's HUD");
    game.All().back()->frozen = true;
    return label.text;
}

void OnlineParty::JoinByCode() {
    code = ReadCodeOffHud();
    by_code.Choose("Join by code");
    by_code.Click("Visit/Code");
    by_code.twin.device.frozen = true;
    by_code.display.Type(code);
    by_code.display.Press("Return");
    host.WaitForLog("Spawn Player: 2");
}

void OnlineParty::WalkWhileWatched() {
    LobbyUser watcher(game, "Moss");
    watcher.EnterCode(code);
    watcher.WaitToPlay();
    // The three windows and the watcher itself.
    watcher.WaitUntil([] { return PlayerCharacter::CountAll() == 4; }, "the three");

    int player_id = 0;
    // The order has to be that of joining, because player_id counts up along with it: host 0,
    // from_list 1, by_code 2.
    for (const auto& [player, key] : {std::pair{&host, "s"}, {&from_list, "a"}, {&by_code, "d"}}) {
        const PlayerCharacter& avatar = *PlayerCharacter::Get(player_id++);
        const Vec3 start = avatar.GetPosition();
        player->display.Run({"keydown", key});
        // The key stays down until the watcher's copy of the player has moved, which shows that
        // the walk came across the network.
        watcher.WaitUntil([&] { return Distance(avatar.GetPosition(), start) > kWalk; }, "a walk");
        player->display.Run({"keyup", key});
        Demand(avatar.GetSData()->username == player->name, player->name + "'s name");
    }
    // The watcher joined last, so it is player 3 whose leaving the host logs.
    Tarnwire::TheNetwork::Get()->Disconnect();
    host.WaitForLog("Disconnecting: 3");
}

}  // namespace test
