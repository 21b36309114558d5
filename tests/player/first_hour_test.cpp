#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "core/data/character_data.h"
#include "core/data/construction_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/graphics/camera.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/movement/player_character_ride.h"
#include "player/survival/player_character_attribute.h"
#include "support/hud.h"
#include "support/menu.h"
#include "support/wilds.h"
#include "ui/stations/shop_panel.h"
#include "world/building/construction.h"
#include "world/building/trap.h"
#include "world/creatures/animal_livestock.h"
#include "world/creatures/animal_wild.h"
#include "world/creatures/character.h"
#include "world/creatures/pet.h"
#include "world/environment/exit_zone.h"
#include "world/farming/plant.h"
#include "world/farming/soil.h"
#include "world/objects/item.h"
#include "world/objects/read_object.h"
#include "world/objects/selectable.h"
#include "world/stations/item_provider.h"
#include "world/stations/item_stack.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

/// A newcomer's first hour in the shipped world, from the main menu, by taps and keys alone. The
/// test looks up where things are, as the player's eyes would, but hands nothing over: whatever the
/// player holds was picked, crafted, caught or bought. A friend joins over a bad link and must see
/// the same world all along.
class FirstHour : public testing::Test {
protected:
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
    float Thirst() { return Me().Attributes().GetAttributeValue(AttributeType::Thirst); }

    /// Turns the view with Q or E until it looks that way, give or take.
    void Face(Vec3 way) {
        const auto off_by = [&] {
            const Vec3 front = (*host)([] { return TheCamera::Get()->GetFacingFront(); });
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

    /// Nothing stands between the eye and the spot, which a tap there would use instead.
    bool IsInPlainView(Vec3 spot) {
        return (*host)([&] {
            const Vec3 eye = TheCamera::GetCamera()->Object().Position();
            for (const engine::RaycastHit& hit :
                 engine::RaycastAll({eye, spot - eye}, Distance(eye, spot) - 0.3f)) {
                const auto* thing = hit.Object().FindInParents<Selectable>();
                if (thing && thing->CanBeClicked()) return false;
                if (hit.Object().FindInParents<ReadObject>()) return false;
            }
            return true;
        });
    }

    bool IsOnScreen(Vec3 spot) {
        const engine::Vec2 at = me->player.OnScreen(spot);
        return at.x > 80 && at.x < 1200 && at.y > 120 && at.y < 620;
    }

    /// A walk that would take everyone to another scene.
    bool PassesAGate(Vec3 from, Vec3 to, float margin = 3) {
        return (*host)([&] {
            return engine::Live<ExitZone>().Find([&](const ExitZone& gate) {
                const Vec3 way = (to - from).WithY(0);
                const float along = engine::Clamp(
                    Dot(gate.Position() - from, way) / std::max(Dot(way, way), 1e-4f), 0.f, 1.f);
                return Distance((from + way * along).WithY(0), gate.Position().WithY(0)) < margin;
            });
        });
    }

    /// A place where a wolf that roams about would see the player, as a newcomer learns to fear.
    bool IsNearWolves(Vec3 place, float range = 18) {
        return (*host)([&] {
            return Character::GetAll().Nearest(place, range, [](const Character& it) {
                const auto* wild = it.Object().Find<AnimalWild>();
                return wild && !it.IsDead() &&
                       (wild->behavior == AnimalBehavior::Aggressive ||
                        wild->behavior == AnimalBehavior::VeryAggressive);
            }) != nullptr;
        });
    }

    /// A tapped spot is walked to by the way that the land allows, which may bend through a gate.
    bool RoutePassesAGate(Vec3 from, Vec3 to) {
        const engine::NavPath path = (*host)([&] { return engine::FindPath(from, to); });
        if (path.corners.size() < 2) return PassesAGate(from, to);
        // The route keeps to the ground, so a narrower berth than a straight line's will do.
        return std::ranges::adjacent_find(path.corners, [&](Vec3 a, Vec3 b) {
                   return PassesAGate(a, b, 2);
               }) != path.corners.end();
    }

    /// Of W A S D, the one that walks most nearly that way, whichever way the view is turned, and
    /// the way that it walks.
    std::pair<engine::Key, Vec3> KeyToward(Vec3 way) {
        const auto [front, right] = (*host)([] {
            return std::pair{TheCamera::Get()->GetFacingFront().WithY(0).Normalized(),
                             TheCamera::Get()->GetFacingRight().WithY(0).Normalized()};
        });
        const std::tuple<float, engine::Key, Vec3> keys[] = {
            {Dot(way, front), engine::Key::W, front},
            {-Dot(way, front), engine::Key::S, -front},
            {Dot(way, right), engine::Key::D, right},
            {-Dot(way, right), engine::Key::A, -right}};
        const auto& best =
            std::ranges::max(keys, {}, [](const auto& key) { return std::get<0>(key); });
        return {std::get<1>(best), std::get<2>(best)};
    }

    /// Taps the ground a few steps at a time towards the place, as far as the screen shows.
    void WalkTo(Vec3 place, float within = 2) {
        if (!TryWalkTo(place, within)) {
            FAIL() << engine::Format("could not walk from {} {} to {} {}", Here().x, Here().z,
                                     place.x, place.z);
        }
    }

    bool TryWalkTo(Vec3 place, float within, int most_taps = 80) {
        if (TryWalkStraight(place, within, most_taps)) return true;
        // Where the straight way fails, the player looks for the way that the land allows, as one
        // walks round a lake rather than along its shore, though not through a gate.
        const engine::NavPath path = (*host)([&] { return engine::FindPath(Here(), place); });
        const bool by_a_gate = RoutePassesAGate(Here(), place);
        for (std::size_t corner = 1; !by_a_gate && corner + 1 < path.corners.size(); ++corner) {
            if (!TryWalkStraight(path.corners[corner], 3, most_taps)) break;
        }
        return TryWalkStraight(place, within, most_taps);
    }

    bool TryWalkStraight(Vec3 place, float within, int most_taps) {
        // A thicket that the straight way runs into is walked round.
        static constexpr float kDetours[] = {0, 90, -90, 150, -150};
        int stuck = 0;
        Vec3 last = Here();
        for (int taps = 0; taps < most_taps; ++taps) {
            const float left = (place - Here()).WithY(0).Length();
            if (left < within) return true;
            if (taps > 0) stuck = Distance(last, Here()) < 0.5f ? stuck + 1 : 0;
            last = Here();
            const Vec3 way = engine::Quat::Yaw(kDetours[stuck % 5]) * (place - Here()).WithY(0);
            Face(way);
            Vec3 spot = Here() + way * (std::min(left, 3.f) / left);
            bool found = false;
            for (const float turn : {0.f, 35.f, -35.f, 70.f, -70.f}) {
                for (const float stride : {7.f, 5.f, 3.f}) {
                    const Vec3 aim = engine::Quat::Yaw(turn) * way;
                    const float reach = std::min(left - within * 0.5f, stride);
                    const Vec3 step = Here() + aim * (reach / left);
                    const Vec3 free = (*host)([&] { return test::FindFreeSpot(step).WithY(0); });
                    if (IsInPlainView(free) && IsOnScreen(free) &&
                        !RoutePassesAGate(Here(), free)) {
                        spot = free;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
            if (!found) {  // no clear ground to tap in the thicket: walk on by the keys
                const auto [key, heading] = KeyToward(way);
                // A second of walking, with room to spare, must not end up in another scene.
                if (PassesAGate(Here(), Here() + heading * 6)) continue;  // the next detour
                me->HoldKey(key, 1);
                continue;
            }
            me->player.TapOn(spot);
            game.RunUntil([&] { return !Me().IsAutoMove(); }, 8);
        }
        return false;
    }

    /// Taps the station to step up to it.
    void Approach(Vec3 station) {
        WalkTo(station, 5);
        me->player.TapOn(station + Vec3{0, 0.5f, 0});
        game.Run(0.5);
        game.RunUntil([&] { return !Me().IsAutoMove(); }, 5);
        me->Settle();
    }

    /// Taps the thing until its menu offers that action.
    bool MenuAt(Vec3 at, std::string_view action) {
        for (int tries = 0; tries < 4; ++tries) {
            WalkTo(at, 4);
            me->player.TapOn(at + Vec3{0, 0.4f, 0});
            if (game.RunUntil([&] { return me->Sees(action); }, 4)) return true;
        }
        return false;
    }

    /// After a change of scene or of day.
    void Settle() {
        game.WaitUntilReady();
        me.emplace(game, *host);
        game.Run(2);
    }
    int Day() {
        return (*host)([] { return SaveData::Get()->day; });
    }
    static int Lying(std::string_view item) {
        int count = 0;
        for (const Item* pile : Item::GetAllOf(ItemData::Get(item))) count += pile->quantity;
        return count;
    }

    /// Opens the chest there and takes these stacks out of it.
    void Fetch(Vec3 chest, const std::vector<std::string>& items) {
        ASSERT_TRUE(MenuAt(chest, "Chest/Slot1")) << "the chest did not open";
        for (const std::string& item : items) {
            for (int slot = 1; slot <= 8; ++slot) {
                const std::string there = engine::Format("Chest/Slot{}", slot);
                if (!me->Shown(there).ends_with(" " + item)) continue;
                me->Touch(there);
                me->Touch(FreePocket());
            }
        }
        me->Touch("Chest/Close");
    }

    /// In the pockets, or else in the bag.
    std::string FreePocket() {
        const auto pockets = Me().GetInventoryData();
        for (int slot = 0; slot < pockets->size; ++slot) {
            if (!pockets->items.Find(slot)) return engine::Format("Inventory/Slot{}", slot + 1);
        }
        if (const auto bag = Me().Inventory().BagData()) {
            for (int slot = 0; slot < bag->size; ++slot) {
                if (!bag->items.Find(slot)) return engine::Format("Bag/Slot{}", slot + 1);
            }
        }
        throw std::runtime_error("the pockets are full");
    }

    /// Moves these stacks out of the bag into free pockets.
    void Unpack(const std::vector<std::string>& items) {
        const auto in_bag = [&](const std::string& item) {
            return (*host)([&] {
                const auto bag = Me().Inventory().BagData();
                return bag ? bag->CountItem(item) : 0;
            });
        };
        for (const std::string& item : items) {
            while (in_bag(item) > 0) {
                const std::string pocket = FreePocket();
                ASSERT_TRUE(pocket.starts_with("Inventory/"))
                    << "no pocket is free for " << item << "; they hold " << Holdings();
                const int left = in_bag(item);
                const int slot =
                    (*host)([&] { return Me().Inventory().BagData()->GetFirstItemSlot(item); });
                me->Touch(engine::Format("Bag/Slot{}", slot + 1));
                me->Touch(pocket);
                ASSERT_LT(in_bag(item), left) << item << " stays in the bag";
            }
        }
    }

    /// Taps a creature that may wander off until its menu offers that action.
    bool MenuOf(engine::Ref<engine::SceneObject> creature, std::string_view action) {
        for (int tries = 0; tries < 6; ++tries) {
            const auto at = (*host)([&] { return creature ? creature->Position() : Vec3{}; });
            WalkTo(at, 5);
            me->player.TapOn(at + Vec3{0, 0.6f, 0});
            if (game.RunUntil([&] { return me->Sees(action); }, 4)) return true;
        }
        return false;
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

    bool IsUnreachable(Vec3 place) const {
        return std::ranges::any_of(unreachable,
                                   [&](Vec3 given_up) { return Distance(place, given_up) < 1; });
    }

    /// Picks up whatever lies within reach of the place, as the player would after a felling, or
    /// only the items of that id.
    void GatherAround(Vec3 place, float radius = 4, std::string_view only = {}) {
        for (int tries = 0; tries < 30; ++tries) {
            host->Use();
            const Item* item = engine::Live<Item>().Nearest(place, radius, [&](const Item& other) {
                return !other.IsGone() && !IsUnreachable(other.Position()) &&
                       (only.empty() || other.data->id == only);
            });
            if (!item) return;
            const Vec3 at = item->Position() + Vec3{0, 0.1f, 0};
            // What the pockets have no room for is left, as the game's warning says.
            if (!Me().Inventory().CanTakeItem(item->data, item->quantity)) {
                unreachable.push_back(at);
                continue;
            }
            if (!TryWalkTo(at, 4, 30)) {
                unreachable.push_back(at);
                continue;
            }
            me->player.TapOn(at);
            game.Run(2.5);
        }
        FAIL() << "things that lie about cannot be picked up; the pockets hold " << Holdings();
    }

    /// What the pockets hold, for a message.
    std::string Holdings() {
        return (*host)([&] {
            std::string held;
            for (const auto& [slot, stack] : Me().GetInventoryData()->items) {
                held += engine::Format("{} {}, ", stack->quantity, stack->item_id);
            }
            return held;
        });
    }

    /// Opens the craft bar, the recipe, and taps Craft.
    void StartCrafting(std::string_view id) {
        if (!me->Sees("CraftBar")) me->Touch("CraftButton");
        me->OpenRecipe(id);
        me->Touch("Recipe/Craft");
    }

    void Craft(std::string_view id, std::optional<Vec3> station = {}) {
        if (station) Approach(*station);
        const int before = Count(id);
        StartCrafting(id);
        const bool made = game.RunUntil([&] { return Count(id) > before; }, 10);
        ASSERT_TRUE(made) << id << " was not made; the pockets hold " << Holdings();
        if (me->Sees("CraftBar")) me->Touch("CraftButton");
    }

    /// A free spot where nobody stands, with room for a building.
    Vec3 RoomAt(Vec3 near) {
        return (*host)([&] {
            for (float turn = 0;; turn += 1) {
                const Vec3 spot = test::FindFreeSpot(near + engine::Quat::Yaw(turn * 137.5f) *
                                                                Vec3{0, 0, std::sqrt(turn)});
                if (!PlayerCharacter::GetAll().Nearest(spot, 2.5f)) return spot;
            }
        });
    }

    /// Crafts the construction and taps the free spot nearest to the place to put it there. One
    /// that needs a station is begun beside it.
    Vec3 Build(std::string_view id, Vec3 near, std::optional<Vec3> station = {}) {
        const ConstructionData* data = ConstructionData::Get(id);
        const auto count = [&] {
            return (*host)([&] {
                return std::ranges::count_if(Construction::GetAllOf(data),
                                             [](const Construction* it) { return it->IsBuilt(); });
            });
        };
        const auto before = count();
        // A spot that the preview shows to be taken is given up for another.
        for (int tries = 0; tries < 3; ++tries) {
            const Vec3 spot =
                RoomAt(near + engine::Quat::Yaw(tries * 120.f) * Vec3{0, 0, tries * 3.f});
            station ? Approach(*station) : WalkTo(spot, 4);
            StartCrafting(id);
            me->player.TapOn(spot);
            const bool built = game.RunUntil([&] { return count() > before; }, 10);
            if (me->Sees("CraftBar")) me->Touch("CraftButton");
            if (built) return spot;
            if (me->Sees("Cancel")) me->Touch("Cancel");
        }
        ADD_FAILURE() << id << " was not built; the pockets hold " << Holdings();
        return near;
    }

    /// Opens the chest there and moves these stacks into it.
    void Stash(Vec3 chest, const std::vector<std::string>& items) {
        ASSERT_TRUE(MenuAt(chest, "Chest/Slot1")) << "the chest did not open";
        for (const std::string& item : items) {
            for (int slot = 1; slot <= 15 && Count(item) > 0; ++slot) {
                const std::string there = engine::Format("Chest/Slot{}", slot);
                const std::string shown = me->Shown(there);
                if (!shown.empty() && !shown.ends_with(" " + item)) continue;
                me->Touch(Pocket(item));
                me->Touch(there);
            }
        }
        me->Touch("Chest/Close");
    }

    /// What the player has no more use for, by each item's own menu.
    void Drop(const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            for (int tries = 0; tries < 3 && Count(item) > 0; ++tries) {
                me->LongPress(Pocket(item));
                me->Touch("Drop");
            }
            ASSERT_EQ(Count(item), 0) << item << " was not dropped";
        }
    }

    /// By the item's own menu.
    void Eat(std::string_view id) {
        const int before = Count(id);
        me->LongPress(Pocket(id));
        me->Touch("Eat");
        game.Run(2);
        EXPECT_LT(Count(id), before) << id << " was not eaten";
    }

    /// By the item's own menu.
    void Equip(std::string_view id) {
        me->LongPress(Pocket(id));
        me->Touch("Equip");
        EXPECT_TRUE(Me().EquipData()->HasItem(std::string(id))) << id << " was not put on";
    }

    /// Unless it is in hand already.
    void Hold(std::string_view id) {
        if (!Me().EquipData()->HasItem(std::string(id))) Equip(id);
    }

    /// Does it until the pockets hold that many of the item.
    void GatherUntil(std::string_view item, int count, const std::function<void()>& act) {
        for (int tries = 0; tries < 40 && Count(item) < count; ++tries) {
            ASSERT_NO_FATAL_FAILURE(act());
            ASSERT_FALSE(Me().IsDead()) << "killed while gathering " << item;
        }
        ASSERT_GE(Count(item), count)
            << "could not gather " << item << "; the pockets hold " << Holdings();
    }

    /// Finds the nearest one of the group that stands, and hits it until it falls.
    Vec3 Fell(std::string_view group) {
        const auto* kind = &engine::Load<GroupData>(engine::Format("data/groups/{}", group));
        return FellNearest(group, [&](const Selectable& it) { return it.HasGroup(kind); });
    }

    /// The same for what goes by that name, such as "TallGrass", which a tap picks.
    Vec3 Pick(std::string_view name) {
        // Those of the camp are named by hand, and the scattered ones after their templates.
        const auto plain = [](std::string_view text) {
            std::string out;
            for (const char c : text.substr(0, text.find('#'))) {
                if (c != '_') out += static_cast<char>(std::tolower(c));
            }
            return out;
        };
        return FellNearest(name, [&](const Selectable& it) {
            return plain(it.Object().name) == plain(name) && it.GetDestructible();
        });
    }

    template <class Filter>
    Vec3 FellNearest(std::string_view what, Filter accept) {
        host->Use();
        // What lies far off is not spawned yet, but the player may well have seen it on the way.
        Selectable* target = Selectable::GetAll().Nearest(home, 200, [&](const Selectable& it) {
            return it.Object().IsActiveSelf() && accept(it) &&
                   !PassesAGate(Here(), it.Position()) && !IsUnreachable(it.Position()) &&
                   !IsNearWolves(it.Position());
        });
        if (!target) throw std::runtime_error(engine::Format("no {} is in sight", what));
        const engine::Ref<engine::SceneObject> object(target->Object());
        const auto stands = [&] { return (*host)([&] { return object && object->IsActive(); }); };
        const Vec3 at = target->Position();
        if (!TryWalkTo(at, 5, 30) || !game.RunUntil(stands, 5)) {
            unreachable.push_back(at);
            return at;
        }
        for (int taps = 0; taps < 20 && stands(); ++taps) {
            me->player.TapOn(at + Vec3{0, 0.6f, 0});
            game.RunUntil([&] { return !stands(); }, 6);
        }
        if (stands()) {  // something in the way takes the taps: try another
            unreachable.push_back(at);
            return at;
        }
        GatherAround(at);
        return at;
    }

    /// Puts the item down by its Place action, and gives the spot.
    Vec3 Place(std::string_view item, Vec3 near) {
        const Vec3 spot = RoomAt(near);
        WalkTo(spot, 4);
        me->LongPress(Pocket(item));
        me->Touch("Place");
        me->player.TapOn(spot);
        game.Run(4);
        EXPECT_TRUE((*host)([&] { return Construction::GetNearest(spot, 1.5f); }))
            << item << " was not placed";
        return spot;
    }

    /// Chases the nearest live creature of that kind with what is in hand, and takes its loot.
    void Hunt(std::string_view kind) {
        host->Use();
        const CharacterData* data = CharacterData::Get(kind);
        // Not one by the gate, which a chase would run through.
        const auto far_from_gates = [](Vec3 place) {
            return !engine::Live<ExitZone>().Nearest(place, 15);
        };
        Character* prey = Character::GetAll().Nearest(Here(), 150, [&](const Character& it) {
            return it.data == data && !it.IsDead() && far_from_gates(it.Position());
        });
        if (!prey) throw std::runtime_error(engine::Format("no {} is about", kind));
        const engine::Ref<Character> target(*prey);
        const auto lives = [&] { return (*host)([&] { return target && !target->IsDead(); }); };
        Vec3 last_seen = prey->Position();
        const auto where = [&] {
            return (*host)([&] { return target ? last_seen = target->Position() : last_seen; });
        };
        for (int tries = 0; tries < 40 && lives(); ++tries) {
            WalkTo(where(), 6);
            if (!lives()) break;
            me->player.TapOn(where() + Vec3{0, 0.4f, 0});
            game.RunUntil([&] { return !lives(); }, 3);
        }
        ASSERT_FALSE(lives()) << "the " << kind << " got away";

        game.Run(2);
        GatherAround(where());
    }

    static std::string SceneOf(test::Device& device) {
        return device([] { return std::string(engine::Scene::Current().Name()); });
    }
    int Gold() { return Me().GetSData()->gold; }
    /// Where the scene's object of that name stands, as the player sees it.
    Vec3 Where(std::string_view name) {
        return (*host)([&] { return engine::Scene::Current().FindObject(name)->Position(); });
    }
    /// The shop's slot that offers the item.
    std::string Ware(std::string_view item, std::string_view list = "Wares") {
        return (*host)([&] {
            for (const ShopSlot* slot : ShopPanel::Get()->Object().FindAllInChildren<ShopSlot>()) {
                const ItemData* shown = slot->GetItem();
                const engine::SceneObject* rows = slot->Object().Parent();
                if (shown && shown->id == item && rows && rows->Parent() &&
                    rows->Parent()->name == list && slot->Object().IsActive()) {
                    return std::string(list) + "/" + slot->Object().name;
                }
            }
            throw std::runtime_error(engine::Format("the shop sells no {}", item));
        });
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
        const auto bag = Me().Inventory().BagData();
        if (me->player.Count(item) > 0 &&
            Me().GetInventoryData()->GetFirstItemSlot(std::string(item)) < 0 && bag &&
            bag->GetFirstItemSlot(std::string(item)) >= 0) {
            return engine::Format("Bag/Slot{}", bag->GetFirstItemSlot(std::string(item)) + 1);
        }
        return engine::Format("Inventory/Slot{}", me->player.SlotOf(item).slot + 1);
    }

    test::Game game{test::kBadLink};
    test::Device* host = nullptr;
    test::Device* friend_ = nullptr;
    Vec3 fire, chest, bench, bed;
    /// Where the player looks for things, so as not to stray far from the camp.
    Vec3 home;
    /// Places that the player gave up walking to.
    std::vector<Vec3> unreachable;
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
        EXPECT_EQ((*host)([] { return SaveData::Get()->scene; }), "Wilds");

        for (const char* id : {"stick", "stick", "stick", "stick", "flint", "flint", "flint"}) {
            ASSERT_NO_FATAL_FAILURE(PickUp(id));
        }
        EXPECT_EQ(Count("stick"), 4);
        EXPECT_EQ(Count("flint"), 3);

        host->Use();
        const Selectable* bush = Selectable::GetAll().Nearest(Here(), 40, [](const Selectable& it) {
            const auto* fruit = it.Find<ItemProvider>();
            return fruit && fruit->HasItem() && fruit->items.front() == ItemData::Get("berries");
        });
        ASSERT_TRUE(bush);
        TapThing(bush->Position() + Vec3{0, 0.5f, 0});
        EXPECT_GE(Count("berries"), 1);

        host->Use();
        const test::Shore shore = test::FindShore();
        WalkTo(shore.position - shore.offshore * 1.5f, 2);
        const float thirst = Thirst();
        me->player.TapOn(shore.position + shore.offshore * 2);
        game.Run(1);
        me->Touch("Drink");
        game.Run(3);
        EXPECT_LT(thirst, 99);
        EXPECT_GT(Thirst(), 99.5f);

        // The friend saves too, and learns what that does on someone else's world.
        test::HudUser mate(game, *friend_);
        mate.Touch("PauseButton");
        mate.Touch("Pause/Save");
        EXPECT_TRUE(game.RunUntil(
            [&] { return mate.Sees("Your character is saved\nin your own world."); }, 10));
        EXPECT_THAT(test::LayoutFaults(), testing::IsEmpty());
        mate.Touch("Pause/Resume");
        host->Use();
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("2: tools, wood and stone, a fire before night, and a meal");
        ASSERT_NO_FATAL_FAILURE(Craft("axe"));
        ASSERT_NO_FATAL_FAILURE(Craft("pickaxe"));
        EXPECT_EQ(Count("stick") + Count("flint"), 0);
        Equip("axe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("wood", 8, [&] { Fell("tree"); }));
        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stone", 6, [&] { Fell("rock"); }));
        fire = Build("campfire", Vec3{});
        EXPECT_FALSE((*host)([] { return TheGame::Get()->IsNight(); }));

        ASSERT_NO_FATAL_FAILURE(Hunt("rabbit"));
        ASSERT_GE(Count("meat"), 1);
        WalkTo(fire, 3);
        me->Touch(Pocket("meat"));
        me->player.TapOn(fire + Vec3{0, 0.3f, 0});
        ASSERT_TRUE(game.RunUntil([&] { return Count("meat_cooked") > 0; }, 8));
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("3: a homestead, weapons, a bag, warm clothes and a trap");
        Eat("meat_cooked");
        Eat("berries");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("fiber", 33, [&] { Pick("TallGrass"); }));
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stick", 11, [&] { Pick("Bush"); }));
        Equip("axe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("wood", 16, [&] { Fell("tree"); }));
        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("flint", 2, [&] { Fell("rock"); }));
        for (int rope = 0; rope < 9; ++rope) ASSERT_NO_FATAL_FAILURE(Craft("rope"));

        bench = Build("workbench", RoomAt(fire + Vec3{4, 0, 0}));
        const auto by_bench = [&](Vec3 offset) { return bench + offset; };
        for (int planks = 0; planks < 6; ++planks) ASSERT_NO_FATAL_FAILURE(Craft("plank", bench));
        chest = Build("chest", by_bench({2.5f, 0, 0}), bench);
        ASSERT_NO_FATAL_FAILURE(Stash(chest, {"seed_wheat", "seed_carrot", "carrot", "acorn",
                                              "mushroom", "berries", "stone"}));
        bed = Build("bed", by_bench({0, 0, 2.5f}), bench);
        Build("wall", by_bench({-3, 0, 3}));
        Build("wall", by_bench({-3, 0, 5}));
        Build("door", by_bench({-6, 0, 0}), bench);

        ASSERT_NO_FATAL_FAILURE(Craft("spear"));
        Equip("spear");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("hide", 5, [&] { Hunt("deer"); }));
        ASSERT_NO_FATAL_FAILURE(Hunt("hen"));
        ASSERT_NO_FATAL_FAILURE(Stash(chest, {"wood", "fiber", "plank"}));
        ASSERT_NO_FATAL_FAILURE(Craft("bow", bench));
        ASSERT_NO_FATAL_FAILURE(Craft("arrow"));
        EXPECT_EQ(Count("arrow"), 5);
        ASSERT_NO_FATAL_FAILURE(Craft("backpack"));
        Equip("backpack");
        ASSERT_NO_FATAL_FAILURE(Craft("fur_hat", bench));
        Equip("fur_hat");

        ASSERT_NO_FATAL_FAILURE(Craft("trap"));
        const Vec3 trap = Place("trap", bench + Vec3{8, 0, -4});
        WalkTo(trap, 3);
        me->player.TapOn(trap + Vec3{0, 0.2f, 0});
        game.Run(1);
        if (me->Sees("Set")) me->Touch("Set");
        game.Run(2);
        EXPECT_TRUE((*host)(
            [&] { return Construction::GetNearest(trap, 1.5f)->Find<Trap>()->IsActive(); }));
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("4: a night's sleep, a crop, a dig, fish and iron");
        ASSERT_TRUE(MenuAt(bed, "Sleep till morning"));
        me->Touch("Sleep till morning");
        ASSERT_TRUE(game.RunUntil([&] { return Day() == 2; }, 20));
        Settle();
        EXPECT_FALSE(Me().IsDead()) << "the first night is survived";

        ASSERT_NO_FATAL_FAILURE(GatherUntil("fiber", 15, [&] { Pick("TallGrass"); }));
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stick", 7, [&] { Pick("Bush"); }));
        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("flint", 1, [&] { Fell("rock"); }));
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stone", 2, [&] { Fell("rock"); }));
        for (int rope = 0; rope < 5; ++rope) ASSERT_NO_FATAL_FAILURE(Craft("rope"));
        ASSERT_NO_FATAL_FAILURE(Fetch(chest, {"seed_carrot", "plank", "wood"}));
        ASSERT_GE(Count("seed_carrot"), 1);

        ASSERT_NO_FATAL_FAILURE(Craft("hoe"));
        Equip("hoe");
        const Vec3 plot = RoomAt(bench + Vec3{0, 0, -5});
        TapThing(plot, 3);
        ASSERT_TRUE((*host)([&] { return Soil::GetAll().Nearest(plot, 1.5f); })) << "not hoed";
        me->LongPress(Pocket("seed_carrot"));
        me->Touch("Sow");
        TapThing(plot, 3);
        // Each stage of growth is another object in the same place.
        const auto crop = [&](auto ask) {
            return (*host)([&] {
                const Plant* plant = Plant::GetAll().Nearest(plot, 1.5f);
                return plant && ask(*plant);
            });
        };
        ASSERT_TRUE(crop([](const Plant&) { return true; })) << "nothing was sown";
        const Vec3 leaves =
            (*host)([&] { return Plant::GetAll().Nearest(plot, 1.5f)->Position(); }) +
            Vec3{0, 0.4f, 0};
        if (Count("plank") < 2) {
            ASSERT_NO_FATAL_FAILURE(Craft("plank", bench));
        }
        ASSERT_NO_FATAL_FAILURE(Craft("watering_can", bench));
        Equip("watering_can");
        const auto water = [&] {
            TapThing(leaves, 3);
            EXPECT_TRUE(crop(std::mem_fn(&Plant::HasWater))) << "not watered";
        };
        water();

        // While it grows: a rod, a cast without bait, a dig, and a cast with it.
        ASSERT_NO_FATAL_FAILURE(Craft("fishing_rod"));
        ASSERT_NO_FATAL_FAILURE(Craft("shovel"));
        Equip("fishing_rod");
        host->Use();
        const Selectable* shoal =
            Selectable::GetAll().Nearest(Here(), 200, [](const Selectable& it) {
                return it.Find<ItemProvider>() &&
                       it.Find<ItemProvider>()->items.front() == ItemData::Get("fish");
            });
        ASSERT_TRUE(shoal) << "no fish are to be seen";
        const Vec3 fishing = shoal->Position();
        ASSERT_TRUE(MenuAt(fishing, "Fish (bring a worm)"));
        me->Touch("Fish (bring a worm)");
        EXPECT_TRUE(me->Sees("Nothing bites without bait: Worm"));
        game.Run(6);
        EXPECT_EQ(Count("fish"), 0);

        // Room in the pockets for what the ground gives up.
        ASSERT_NO_FATAL_FAILURE(Drop({"stone", "flint", "feather", "seed_wheat"}));
        Equip("shovel");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("worm", 1, [&] { Pick("DigSpot"); }));
        Equip("fishing_rod");
        ASSERT_TRUE(MenuAt(fishing, "Fish (bring a worm)"));
        me->Touch("Fish (bring a worm)");
        EXPECT_TRUE(game.RunUntil([&] { return Count("fish") > 0; }, 10)) << "nothing bit";

        if (Count("treasure") > 0) {
            me->LongPress(Pocket("treasure"));
            me->Touch("Open");
            game.Run(2);
            EXPECT_EQ(Count("treasure"), 0);
            ASSERT_GT(Count("coin"), 0);
            const int purse = Gold();
            me->Touch(Pocket("coin"));  // a tap puts coins into the purse
            game.Run(1);
            EXPECT_GT(Gold(), purse);
        }
        ASSERT_NO_FATAL_FAILURE(Drop({"worm", "bone", "gem_shard", "shovel"}));

        Equip("watering_can");
        ASSERT_TRUE(game.RunUntil(
            [&] { return crop([](const Plant& it) { return it.growth_stage == 1; }); }, 400));
        water();
        ASSERT_TRUE(game.RunUntil([&] { return crop(std::mem_fn(&Plant::HasFruit)); }, 600));
        TapThing(leaves, 3);
        GatherAround(plot);
        EXPECT_GE(Count("carrot"), 1) << "the pockets hold " << Holdings();

        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(Drop({"hoe", "fiber"}));
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stone", 10, [&] { Fell("rock"); }));
        Equip("axe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("wood", 2, [&] { Fell("tree"); }));
        const Vec3 furnace = Build("furnace", bench + Vec3{3, 0, -3}, bench);
        ASSERT_NO_FATAL_FAILURE(Drop({"stone"}));  // room for what an ore rock gives
        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("iron_ore", 4, [&] { Pick("OreRock"); }));
        // Two ores make a bar: two bars for a pot, and any more to sell.
        Approach(furnace);
        int bars = 0;
        for (; bars < 3 && Count("iron_ore") >= 2; ++bars) {
            const int ore = Count("iron_ore");
            me->Touch(Pocket("iron_ore"));
            me->player.TapOn(furnace + Vec3{0, 0.5f, 0});
            game.Run(3);
            ASSERT_EQ(Count("iron_ore"), ore - 2) << "the furnace took no ore";
        }
        ASSERT_TRUE(
            game.RunUntil([&] { return (*host)([] { return Lying("iron_bar"); }) >= bars; }, 120))
            << "no iron came out";
        ASSERT_NO_FATAL_FAILURE(Drop({"stone", "iron_ore"}));  // room for the bars
        GatherAround(furnace, 4, "iron_bar");
        ASSERT_EQ(Count("iron_bar"), bars);
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("4b: a pot, and a stew in it");
        // The pockets are full by now: what is not needed for a while goes into the chest.
        ASSERT_NO_FATAL_FAILURE(Stash(chest, {"bow", "arrow", "fish", "flint", "charcoal"}));
        EXPECT_EQ(Count("bow") + Count("fish") + Count("flint"), 0) << "the chest is full";
        ASSERT_NO_FATAL_FAILURE(GatherUntil("stick", 3, [&] { Pick("Bush"); }));
        Equip("axe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("wood", 1, [&] { Fell("tree"); }));
        ASSERT_NO_FATAL_FAILURE(Craft("bowl"));
        const Vec3 pot = Build("cooking_pot", bench + Vec3{-3, 0, -3}, bench);

        host->Use();
        const test::Shore shore = test::FindShore();
        WalkTo(shore.position - shore.offshore * 1.5f, 2);
        me->Touch(Pocket("bowl"));
        me->player.TapOn(shore.position + shore.offshore * 2);
        ASSERT_TRUE(game.RunUntil([&] { return Count("bowl_water") > 0; }, 6))
            << "the bowl was not filled";

        ASSERT_TRUE(MenuAt(pot, "Pot/Slot1")) << "the pot did not open";
        int slot = 0;
        for (const char* part : {"meat", "carrot", "bowl_water"}) {
            me->Touch(Pocket(part));
            me->Touch(engine::Format("Pot/Slot{}", ++slot));
        }
        game.Run(1);
        me->Touch("Mix");
        game.Run(1);
        EXPECT_EQ(me->Shown("Pot/Result"), "1 stew");
        me->Touch("Pot/Result");
        me->Touch("Pot/Result");
        game.Run(1);
        ASSERT_EQ(Count("stew"), 1) << "the pockets hold " << Holdings();
        if (me->Sees("Pot/Close")) me->Touch("Pot/Close");
        const int bowls = Count("bowl");
        Eat("stew");
        EXPECT_EQ(Count("bowl"), bowls + 1) << "the bowl is left over";
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("4c: shards from a crystal rock, fused into a gem");
        Equip("pickaxe");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("gem_shard", 3, [&] { Pick("CrystalRock"); }));
        // The panel wants one shard in each slot, so the stack is split up first.
        const auto biggest_pile = [&] {
            return (*host)([&] {
                int most = 0;
                for (const auto& [slot, stack] : Me().GetInventoryData()->items) {
                    if (stack->item_id == "gem_shard") most = std::max(most, stack->quantity);
                }
                return most;
            });
        };
        for (int splits = 0; splits < 6 && biggest_pile() > 1; ++splits) {
            me->LongPress(Pocket("gem_shard"));
            me->Touch("Split");
        }
        ASSERT_EQ(biggest_pile(), 1) << "the pockets hold " << Holdings();
        const int shards = Count("gem_shard");
        me->LongPress(Pocket("gem_shard"));
        me->Touch("Fuse");
        for (int slot = 1; slot <= 3; ++slot) {
            me->Touch(Pocket("gem_shard"));
            me->Touch(engine::Format("Synthesis/Slot{}", slot));
        }
        EXPECT_EQ(Count("gem_shard"), shards - 3);
        me->Touch("Synthesis/Fuse");
        EXPECT_TRUE(me->Sees("A gem!"));
        const GroupData& gems = engine::Load<GroupData>("data/groups/gem");
        const auto gems_held = [&] {
            return (*host)([&] { return Me().GetInventoryData()->CountItemInGroup(&gems); });
        };
        EXPECT_EQ(gems_held(), 0);
        me->Touch("Synthesis/Slot1");
        me->Touch(FreePocket());
        EXPECT_EQ(gems_held(), 1) << "the gem is not in the pockets";
        EXPECT_EQ(me->Shown("Synthesis/Slot2"), "") << "the shards were not used up";
        me->Touch("Synthesis/Close");
        EXPECT_FALSE(me->Sees("Synthesis/Slot1"));
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("5a: a wolf, and a run from it");
        host->Use();
        Character* nearest = Character::GetAll().Nearest(
            Here(), 200, [](const Character& it) { return it.data->id == "wolf" && !it.IsDead(); });
        ASSERT_TRUE(nearest) << "no wolf is about";
        const engine::Ref<Character> wolf(*nearest);
        const auto wolf_at = [&] { return (*host)([&] { return wolf->Position(); }); };
        const auto mood = [&] {
            return (*host)([&] { return wolf->Object().Find<AnimalWild>()->GetState(); });
        };
        const auto health = [&] {
            return Me().Attributes().GetAttributeValue(AttributeType::Health);
        };
        const Vec3 den = wolf_at();
        const float unhurt = health();
        // Near enough to be seen, the player stands and watches what the wolf does.
        WalkTo(den, 6);
        EXPECT_TRUE(game.RunUntil([&] { return mood() == AnimalState::Attack; }, 10))
            << "the wolf takes no notice of the player";
        // A bite takes a good deal more than the slow wear of hunger and cold.
        EXPECT_TRUE(game.RunUntil([&] { return health() < unhurt - 5; }, 10))
            << "the wolf does not bite";
        // Then turns and runs, by the keys, straight away from it.
        const auto apart = [&] { return Distance(wolf_at().WithY(0), Here().WithY(0)); };
        for (int dashes = 0; dashes < 8 && (apart() < 12 || mood() != AnimalState::Wander);
             ++dashes) {
            me->HoldKey(KeyToward((Here() - wolf_at()).WithY(0).Normalized()).first, 1.5);
        }
        EXPECT_EQ(mood(), AnimalState::Wander) << "the wolf does not give up";
        EXPECT_GT(apart(), 8) << "the wolf keeps up";
        const float escaped = health();
        game.Run(3);
        ASSERT_FALSE(Me().IsDead());
        EXPECT_GE(health(), escaped - 1) << "the wolf still bites";
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("5: a dog, a boar and a horse");
        // The run from the wolf may end far off: the dog is looked for back at the camp.
        ASSERT_NO_FATAL_FAILURE(WalkTo(bench, 5));
        host->Use();
        const Character* dog = Character::GetAll().Nearest(
            Here(), 150, [](const Character& it) { return it.data->id == "dog"; });
        ASSERT_TRUE(dog) << "the camp has no dog";
        const engine::Ref<Pet> pet(*dog->Object().FindInChildren<Pet>());
        ASSERT_TRUE(MenuOf(engine::Ref<engine::SceneObject>(pet->Object()), "Tame"))
            << "the dog offers no Tame";
        me->Touch("Tame");
        game.Run(2);
        EXPECT_TRUE((*host)([&] { return pet && pet->GetMaster() == &Me(); }));

        Equip("spear");
        ASSERT_NO_FATAL_FAILURE(Hunt("boar"));
        ASSERT_NO_FATAL_FAILURE(Drop({"bone"}));
        EXPECT_GE(Count("meat"), 3);

        host->Use();
        const engine::Ref<Character> horse(Character::GetAll().Nearest(
            Here(), 150, [](const Character& it) { return it.data->id == "horse"; }));
        ASSERT_TRUE(horse) << "no horse is about";
        ASSERT_TRUE(MenuOf(engine::Ref<engine::SceneObject>(horse->Object()), "Ride"))
            << "the horse offers no Ride";
        me->Touch("Ride");
        game.Run(2);
        ASSERT_TRUE(Me().IsRiding()) << "the horse was not ridden";
        const auto horse_at = [&] { return (*host)([&] { return horse->Position(); }); };
        // Three seconds of W, in the game's own time, ridden and then walked the same way, which
        // is away from the lake: the horse would swim in it, and so would the player.
        const Vec3 dry_land = (*host)([&] {
            const test::Shore shore = test::FindShore();
            return (Here() - shore.position).WithY(0).Normalized();
        });
        const auto ground_covered = [&](auto position) {
            Face(dry_land);
            const Vec3 from = position();
            me->KeyDown(engine::Key::W);
            game.Run(3);
            me->KeyUp(engine::Key::W);
            return Distance(position().WithY(0), from.WithY(0));
        };
        const float ridden = ground_covered(horse_at);
        EXPECT_GT(ridden, 2) << "the horse does not go";
        EXPECT_LT(Distance(Here().WithY(0), horse_at().WithY(0)), 1) << "the rider is left behind";
        EXPECT_TRUE(me->player.CopyOn(*friend_).IsRiding());
        ASSERT_TRUE(MenuOf(engine::Ref<engine::SceneObject>(horse->Object()), "Get off"));
        me->Touch("Get off");
        game.Run(2);
        EXPECT_FALSE(Me().IsRiding());
        const float walked = ground_covered([&] { return Here(); });
        EXPECT_GT(ridden, walked * 1.2f) << "riding is no faster than walking";
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("5b: hens and a cow, fed at a trough, for eggs and milk");
        host->Use();
        // Those that found nothing to eat on their own so far.
        const auto unfed = [](const Character& it) {
            return !it.IsDead() && !it.Object().Find<AnimalLivestock>()->HasProduct();
        };
        // A hen and a cow that keep near each other, so that one trough feeds both.
        Character* the_cow = nullptr;
        Character* the_hen = nullptr;
        float best = 1e9f;
        for (Character& cow : Character::GetAll()) {
            if (cow.data->id != "cow" || !unfed(cow)) continue;
            Character* hen = Character::GetAll().Nearest(
                cow.Position(), 30,
                [&](const Character& it) { return it.data->id == "hen" && unfed(it); });
            const float apart = hen ? Distance(cow.Position(), hen->Position()) : 1e9f;
            const float cost = apart * 4 + Distance(cow.Position(), Here());
            if (hen && cost < best && !IsNearWolves(cow.Position())) {
                best = cost;
                the_cow = &cow;
                the_hen = hen;
            }
        }
        ASSERT_TRUE(the_cow && the_hen) << "no hen and cow are about";
        const engine::Ref<Character> cow(*the_cow);
        const engine::Ref<Character> hen(*the_hen);
        const auto where = [&](const engine::Ref<Character>& it) {
            return (*host)([&] { return it->Position(); });
        };
        const auto has_product = [&](const engine::Ref<Character>& it) {
            return (*host)([&] { return it->Object().Find<AnimalLivestock>()->HasProduct(); });
        };

        // Room in the pockets for what they give.
        ASSERT_NO_FATAL_FAILURE(Drop({"stone", "flint", "acorn"}));
        ASSERT_NO_FATAL_FAILURE(GatherUntil("fiber", 10, [&] { Pick("TallGrass"); }));
        if (Count("plank") < 2) {
            Hold("axe");
            ASSERT_NO_FATAL_FAILURE(GatherUntil("wood", 2, [&] { Fell("tree"); }));
            for (int planks = Count("plank"); planks < 2; ++planks) {
                ASSERT_NO_FATAL_FAILURE(Craft("plank", bench));
            }
        }
        // Where both of them come by while they wander.
        const Vec3 between = (where(cow) + where(hen)) * 0.5f;
        const Vec3 trough = Build("trough", between);
        const auto fodder = [&] {
            return (*host)([&] {
                const Construction* it = Construction::GetNearest(trough, 1.5f);
                return it ? it->Find<ItemStack>()->GetItemCount() : -1;
            });
        };
        ASSERT_EQ(fodder(), 0);
        WalkTo(trough, 3);
        me->Touch(Pocket("fiber"));
        me->player.TapOn(trough + Vec3{0, 0.4f, 0});
        ASSERT_TRUE(game.RunUntil([&] { return fodder() > 0; }, 5)) << "the trough was not filled";
        const int filled = fodder();
        EXPECT_TRUE(game.RunUntil([&] { return has_product(cow) && has_product(hen); }, 240))
            << "they did not eat, or give nothing for it";
        EXPECT_LT(fodder(), filled) << "nothing was eaten from the trough";

        // A tap with no weapon in hand takes her egg, and a bowl milks the cow.
        Hold("axe");
        for (int tries = 0; tries < 6 && Count("egg") == 0; ++tries) {
            WalkTo(where(hen), 3);
            me->player.TapOn(where(hen) + Vec3{0, 0.4f, 0});
            game.RunUntil([&] { return Count("egg") > 0; }, 4);
        }
        EXPECT_EQ(Count("egg"), 1) << "no egg";
        ASSERT_GE(Count("bowl"), 1);
        for (int tries = 0; tries < 6 && Count("bowl_milk") == 0; ++tries) {
            WalkTo(where(cow), 3);
            me->Touch(Pocket("bowl"));
            me->player.TapOn(where(cow) + Vec3{0, 0.8f, 0});
            game.RunUntil([&] { return Count("bowl_milk") > 0; }, 4);
        }
        EXPECT_EQ(Count("bowl_milk"), 1) << "no milk";
        me->LongPress(Pocket("bowl_milk"));
        me->Touch("Drink");
        game.Run(2);
        EXPECT_EQ(Count("bowl_milk"), 0) << "the milk was not drunk";
        ASSERT_NO_FATAL_FAILURE(Drop({"wood"}));  // room for the way on
        test::ExpectPeersAgree(game);
    }
    {
        SCOPED_TRACE("6: the village: a quest, trade, seeds and a scroll");
        ASSERT_NO_FATAL_FAILURE(GatherUntil("thistle", 5, [&] { Pick("Thistle"); }));
        host->Use();
        const ExitZone& gate = *engine::Live<ExitZone>().Find();
        const Vec3 way = gate.Position();
        const Vec3 ahead = -gate.entry_offset.Normalized();
        // The signpost points the way, and the gate is walked through by the keys.
        WalkTo(way - ahead * 3, 1);
        Face(ahead);
        const engine::Key key = KeyToward(ahead).first;
        me->KeyDown(key);
        const bool walked_in = game.RunUntil([&] { return SceneOf(*host) == "Village"; }, 10);
        me->KeyUp(key);
        ASSERT_TRUE(walked_in) << "the gate took nobody from " << Here().x << " " << Here().z;
        game.WaitUntilReady();
        ASSERT_TRUE(game.RunUntil([&] { return SceneOf(*friend_) == "Village"; }));
        game.WaitUntilReady();
        me.emplace(game, *host);
        game.Run(2);

        for (int coins = 0; coins < 2; ++coins) {
            host->Use();
            const Item* coin = engine::Live<Item>().Nearest(Here(), 30, [](const Item& it) {
                return it.data->id == "coin" && !it.IsGone() && it.Position().y < 0.5f;
            });
            ASSERT_TRUE(coin) << "no coin lies about";
            const int purse = Gold();
            TapThing(coin->Position() + Vec3{0, 0.1f, 0});
            EXPECT_TRUE(game.RunUntil([&] { return Gold() > purse; }, 5)) << "no coin in the purse";
        }

        TapThing(Where("Elder") + Vec3{0, 1, 0}, 2);
        me->Touch("Give 5 thistles");
        EXPECT_EQ(Count("thistle"), 0);
        ASSERT_EQ(Count("druid_charm"), 1);
        if (me->Sees("Goodbye")) me->Touch("Goodbye");

        const std::vector<std::string> surplus_items = {"druid_charm", "meat", "hide", "iron_bar",
                                                        "egg"};
        // The merchant buys only from the pockets, so what went into the bag is taken out.
        ASSERT_NO_FATAL_FAILURE(Unpack(surplus_items));
        TapThing(Where("Merchant") + Vec3{0, 1, 0}, 2);
        ASSERT_TRUE(me->Sees("Wares/Slot1")) << "the shop did not open";
        for (const std::string& surplus : surplus_items) {
            for (int tries = 0; tries < 20 && Count(surplus) > 0; ++tries) {
                if (!me->Sees("出售")) me->Touch(Ware(surplus, "Pockets"));
                me->Touch("出售");
            }
            EXPECT_EQ(Count(surplus), 0) << surplus << " was not sold";
        }
        EXPECT_GE(Gold(), 83);
        const auto buy = [&](std::string_view item) {
            const int before = Count(item);
            me->Touch(Ware(item));
            me->Touch("购买");
            EXPECT_EQ(Count(item), before + 1) << item << " was not bought";
        };
        buy("seed_carrot");
        buy("scroll");
        me->Touch("Close");

        me->LongPress(Pocket("scroll"));
        me->Touch("Learn");
        game.Run(1);
        EXPECT_TRUE(Me().Crafting().HasLearnt("sword"));
        test::ExpectPeersAgree(game);
    }
}

}  // namespace
}  // namespace Thistlewake
