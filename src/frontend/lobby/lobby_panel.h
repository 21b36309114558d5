#pragma once

#include <memory>
#include <vector>

#include "net/lobby_records.h"
#include "ui/toolkit/ui_panel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

/// One room of the list.
class LobbyLine : public engine::Component {
public:
    engine::Ref<engine::Text> title, scene, players;
    engine::Ref<engine::Image> highlight;

    void Describe(engine::Fields& fields) override;

    void SetLine(std::shared_ptr<Tarnwire::LobbyGame> shown);
    void SetSelected(bool selected);
    void OnClick();
    const std::shared_ptr<Tarnwire::LobbyGame>& GetGame() const { return game; }

private:
    std::shared_ptr<Tarnwire::LobbyGame> game;
};

/// One player of the selected room.
class PlayerLine : public engine::Component {
public:
    engine::Ref<engine::Text> title;

    void Describe(engine::Fields& fields) override;

    void SetLine(std::shared_ptr<Tarnwire::LobbyPlayer> shown);
    void Hide() { SetLine(nullptr); }
    const std::shared_ptr<Tarnwire::LobbyPlayer>& GetPlayer() const { return player; }

private:
    std::shared_ptr<Tarnwire::LobbyPlayer> player;
};

/// The list of rooms, and beside it who is in the selected one.
class LobbyPanel : public UIPanel {
public:
    using GamePtr = std::shared_ptr<Tarnwire::LobbyGame>;

    engine::Ref<engine::SceneObject> lobby_grid;
    const engine::ObjectTemplate* line_template = nullptr;  ///< Has a LobbyLine.
    engine::Ref<UIPanel> load_panel;
    /// Stands in for an empty list, and says why it is empty.
    engine::Ref<engine::Text> empty_text;

    engine::Ref<UIPanel> info_panel;
    engine::Ref<engine::Text> info_title, info_scene, info_players;
    engine::Ref<engine::SceneObject> players_grid;
    const engine::ObjectTemplate* players_line_template = nullptr;  ///< Has a PlayerLine.

    void Describe(engine::Fields& fields) override;

    static LobbyPanel* Get() { return engine::Instance<LobbyPanel>(); }

    /// Also asks for the list anew.
    void Show(bool instant = false) override;
    void RefreshPanel();
    void RefreshInfoPanel(const GamePtr& room);
    /// Waits behind the connecting panel for the room that is being created.
    void WaitForCreate();

    void OnClickLine(const LobbyLine& line);
    void OnClickJoin();
    void OnClickCreate();
    void OnClickRefresh() { RefreshPanel(); }
    void OnClickBack();

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void ReceiveRefreshList(const Tarnwire::LobbyGameList& list);
    void ReceiveRefresh(GamePtr game);

    std::vector<GamePtr> game_list;
    std::vector<engine::Ref<LobbyLine>> lobby_lines;
    std::vector<engine::Ref<PlayerLine>> players_lines;
    GamePtr selected_room;
    bool joining = false;
    float timer = 0;
};

/// Whether a panel that has waited so long for a room gives up, or is told to with Escape.
bool GivesUpWaiting(float seconds);

}  // namespace Thistlewake
