#pragma once

namespace Thistlewake {

/// Ids of the acts of players and creatures. They are scoped by component, so two components of
/// one object may use the same id for different acts.
enum class ActionType {
    None = 0,
    SyncObject = 5,
    Click = 10,
    ClickRight = 11,
    ClickHold = 12,
    ClickRelease = 13,
    ClickFloor = 15,
    ClickObject = 16,
    Build = 20,
    BuildItem = 21,
    Craft = 22,
    Take = 23,
    Drop = 24,
    Eat = 25,
    Use = 26,
    Equip = 27,
    UnEquip = 28,
    MoveItem = 29,
    Attack = 30,
    AttackTarget = 31,
    Death = 35,
    Revive = 37,
    ActionTarget = 40,
    ActionSlot = 41,
    ActionMergeTarget = 42,
    ActionMergeSlot = 43,
    ActionSelect = 45,
    OrderMove = 50,
    OrderAttack = 51,
    OrderEscape = 52,
    OrderFollow = 53,
    OrderStart = 55,
    OrderStop = 56,
    Buy = 60,
    Sell = 61,
    ActEnded = 70,  ///< How a timed act ended on its owner's device.
    Commit = 71,    ///< An InventoryChange.
    Hurt = 72,      ///< Damage that the server alone has seen coming.
};

/// Ids of the server's state refreshes. They start at 100, clear of every ActionType.
enum class RefreshType {
    None = 0,
    All = 100,
    RefreshObject = 105,
    GameTime = 110,
    Player = 112,
    Inventory = 114,
    Attributes = 116,
    Levels = 118,
    CustomInt = 130,
    CustomFloat = 131,
    CustomString = 132,
    ObjectRemoved = 133,
};

}  // namespace Thistlewake
