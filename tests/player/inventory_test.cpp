/*
 * Plays inventory moves, equipping, crafting and pick-ups in a simulated game and checks where the
 * items end up. Tests with a single hosted player exercise the rules on their own. The shared ones
 * seat guests on a bad link, where a guest's copy changes first and the host's word settles the
 * matter later, so they call test::ExpectPeersAgree before their final counts. Code run through a
 * player's device sees that device's world, so the same lookup of a chest, an item or the save can
 * give another copy elsewhere.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/action_types.h"
#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "support/player.h"
#include "world/building/construction.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

// Chest stands one unit from the origin, near which the avatars are placed, while Far lies 30
// units off to serve as a chest out of reach. The unique_id values are the keys that Chest() looks
// up.
constexpr std::string_view kChests = R"({
    "Chest": {"position": [0, 0, 1], "components": {"SNetworkObject": {}, "UniqueID": {"unique_id": "chest"}, "Selectable": {}}},
    "Far": {"position": [30, 0, 0], "components": {"SNetworkObject": {}, "UniqueID": {"unique_id": "far"}, "Selectable": {}}}})";

// The id has to name existing item data, because the result of Get is dereferenced at once.
const ItemData& Kind(std::string_view id) {
    return *ItemData::Get(id);
}
InventoryPtr Chest(const std::string& uid = "chest") {
    return InventoryData::Get(InventoryType::Storage, uid);
}

/// Every item of this device's world, wherever it is.
std::map<std::string, int> TakeStock() {
    // Totals go by item id and not by slot, so moves and drops leave them unchanged: 5 wood in the
    // pockets, or 3 in a chest and 2 on the ground, both give 5. An id found nowhere gets no
    // entry, so two results can be compared with ==.
    std::map<std::string, int> stock;
    for (const auto& [uid, inventory] : SaveData::Get()->inventories) {
        for (const auto& [slot, stack] : inventory->items) stock[stack->item_id] += stack->quantity;
    }
    for (const auto& [uid, record] : SaveData::Get()->dropped_items)
        stock[record->item_id] += record->quantity;
    return stock;
}

// Gains stone by the full stack, since single stones would pile up in one slot instead of using up
// the empty ones. Afterwards a new kind of item finds no room in the pockets.
void FillPockets(PlayerCharacter& avatar) {
    while (avatar.GetInventoryData()->HasEmptySlot()) {
        avatar.Inventory().GainItem(&Kind("stone"), Kind("stone").inventory_max);
    }
}

class InventoryTest : public testing::Test {
protected:
    // The order of these members matters: the game must exist before a player can be hosted in it,
    // and the inventory reference is taken from that player's avatar.
    test::Game game;
    test::Player me{game, game.Host(game.Stage(kChests))};
    PlayerCharacterInventory& inventory = me->Inventory();
};

TEST_F(InventoryTest, TheStartingItemsComeOnce) {
    // The note is one of the starting items. Once it is removed and the game reloaded, a count of
    // 0 shows that loading a save does not hand the starting items out again.
    const InventorySlot note = me.SlotOf("note");
    note.inventory->RemoveItemAt(note.slot, 1);
    game.SaveAndReload();
    EXPECT_EQ(me.Count("note"), 0);
}

TEST_F(InventoryTest, WhatDoesNotFitGoesIntoTheBagAndThenToTheGround) {
    me.Equip("backpack");
    FillPockets(me.Avatar());
    // The loop runs to bag_size inclusive and so gains one axe too many: with a bag of 10 slots,
    // 11 axes are gained, 10 fill the bag and 1 lands on the ground. The pockets must be full
    // beforehand, or the axes would go there first.
    for (int i = 0; i <= Kind("backpack").bag_size; ++i) inventory.GainItem(&Kind("axe"));
    EXPECT_EQ(inventory.BagData()->CountItem("axe"), Kind("backpack").bag_size);
    EXPECT_EQ(Item::GetAllOf(&Kind("axe")).size(), 1u);

    // Using up two axes makes room in the bag while the pockets stay full, so the only free slots
    // for the backpack are inside itself. The first unequip leaves the choice of a place to the
    // inventory, the second names slot 0 of the bag outright, and the bag has to stay worn after
    // both.
    inventory.UseItem(&Kind("axe"), 2);
    inventory.UnequipItem(EquipSlot::Backpack);
    inventory.UnequipItemTo(inventory.BagData(), EquipSlot::Backpack, 0);
    EXPECT_TRUE(inventory.BagData()) << "a bag does not go into itself";
}

TEST_F(InventoryTest, MovesCombineSwapOrAreRefused) {
    // A default Stack stands for an empty slot, both in the table below and in what the at lambda
    // returns.
    struct Stack {
        std::string id;
        int quantity = 0;
        bool operator==(const Stack&) const = default;
    };
    // The stack sizes are derived from the item data, so the case "onto too many" holds for
    // whatever limit wood has: 3 onto full - 2 would make full + 1, and the move is refused whole
    // instead of topping up the target.
    const int full = Kind("wood").inventory_max;
    // With limited set, a slot of the target holds no more than one item. A single wood may
    // therefore swap with a single stone, but it may not join another wood, and a stack of 2 may
    // not swap in.
    const struct {
        const char* what;
        bool limited;
        Stack from, to, from_after, to_after;
    } cases[] = {
        {"into an empty slot", false, {"wood", 3}, {}, {}, {"wood", 3}},
        {"onto its kind", false, {"wood", 3}, {"wood", 2}, {}, {"wood", 5}},
        {"onto too many", false, {"wood", 3}, {"wood", full - 2}, {"wood", 3}, {"wood", full - 2}},
        {"onto another kind", false, {"wood", 3}, {"stone", 2}, {"stone", 2}, {"wood", 3}},
        {"limited, empty", true, {"wood", 3}, {}, {}, {"wood", 3}},
        {"limited, its kind", true, {"wood", 1}, {"wood", 1}, {"wood", 1}, {"wood", 1}},
        {"limited, singles", true, {"wood", 1}, {"stone", 1}, {"stone", 1}, {"wood", 1}},
        {"limited, a stack", true, {"wood", 2}, {"stone", 1}, {"wood", 2}, {"stone", 1}},
    };
    me.PlaceAt({});
    const InventorySlot from{me->GetInventoryData(), 5}, to{Chest(), 0};
    // Clears the slot before filling it, so that what the previous case left there cannot merge
    // with the new stack.
    const auto put = [](const InventorySlot& slot, const Stack& stack) {
        slot.inventory->SetInventoryItem(slot.slot, nullptr);
        slot.inventory->AddItemAt(stack.id, slot.slot, stack.quantity, 0, "uid");
    };
    const auto at = [](const InventorySlot& slot) {
        const auto stack = slot.GetInventoryItem();
        return stack ? Stack{stack->item_id, stack->quantity} : Stack{};
    };
    for (const auto& move : cases) {
        put(from, move.from);
        put(to, move.to);
        // The flag outlives its case, so the next pair of stacks is laid while the old value still
        // holds. That does no harm, as the limited cases come last and put at most one item into
        // the chest.
        to.inventory->limited_slot = move.limited;
        inventory.MoveItem(from, to);
        EXPECT_TRUE(at(from) == move.from_after && at(to) == move.to_after) << move.what;
    }
}

TEST_F(InventoryTest, EquippingSwapsToolsAndTheirModels) {
    me.Equip("axe");
    me.Equip("pickaxe");
    EXPECT_EQ(me->EquipData()->GetEquippedWeaponData(), &Kind("pickaxe"));
    EXPECT_TRUE(inventory.GetEquippedWeaponMesh());

    // Worn items sit in an inventory too, with the EquipSlot value as the slot number. Moving the
    // hand's pickaxe onto the axe in the pockets therefore swaps the two, and the axe ends up in
    // the hand.
    inventory.MoveItem({me->EquipData(), static_cast<int>(EquipSlot::Hand)}, me.SlotOf("axe"));
    EXPECT_EQ(me->EquipData()->GetEquippedWeaponData(), &Kind("axe"));
    inventory.UnequipItem(EquipSlot::Hand);
    // A frame has to run before the model is looked for, as it need not vanish within the call
    // that unequips the tool.
    game.Step();
    EXPECT_FALSE(inventory.GetEquippedItemMesh(EquipSlot::Hand));
    // Neither tool may be lost or doubled by the swaps: one axe and one pickaxe make 2.
    EXPECT_EQ(
        me->GetInventoryData()->CountItem("axe") + me->GetInventoryData()->CountItem("pickaxe"), 2);
}

// Jam needs two berries and, on top, one item of the fruit group. Two berries alone are not
// enough, as they are spent as ingredients and cannot count as the filler as well; the apple
// completes the recipe.
TEST(CraftTest, AFillerComesOnTopOfTheIngredientsAndWalkingAwayCostsNothing) {
    test::Game game;
    game.WriteAsset("data/items/jam", R"({"extends": "data/items/stick", "craft_duration": 1,
        "craft_items": ["data/items/berries", "data/items/berries"], "craft_fillers": ["data/groups/fruit"]})");
    test::Player me(game, game.Host());
    me.Give("berries", 2);
    EXPECT_FALSE(me->Crafting().CanCraft(&Kind("jam")));
    me.Give("apple");

    me->Crafting().StartCraftingOrBuilding(&Kind("jam"));
    // Crafting lasts 1 second, so walking for half a second right after the start breaks it off.
    // The run of 2 seconds then gives a craft that went on regardless the time to finish and show
    // up as missing berries.
    me.HoldKey(engine::Key::W, 0.5);
    game.Run(2);
    EXPECT_EQ(me.Count("berries"), 2);

    me->Crafting().StartCraftingOrBuilding(&Kind("jam"));
    game.Run(2);
    EXPECT_EQ(me.Count("jam"), 1);
    EXPECT_EQ(me.Count("berries") + me.Count("apple"), 0);
}

/// A host and two guests on a bad link, around a chest.
class SharedItemsTest : public testing::Test {
protected:
    // The three stand one unit from the origin on different sides, so an item created there is
    // equally near to them, and the chest is within reach of each.
    SharedItemsTest() {
        host.PlaceAt({0, 0, -1});
        ann.PlaceAt({-1, 0, 0});
        bob.PlaceAt({1, 0, 0});
    }

    /// Sends an action for Ann's avatar that her own game would never send.
    template <class Payload>
    void Forge(const Tarnwire::SNetworkBehaviour& component, ActionType type,
               const Payload& payload) {
        // The handler is found by the ids of the component, so the payload travels as that
        // component's own message but skips the checks its methods make before sending. What is
        // left to stop it is the receiving side.
        const auto* handler = Tarnwire::NetworkActionHandler::GetHandler(component.NetworkId(),
                                                                         component.BehaviourId());
        // Reliable delivery makes sure the message arrives despite the bad link; otherwise a test
        // could pass because nothing was received.
        handler->SendActionServer(
            type, [&](engine::BufferWriter& writer) { engine::WriteRecord(writer, payload); },
            engine::DeliveryMode::Reliable);
    }

    // The host must be constructed before the guests, as members are initialised in this order and
    // Join needs a hosted game.
    test::Game game{test::kBadLink};
    test::Player host{game, game.Host(game.Stage(kChests))};
    test::Player ann{game, game.Join()};
    test::Player bob{game, game.Join()};
};

TEST_F(SharedItemsTest, PlayersWhoTakeOneItemAtOnceGetOneBetweenThem) {
    // Each round uses an item of its own, so the one won in the first round cannot be counted in
    // the second.
    for (const bool host_grabs : {false, true}) {
        const std::string id = host_grabs ? "flint" : "rope";
        host.device([&] { Item::Create(&Kind(id), {}); });
        game.Run(3);
        ann.Press(engine::Key::Space);
        bob.Press(engine::Key::Space);
        if (host_grabs) host.Press(engine::Key::Space);
        // Waits for the moment of conflict: both guests have pocketed the item on their own
        // devices, 2 counts for one item, or the host already holds it. Only the peers' later
        // agreement brings the sum down to 1.
        EXPECT_TRUE(game.RunUntil(
            [&] { return ann.Count(id) + bob.Count(id) == 2 || host.Count(id) == 1; }, 1));

        test::ExpectPeersAgree(game);
        EXPECT_EQ(host.Count(id) + ann.Count(id) + bob.Count(id), 1);
    }
}

TEST_F(SharedItemsTest, ATakeThatTheHostRefusesLeavesTheItemForEveryone) {
    host.device([] { Item::Create(&Kind("flint"), {}); });
    game.Run(3);
    ann.Press(engine::Key::Space);
    // While the host is frozen, Ann's device pockets the flint without an answer. Her pockets are
    // then filled in the host's copy alone, so when the host thaws and reads the take, the flint
    // no longer fits and must be given back.
    host.device.frozen = true;
    EXPECT_TRUE(game.RunUntil([&] { return ann.Count("flint") == 1; }, 1));
    FillPockets(ann.CopyOnServer());
    host.device.frozen = false;

    test::ExpectPeersAgree(game);
    EXPECT_EQ(ann.Count("flint"), 0);
    ASSERT_TRUE(Item::GetNearest({}));
    EXPECT_FALSE(Item::GetNearest({})->IsGone());
}

TEST_F(SharedItemsTest, ACommittedChangeReachesEveryoneOnceAndAnUncommittedOneIsUndone) {
    ann.Give("thistle", 5);
    PlayerCharacterInventory& inventory = ann->Inventory();
    // Ann has 5 thistles and each part asks for 3. Either would pass alone, but a change is
    // checked as a whole, and 6 are too many.
    EXPECT_FALSE(inventory.Commit(
        InventoryChange().Spend(Kind("thistle"), 3).SpendAt(ann.SlotOf("thistle"), 3)));
    // She has no gold to pay with, so the rope must not come either: a refused change applies none
    // of its parts.
    EXPECT_FALSE(inventory.Commit(InventoryChange().Gain(Kind("rope")).AddGold(-1)));
    EXPECT_FALSE(inventory.Commit(InventoryChange().GainInto(*Chest("far"), Kind("rope"))));
    EXPECT_TRUE(inventory.Commit(
        InventoryChange().Spend(Kind("thistle"), 4).Gain(Kind("rope"), 2).AddGold(30)));
    // These two skip Commit and alter only the guest's own copy. The host never hears of them, so
    // the sword is gone once the peers agree.
    inventory.GainItem(&Kind("sword"));
    ann->Attributes().GainXP("fishing", 500);

    test::ExpectPeersAgree(game);
    EXPECT_EQ(ann.Count("thistle"), 1);
    EXPECT_EQ(ann.Count("rope"), 2);
    EXPECT_EQ(ann.Count("sword"), 0);
    EXPECT_EQ(ann->GetSData()->gold, 30);
}

TEST_F(SharedItemsTest, TwoPlayersCannotBothCookTheSameIngredient) {
    host.device([] { Chest()->AddItem("meat", 1, 10, "meat"); });
    game.Run(3);
    for (test::Player* cook : {&ann, &bob}) {
        // No frame runs between the two commits, so each guest's copy still shows the meat and
        // both return true. The host can spend it only once, and the loser's rope and bone are
        // taken back, leaving one of each.
        PlayerCharacterInventory& inventory = (*cook)->Inventory();
        EXPECT_TRUE(inventory.Commit(InventoryChange()
                                         .SpendAt({Chest(), 0})
                                         .Gain(Kind("rope"))
                                         .GainInto(*Chest(), Kind("bone"))));
    }
    test::ExpectPeersAgree(game);
    EXPECT_EQ(ann.Count("rope") + bob.Count("rope"), 1);
    EXPECT_EQ(Chest()->CountItem("bone"), 1);
}

TEST_F(SharedItemsTest, ActionsOnWhatIsMissingOrIsNotTheSendersDoNothing) {
    ann.Give("wood", 5);
    bob.Give("flint", 5);
    const SlotAddress bobs = bob.SlotOf("flint");
    // Stock and number of inventories are noted on the host before the forged actions. The number
    // catches an address with a made-up uid that would bring a new inventory into being.
    const auto stock = host.device(TakeStock);
    const size_t inventories = host.device([] { return SaveData::Get()->inventories.size(); });

    const SlotAddress own = ann.SlotOf("wood");
    const auto with = [&](InventoryType type, std::string uid, int slot) {
        SlotAddress address;
        address.type = type, address.uid = std::move(uid), address.slot = slot;
        return address;
    };
    // Comparisons with NaN are false, so a test such as "farther than the reach" would let it by.
    // The other value is finite, but its square, 1e60, overflows a float to infinity.
    const Vec3 nowhere{NAN, 0, 0}, too_far{1e30f, 0, 0};
    // The addresses are, in order: another player's slot, the same uid under the wrong type, a
    // negative slot, one past the end, a chest out of reach, a bag that does not exist, and a
    // default address.
    for (const SlotAddress& bad :
         {bobs, with(InventoryType::Storage, bobs.uid, bobs.slot), with(own.type, own.uid, -1),
          with(own.type, own.uid, 99), with(InventoryType::Storage, "far", 0),
          with(InventoryType::Bag, "made up", 0), SlotAddress{}}) {
        // Ann's own slot is valid, so a refusal can only come from the bad address it is paired
        // with.
        Forge(ann->Inventory(), ActionType::MoveItem, NetworkActionInventoryMoveData{own, bad});
        Forge(ann->Inventory(), ActionType::Drop, NetworkActionInventoryData{bad});
        Forge(ann->Inventory(), ActionType::Equip, NetworkActionInventoryData{bad, 10});
        Forge(ann->Crafting(), ActionType::BuildItem, NetworkActionInventoryData{bad});
        NetworkActionSActionData action;
        action.slot = bad;
        Forge(ann.Avatar(), ActionType::ActionSlot, action);
        Forge(ann.Avatar(), ActionType::ActionTarget, action);
    }
    NetworkActionMActionData merge;
    merge.slot1 = own, merge.action = 99;
    Forge(ann.Avatar(), ActionType::ActionMergeSlot, merge);
    Forge(ann.Avatar(), ActionType::Use, NetworkActionSelectData{});
    Forge(ann->Inventory(), ActionType::Take, Tarnwire::SNetworkBehaviourRef(&ann.Avatar()));
    // Ann owns 5 wood, so this quantity is far more than the stack holds.
    Forge(ann->Inventory(), ActionType::Equip, NetworkActionInventoryData{own, 12345});
    // A negative spend would add wood if it were simply subtracted, and the change would hand out
    // rope as well.
    Forge(ann->Inventory(), ActionType::Commit,
          InventoryChange().Spend(Kind("wood"), -5).Gain(Kind("rope")));
    Forge(ann->Crafting(), ActionType::Craft, NetworkActionCraftData{"no such recipe"});
    Forge(ann->Crafting(), ActionType::Build, NetworkActionCraftData{"wood", false, {5, 0, 5}});
    for (const Vec3 place : {nowhere, too_far}) {
        Forge(ann->Inventory(), ActionType::Drop, NetworkActionInventoryData{own, 1, place});
        Forge(ann->Crafting(), ActionType::Build, NetworkActionCraftData{"wall", true, place});
        Forge(ann.Avatar(), ActionType::SyncObject,
              PlayerCharacterState{.timing = 1 << 20, .position = place});
    }

    test::ExpectPeersAgree(game);
    EXPECT_EQ(ann.SlotOf("wood").slot, own.slot);
    EXPECT_EQ(ann.SlotOf("wood").GetInventoryItem()->quantity, 5);
    EXPECT_EQ(bob.Count("flint"), 5);
    // Ann started one unit from the origin. A NaN position fails this check too, since NaN is not
    // less than 2.
    EXPECT_LT(ann.CopyOnServer().Position().Length(), 2);
    EXPECT_EQ(TakeStock(), stock);
    EXPECT_EQ(SaveData::Get()->inventories.size(), inventories);
    EXPECT_TRUE(Construction::GetAll().empty());
}

TEST_F(SharedItemsTest, AScrambleOfMovesDropsAndTakesNeitherDoublesNorLoses) {
    test::Player* const players[] = {&host, &ann, &bob};
    for (test::Player* player : players) {
        for (const char* id : {"wood", "stone", "rope"}) player->Give(id, 6);
        for (const char* id : {"axe", "spear"}) player->Give(id);
        player->Equip("backpack");
    }
    const auto stock = host.device(TakeStock);

    // The fixed seed makes the run draw the same moves each time, so a failure can be repeated.
    engine::Random dice(7);
    for (int turn = 0; turn < 1500; ++turn) {
        PlayerCharacter& avatar = players[dice.Range(0, 3)]->Avatar();
        PlayerCharacterInventory& inventory = avatar.Inventory();
        const auto any_slot = [&] {
            // The bag entry is null while no backpack is worn, so some turns pass an inventory
            // that is not there, and the calls have to bear that.
            const InventoryPtr places[] = {inventory.GetInventoryData(), Chest(),
                                           inventory.BagData()};
            const InventoryPtr place = places[dice.Range(0, 3)];
            return InventorySlot{place, dice.Range(0, 6)};
        };
        const InventorySlot slot = any_slot();
        // Range leaves out its upper bound, so the draw is 0 to 7: three values in eight reach the
        // default and move a stack, two take an item from the ground.
        switch (dice.Range(0, 8)) {
            case 0: inventory.DropItem(slot.inventory, slot.slot); break;
            case 1: inventory.EquipItem(slot.inventory, slot.slot); break;
            case 2: inventory.UnequipItem(turn % 4 ? EquipSlot::Hand : EquipSlot::Backpack); break;
            case 3:
            case 4: inventory.TakeItem(Item::GetNearest(avatar.Position())); break;
            default: inventory.MoveItem(slot, any_slot());
        }
        // From 0 to 4 frames pass; with 0, the next action is sent before the peers could hear of
        // this one.
        game.Step(dice.Range(0, 5));
    }

    test::ExpectPeersAgree(game);
    EXPECT_EQ(host.device(TakeStock), stock);
}

// A guest pockets a stick at once and waits for the host's word. The host takes it and its word
// gets through, or it takes it and changes scene in that very frame, or it changes scene before it
// hears of the take. Or the host picks the stick up itself and leaves at once. When the host brings
// the scene back, both agree on the stick, in their worlds too.
TEST(ScenePickUpTest, APickUpIsKeptOrGivenBackAcrossAChangeOfScene) {
    // With host_hears false the host stays frozen until the change of scene is ordered. With
    // host_leaves_at_once true, the second in which the guest would hear of the take is left out.
    struct Case {
        const char* name;
        bool guest_picks;
        bool host_hears;
        bool host_leaves_at_once;
    };
    for (const Case& story : {Case{"the host takes it", true, true, false},
                              Case{"the host takes it and leaves", true, true, true},
                              Case{"the change of scene cuts it short", true, false, false},
                              Case{"the host picks it up and leaves", false, true, true}}) {
        SCOPED_TRACE(story.name);
        test::Game game{test::kBadLink};
        const std::string glade = game.Stage(
            R"({"Stick": {"extends": "templates/items/stick", "position": [0, 0, 1.5]}})", "Glade");
        const std::string elsewhere = game.Stage("{}", "Elsewhere");
        test::Player host{game, game.Host(glade)};
        test::Player guest{game, game.Join()};
        test::Player& picker = story.guest_picks ? guest : host;
        test::Player& other = story.guest_picks ? host : guest;
        other.PlaceAt({3, 0, 0});
        picker.PlaceAt({0, 0, 0});
        const auto sticks = [] { return Item::GetAllOf(&Kind("stick")).size(); };
        ASSERT_EQ(guest.device(sticks), 1u);

        host.device.frozen = !story.host_hears;
        picker.TapOn({0, 0.1f, 1.5f});
        if (story.guest_picks) {
            ASSERT_TRUE(game.RunUntil([&] { return guest.Count("stick") == 1; }, 3));
        }
        if (story.host_hears) {
            // Looked at after every frame, so a change of scene now comes before the host's next
            // network tick.
            ASSERT_TRUE(game.RunUntil([&] { return host.device(sticks) == 0; }, 3));
            if (!story.host_leaves_at_once) game.Run(1);  // and the guest hears of it
        }
        // The change of scene is ordered before the host thaws, so in the story that cuts the take
        // short the order comes ahead of the guest's waiting message.
        host.device([&] { TheGame::GoToScene(elsewhere, ""); });
        host.device.frozen = false;
        game.WaitUntilReady();
        game.Run(4);  // longer than a guest waits for the host's word on a take
        host.device([&] { TheGame::GoToScene(glade, ""); });
        game.WaitUntilReady();
        game.Run(2);

        test::ExpectPeersAgree(game);
        // The stick lies on the ground or is in the picker's pockets, never both: if the host
        // heard of the take, 0 lie there and the picker has 1, otherwise 1 lies there and the
        // picker has 0.
        const std::size_t lying = story.host_hears ? 0 : 1;
        EXPECT_EQ(host.device(sticks), lying);
        EXPECT_EQ(guest.device(sticks), lying);
        EXPECT_EQ(picker.Count("stick"), 1 - static_cast<int>(lying));
        EXPECT_EQ(other.Count("stick"), 0);
        const auto removed = [] { return SaveData::Get()->removed_objects.size(); };
        EXPECT_EQ(guest.device(removed), host.device(removed)) << "the guest's copy of the world";
    }
}

}  // namespace
}  // namespace Thistlewake
