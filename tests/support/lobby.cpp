/*
 * Plays the online part of the menus on a device of its own, up to a running world or a notice.
 * The steps build on MenuUser's taps, and the waits all pass through WaitUntil, which polls a
 * condition against the wall clock. Each condition reads the device in use, so WaitUntil selects
 * this one first.
 */
#include "support/lobby.h"

#include <stdexcept>

#include "engine/widgets/graphic.h"
#include "frontend/lobby/lobby_panel.h"
#include "player/player_character.h"
#include "ui/panels/modal_panels.h"

namespace test {

using namespace Thistlewake;

namespace {

// This bounds one wait, not a whole step: CreateRoom waits for the list and then for the world, so
// it can take twice as long before it throws.
constexpr double kPatienceSeconds = 180;

// A panel that does not exist yet counts as a cover still down, so the wait goes on.
bool IsCoverLifted() {
    return ConnectingPanel::Get() && ConnectingPanel::Get()->IsFullyHidden();
}

}  // namespace

std::string TextOf(std::string_view widget) {
    const engine::SceneObject* object = FindWidget(widget);
    return object ? object->Require<engine::Text>().text : "";
}

LobbyUser::LobbyUser(Game& game, const std::string& name)
    : MenuUser(game, game.Add({"-name=" + name})) {}

void LobbyUser::WaitUntil(engine::FunctionRef<bool()> done, std::string_view what) {
    device.Use();
    if (game.RunInRealTimeUntil(done, kPatienceSeconds)) return;
    std::string shown;
    // The texts on screen go into the error, which then reads like "Waited in vain for the world,
    // and saw [Play] [Continue]".
    for (const std::string& text : ShownTexts()) shown += " [" + text + "]";
    throw std::runtime_error(engine::Format("Waited in vain for {}, and saw{}", what, shown));
}

void LobbyUser::WaitToSee(std::string_view what) {
    WaitUntil([&] { return Sees(what); }, what);
}

void LobbyUser::WaitToPlay() {
    WaitUntil([] { return PlayerCharacter::GetSelf() && IsCoverLifted(); }, "the world");
}

void LobbyUser::WaitForList() {
    const auto is_listed = [] {
        const LobbyPanel* list = LobbyPanel::Get();
        // The list can be visible while its load_panel still covers it, so both are checked.
        return list && list->IsFullyVisible() && list->load_panel->IsFullyHidden();
    };
    WaitUntil(is_listed, "the list of rooms");
}

std::string LobbyUser::WaitForNotice() {
    WaitUntil([&] { return Sees("Notice") && IsCoverLifted(); }, "a notice");
    return TextOf("Notice");
}

void LobbyUser::OpenLobby() {
    Tap("Play online");
    WaitForList();
}

std::string LobbyUser::CreateRoom() {
    OpenLobby();
    Choose("Rooms/New");
    Choose("Room/New");
    Tap("Create/Start");
    WaitToPlay();
    return TextOf("Invite/Code");
}

void LobbyUser::PickRoom(const std::string& title) {
    Choose("List/" + title);
    Choose("Join room");
}

void LobbyUser::EnterCode(const std::string& code) {
    if (Sees("Join by code")) Choose("Join by code");
    TypeInto("Visit/Code", code);
    // Nothing is awaited here, since a code may lead to a world or to a notice; the caller picks
    // WaitToPlay or WaitForNotice.
    Choose("Visit/Start");
}

}  // namespace test
