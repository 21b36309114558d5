/*
 * Checks that the shipped assets load, and searches the shipped world for recipes and items that a
 * player could never get. Scenes are loaded one after another and each object is boiled down to a
 * Thing, a record of what it can give and on which terms. Reach then applies its rules to these
 * records in passes: items open crafts, crafts and loot bring new objects, and those objects are
 * recorded and visited in turn. Its sets only gain members, so a rule that fails in one pass may
 * succeed in a later one. All scenes have to be collected before the search grows, and the reasons
 * why a craft is out of reach mean something only afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/data/asset_data.h"
#include "core/data/character_data.h"
#include "core/data/construction_data.h"
#include "core/data/game_data.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/data/level_data.h"
#include "core/data/loot_data.h"
#include "core/data/plant_data.h"
#include "core/data/player_choice_data.h"
#include "core/data/spawn_data.h"
#include "core/the_game.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "support/game.h"
#include "ui/stations/item_synthesis.h"
#include "ui/stations/item_synthesis_panel.h"
#include "world/actions/charm_actions.h"
#include "world/actions/creature_actions.h"
#include "world/actions/dig_actions.h"
#include "world/actions/farming_actions.h"
#include "world/actions/item_actions.h"
#include "world/actions/object_actions.h"
#include "world/actions/station_actions.h"
#include "world/building/construction.h"
#include "world/building/craft_station.h"
#include "world/creatures/animal_food.h"
#include "world/creatures/animal_livestock.h"
#include "world/creatures/character.h"
#include "world/creatures/pet.h"
#include "world/environment/exit_zone.h"
#include "world/farming/plant.h"
#include "world/objects/destructible.h"
#include "world/objects/gold_coin.h"
#include "world/objects/item.h"
#include "world/objects/regrowth.h"
#include "world/objects/selectable.h"
#include "world/objects/spawner.h"
#include "world/stations/containers.h"
#include "world/stations/firepit.h"
#include "world/stations/item_provider.h"
#include "world/stations/item_stack.h"
#include "world/village/dialogue.h"
#include "world/village/shop_npc.h"
#include "worldgen/biome_data.h"
#include "worldgen/world_generator.h"

// What the shipped world offers a player who arrives with empty hands, found the way a player
// would: from the objects of the scenes, what the Wilds scatter, and whatever those give, grow,
// breed, sell or let be made, until nothing more can be had.
namespace Thistlewake {
namespace {

using Components = std::vector<const engine::Component*>;

// The cast accepts classes derived from T as well as T itself, and keeps the order of the
// components.
template <class T>
std::vector<const T*> AllOf(const Components& components) {
    std::vector<const T*> matches;
    for (const engine::Component* component : components) {
        if (const auto* match = dynamic_cast<const T*>(component)) matches.push_back(match);
    }
    return matches;
}

// A null action casts to null and is left out, so callers can follow each pointer in the result.
template <class T>
std::vector<const T*> ActionsOf(const std::vector<const SAction*>& actions) {
    std::vector<const T*> matches;
    for (const SAction* action : actions) {
        if (const auto* match = dynamic_cast<const T*>(action)) matches.push_back(match);
    }
    return matches;
}

/// One thing in the world, as far as a player can get anything from it: an object of a scene, or
/// a whole template that comes to life later. It keeps only data assets, which outlive scenes.
struct Thing {
    // One Destructible. With a required_item the group decides whether it can be broken, without
    // one the team does; xp_type names the track that breaking it trains.
    struct Body {
        AttackTeam team;
        const GroupData* required_item;
        std::vector<const SData*> loots;
        int xp;
        std::string xp_type;
    };
    struct Provider {
        bool auto_take;
        std::vector<const ItemData*> items;
        std::vector<const LootData*> loots;
    };
    // One kind of livestock. If eat is false it needs no food; if food_group is null, whatever
    // counts as animal food will do.
    struct Herd {
        bool eat;
        const GroupData* food_group;
        const ItemData* produce;
        bool drops;
        const CharacterData* grow_to;
    };
    // A null buys means that the shop takes items of all groups.
    struct Shop {
        std::vector<const ItemData*> wares;
        const GroupData* buys;
    };
    struct Offer {
        std::vector<const ItemData*> costs, rewards;
    };

    std::string name;
    std::vector<const SAction*> actions;
    std::vector<const GroupData*> groups;
    std::vector<const ItemData*> lying;
    std::vector<Provider> providers;
    std::vector<Body> bodies;
    std::vector<const PlantData*> plants;
    std::vector<const ItemData*> fruits;
    std::vector<Herd> herds;
    std::vector<Shop> shops;
    std::vector<Offer> offers;
    std::vector<const CraftData*> crafts;  ///< Of its constructions and creatures.
    std::vector<const ItemData*> taken;    ///< What it is when picked up.
    std::vector<const SData*> contents;    ///< Of its chests, fridges and piles.
    std::vector<const SData*> spawns;
    std::vector<const engine::ObjectTemplate*> scatter;
    std::vector<const GroupData*> station_groups;
    std::vector<const ItemData*> mixes;
    bool dig_spot = false;
    bool digging_pet = false;
    bool gold_coin = false;

    // For a template the parts of the whole tree come together here, so an action on one child
    // serves a body on another. An object of a scene brings only its own parts, and its children
    // become Things of their own.
    Thing(std::string thing_name, const Components& parts) : name(std::move(thing_name)) {
        for (const Selectable* select : AllOf<Selectable>(parts)) {
            actions.insert(actions.end(), select->actions.begin(), select->actions.end());
            groups.insert(groups.end(), select->groups.begin(), select->groups.end());
        }
        // A lit fire joins its group.
        for (const Firepit* fire : AllOf<Firepit>(parts)) groups.push_back(fire->fire_group);
        // An item without data leaves a null here, which Gain passes over.
        for (const Item* item : AllOf<Item>(parts)) lying.push_back(item->data);
        for (const ItemProvider* provider : AllOf<ItemProvider>(parts))
            providers.push_back({provider->auto_take, provider->items, provider->loot_items});
        for (const Destructible* body : AllOf<Destructible>(parts))
            bodies.push_back(
                {body->target_team, body->required_item, body->loots, body->xp, body->xp_type});
        for (const Plant* plant : AllOf<Plant>(parts)) {
            plants.push_back(plant->data);
            fruits.push_back(plant->fruit);
        }
        for (const AnimalLivestock* animal : AllOf<AnimalLivestock>(parts)) {
            // Produce that drops to the floor can be had without an action or a container, so this
            // is settled here and Visit need not know the livestock type.
            const bool drops = animal->item_collect_type == LivestockProduceType::DropFloor;
            herds.push_back({animal->eat, animal->eat_food_group, animal->item_produce, drops,
                             animal->grow_to});
        }
        for (const Pet* pet : AllOf<Pet>(parts)) digging_pet = digging_pet || pet->can_dig;
        dig_spot = !AllOf<DigSpot>(parts).empty();
        gold_coin = !AllOf<GoldCoin>(parts).empty();
        for (const Construction* built : AllOf<Construction>(parts)) {
            crafts.push_back(built->data);
            if (built->data) taken.push_back(built->data->take_item_data);
        }
        for (const Character* creature : AllOf<Character>(parts)) {
            crafts.push_back(creature->data);
            if (creature->data) taken.push_back(creature->data->take_item_data);
        }
        for (const ShopNPC* shop : AllOf<ShopNPC>(parts))
            shops.push_back({shop->items, shop->sell_group});
        for (const NPCInteractionTrigger* talk : AllOf<NPCInteractionTrigger>(parts)) {
            if (!talk->dialogue) continue;
            for (const DialogueOption& option : talk->dialogue->Options)
                offers.push_back({option.ItemCosts, option.ItemRewards});
        }
        for (const Storage* chest : AllOf<Storage>(parts))
            contents.insert(contents.end(), chest->starting_items.begin(),
                            chest->starting_items.end());
        for (const Fridge* fridge : AllOf<Fridge>(parts))
            contents.insert(contents.end(), fridge->starting_items.begin(),
                            fridge->starting_items.end());
        // A pile that starts empty is no source of its item: it would only hold what the player
        // had already brought.
        for (const ItemStack* pile : AllOf<ItemStack>(parts))
            if (pile->item_start > 0) contents.push_back(pile->item);
        for (const Spawner* spawner : AllOf<Spawner>(parts))
            spawns.insert(spawns.end(), spawner->spawn_data.begin(), spawner->spawn_data.end());
        for (const Regrowth* regrowth : AllOf<Regrowth>(parts))
            spawns.push_back(regrowth->spawn_data);
        for (const CraftStation* station : AllOf<CraftStation>(parts))
            station_groups.insert(station_groups.end(), station->craft_groups.begin(),
                                  station->craft_groups.end());
        for (const MixingPot* pot : AllOf<MixingPot>(parts))
            mixes.insert(mixes.end(), pot->recipes.begin(), pot->recipes.end());
        for (const auto* generator : AllOf<WorldGen::WorldGenerator>(parts)) {
            // Every lake is in the group.
            groups.push_back(generator->water_group);
            // The prefabs of all the biomes are listed, not what one seed happened to place, so
            // the outcome does not hang on the world that was generated for the test.
            for (const WorldGen::BiomeData* biome : generator->biomes) {
                for (const WorldGen::BiomeSpawnData* group : biome->spawns)
                    for (const WorldGen::BiomeSpawn& spawn : group->spawns)
                        scatter.push_back(spawn.prefab);
            }
        }
    }
    template <class T>
    bool Does() const {
        return !ActionsOf<T>(actions).empty();
    }
    // A null group is no condition at all, so each thing passes, even one that is in no group.
    bool IsIn(const GroupData* group) const {
        return !group || std::ranges::find(groups, group) != groups.end();
    }
};

/// Whatever can be had, grown to a fixed point.
class Reach {
public:
    std::set<const ItemData*> items;
    std::set<const CraftData*> made;     ///< Crafts that a player can make.
    std::set<const CraftData*> present;  ///< Crafts of which an object can stand in the world.
    std::set<const CraftData*> learnt;
    std::set<std::string> tracks;           ///< Of levels, in which a player can gain XP.
    std::set<const GroupData*> categories;  ///< Of the craft panels.
    std::set<const GroupData*> near;        ///< Groups of objects that a player can stand by.
    std::set<const engine::ObjectTemplate*> seen;
    std::vector<Thing> things;
    bool gold = false;
    bool digging_pet = false;

    // The groups count as near as soon as the thing is there, before its first visit. The
    // reference is good only until the next emplace_back, which may move the whole vector.
    void AddThing(std::string name, const Components& components) {
        Thing& thing = things.emplace_back(std::move(name), components);
        near.insert(thing.groups.begin(), thing.groups.end());
    }
    void Appear(const engine::ObjectTemplate* prefab) {
        // A template counts once. Without this, one that spawns itself again, as a regrowth may,
        // would be appended at each visit, and the loop over things in Grow would never reach the
        // end.
        if (!prefab || !seen.insert(prefab).second) return;
        const std::vector<const engine::Component*> parts =
            prefab->FindAllInChildren<engine::Component>();
        AddThing(prefab->Path(), Components(parts.begin(), parts.end()));
    }
    /// Whatever a loot list, a spawner or a recipe can put into the world.
    void Appear(const SData* data) {
        if (const auto* loot = dynamic_cast<const LootData*>(data)) return Gain(loot->item);
        // Items are tried before crafts because an ItemData is a CraftData too. In the craft
        // branch it would be noted as present in the world, but never as had.
        if (const auto* item = dynamic_cast<const ItemData*>(data)) return Gain(item);
        if (const auto* spawn = dynamic_cast<const SpawnData*>(data)) return Appear(spawn->prefab);
        const auto* craft = dynamic_cast<const CraftData*>(data);
        // A null ends here as well, since each cast above gives null for it. Being entered in
        // present before its prefabs appear, a craft that arrives a second time goes no further.
        if (!craft || !present.insert(craft).second) return;
        if (const PlantData* plant = craft->GetPlant()) {
            // All the growth stages appear along with the first prefab, so the fruit of a ripe
            // plant is found although only a seedling is placed. Time is no obstacle to the
            // search.
            Appear(plant->plant_prefab);
            for (const engine::ObjectTemplate* stage : plant->growth_stage_prefabs) Appear(stage);
        } else if (const ConstructionData* built = craft->GetConstruction()) {
            Appear(built->construction_prefab);
        } else if (const CharacterData* creature = craft->GetCharacter()) {
            Appear(creature->character_prefab);
        }
    }
    // Null is refused here, so the checks that go through items may follow its pointers untested.
    // Only a first gain sets the flag; if a repeated one did, the passes would never end.
    void Gain(const ItemData* item) {
        if (item && items.insert(item).second) grew = true;
    }

    // In this check and the ones that follow, null stands for a demand that was not made and so
    // passes.
    bool Has(const ItemData* item) const { return !item || items.contains(item); }
    bool HasInGroup(const GroupData* group) const {
        return !group ||
               std::ranges::any_of(items, [&](auto* item) { return item->HasGroup(group); });
    }
    // Stricter than HasInGroup: an item of the group that is not of the type Equipment cannot be
    // held as a tool and does not count.
    bool CanEquip(const GroupData* group) const {
        return !group || std::ranges::any_of(items, [&](const ItemData* item) {
            return item->type == ItemType::Equipment && item->HasGroup(group);
        });
    }
    bool IsNear(const GroupData* group) const { return !group || near.contains(group); }
    // Being in the food group is not enough: the item also needs a prefab that carries an
    // AnimalFood component. An item without a prefab is never food.
    bool CanFeed(const Thing::Herd& herd) const {
        return !herd.eat || std::ranges::any_of(items, [&](const ItemData* item) {
            const AnimalFood* food =
                item->item_prefab ? item->item_prefab->Find<AnimalFood>() : nullptr;
            return food && (!herd.food_group || item->HasGroup(herd.food_group));
        });
    }

    /// Runs every rule until nothing new comes of them.
    void Grow() {
        // The avatars' craft panels have to be known before the first pass, because without a
        // category no craft can be made, and adding categories does not by itself call for another
        // pass.
        Learn();
        do {
            grew = false;
            // An index, with the size read anew each time, because Visit may append and so move
            // the vector. What is appended is visited in this same pass.
            for (std::size_t i = 0; i < things.size(); ++i) Visit(i);
            // The copy fixes which items are used in this pass. One that is gained on the way sets
            // the flag, and has its turn in the next.
            for (const ItemData* item : std::vector(items.begin(), items.end())) Use(*item);
            for (const CraftData* craft : CraftData::GetAll()) TryToMake(*craft);
            Synthesise();
            Learn();
        } while (grew);
    }

    /// Why a player could never make it; empty when one can.
    std::string WhyNot(const CraftData& craft) const {
        // Each gap adds a word and a space, in the order of the checks. A craft that lacks only
        // its moonstone gives "moonstone ", with the space at the end, and the tests compare
        // against exactly that.
        std::string missing;
        const auto add = [&](std::string_view what) { missing += std::string(what) + " "; };
        if (!craft.craftable && !learnt.contains(&craft)) add("(never learnt)");
        // With no categories known, none_of is true and each craft is turned down here.
        if (std::ranges::none_of(categories, [&](auto* group) { return craft.HasGroup(group); }))
            add("(in no craft panel)");
        // Amounts are not weighed: a recipe that lists sticks three times passes once a stick can
        // be had, as whatever can be had once is taken to be had again.
        for (const ItemData* item : craft.craft_items) {
            if (!Has(item)) add(item->id);
        }
        // A filler names a group, and one item out of it is enough.
        for (const GroupData* group : craft.craft_fillers) {
            if (!HasInGroup(group)) add("any of " + group->group_id);
        }
        for (const CraftData* required : craft.craft_requirements) {
            if (!Exists(required)) add("a " + required->id);
        }
        // An equipped item of the group does as well as standing by such an object. IsNear passes
        // on null, so the group's id is read only when there is a group.
        if (!IsNear(craft.craft_near) && !CanEquip(craft.craft_near))
            add("near " + craft.craft_near->group_id);
        return missing;
    }

private:
    // A craft that is an item exists when it can be had; one of another kind, such as a
    // construction, when an object of it can stand in the world.
    bool Exists(const CraftData* craft) const {
        const ItemData* item = craft->GetItem();
        return item ? Has(item) : present.contains(craft);
    }

    // Applies each rule to one thing. A rule whose terms are not met leaves no trace and is asked
    // again in the next pass, when more may be at hand.
    void Visit(std::size_t index) {
        // A copy: what appears here may add things.
        const Thing thing = things[index];
        for (const ItemData* item : thing.lying) Gain(item);
        for (const Thing::Provider& provider : thing.providers) {
            bool takes = provider.auto_take;
            // A provider that does not give by itself needs a fishing action on the same thing,
            // with a rod that can be equipped and bait that can be had. Several such actions are
            // alternatives: one that can be met is enough.
            for (const ActionFish* fish : ActionsOf<ActionFish>(thing.actions)) {
                if (!CanEquip(fish->fishing_rod) || !Has(fish->bait)) continue;
                takes = true;
                Train("fishing");  // what every catch gives
            }
            if (!takes) continue;
            for (const ItemData* item : provider.items) Gain(item);
            for (const LootData* loot : provider.loots) Appear(loot);
        }
        for (const Thing::Body& body : thing.bodies) {
            if (!CanBreak(thing, body)) continue;
            for (const SData* loot : body.loots) Appear(loot);
            if (body.xp > 0) Train(body.xp_type);
        }
        for (const PlantData* plant : thing.plants) Appear(plant);
        // Fruit needs the harvest action on the plant. Without it the fruit is only to be had if
        // something else gives it.
        if (thing.Does<ActionHarvest>()) {
            for (const ItemData* fruit : thing.fruits) Gain(fruit);
        }
        for (const Thing::Herd& herd : thing.herds) {
            // An animal that cannot be fed neither grows up nor yields produce.
            if (!CanFeed(herd)) continue;
            Appear(herd.grow_to);
            // There are three ways to the produce: it drops to the floor, the animal has a
            // collecting action, or an item that can be had is a container that fits this animal.
            if (herd.drops || thing.Does<ActionCollectProduct>() || CanFill(thing))
                Gain(herd.produce);
        }
        // A digging pet helps only if it can be tamed. Once set, the flag stays, and opens the dig
        // spots of other things too.
        digging_pet = digging_pet || (thing.digging_pet && thing.Does<ActionPetTame>());
        if (thing.Does<ActionTake>()) {
            for (const ItemData* item : thing.taken) Gain(item);
        }
        // What already stands in a scene counts as built, so a craft that requires a workbench can
        // be met by one that the player never made.
        present.insert(thing.crafts.begin(), thing.crafts.end());
        for (const Thing::Shop& shop : thing.shops) Trade(shop);
        gold = gold || thing.gold_coin;
        categories.insert(thing.station_groups.begin(), thing.station_groups.end());
        // A pot asks for ingredients, fillers and requirements alone. Learning, craft panels and
        // craft_near, which WhyNot also checks, play no part here.
        for (const ItemData* recipe : thing.mixes) {
            if (CanPay(*recipe)) Gain(recipe);
        }
        for (const SData* content : thing.contents) Appear(content);
        for (const Thing::Offer& offer : thing.offers) {
            // An option without costs passes, since all_of is true for an empty list, and its
            // rewards are gifts.
            if (std::ranges::all_of(offer.costs, [&](auto* cost) { return Has(cost); }))
                for (const ItemData* reward : offer.rewards) Gain(reward);
        }
        for (const SData* spawn : thing.spawns) Appear(spawn);
        for (const engine::ObjectTemplate* prefab : thing.scatter) Appear(prefab);
    }

    bool CanBreak(const Thing& thing, const Thing::Body& body) const {
        // This comes before all else: a body that cannot be attacked and has no destroy action
        // stays whole, even if it could be cut or dug.
        if (body.team == AttackTeam::CantAttack && !thing.Does<ActionDestroy>()) return false;
        // With a required item the team is not asked. A body that requires an axe stays whole
        // until some axe can be equipped; one that requires nothing falls to bare hands unless it
        // is an ally.
        const bool attacked =
            body.required_item ? CanEquip(body.required_item) : body.team != AttackTeam::Ally;
        const bool cut = thing.Does<ActionCutPlant>() && !thing.plants.empty();
        bool dug = false;
        if (thing.dig_spot) {
            // A dig spot opens to a tamed digging pet, to equipment that has a digging action, or
            // to a digging action of its own whose required item can be equipped. A null required
            // item there asks for no tool.
            dug = digging_pet || std::ranges::any_of(items, [](const ItemData* item) {
                      return item->type == ItemType::Equipment &&
                             !ActionsOf<ActionDig>(item->actions).empty();
                  });
            for (const ActionDigAuto* dig : ActionsOf<ActionDigAuto>(thing.actions))
                dug = dug || CanEquip(dig->required_item);
        }
        return attacked || cut || dug || thing.Does<ActionDestroy>();
    }

    /// A container item that collects the animal's product.
    bool CanFill(const Thing& animal) const {
        // The action belongs to the container item, not to the animal. Its merge_target names the
        // animals that it fits, and null fits them all.
        return std::ranges::any_of(items, [&](const ItemData* item) {
            return std::ranges::any_of(ActionsOf<ActionCollectProductFill>(item->actions),
                                       [&](auto* fill) { return animal.IsIn(fill->merge_target); });
        });
    }

    // The set of near groups cannot answer this with a provider: it knows that some object is in
    // the group, but not whether that same object has something to draw from.
    bool IsAnyThingIn(const GroupData* group, bool with_provider = false) const {
        return std::ranges::any_of(things, [&](const Thing& thing) {
            return thing.IsIn(group) && (!with_provider || !thing.providers.empty());
        });
    }

    // Selling comes first, so that one item the shop will buy opens its priced wares in the same
    // visit. Gold is a yes or no: a player who can earn some is taken to earn enough, so an item
    // that sells for 5 pays for a ware that costs 500. A ware with a cost of 0 is had without
    // gold.
    void Trade(const Thing::Shop& shop) {
        for (const ItemData* item : items) {
            if (item->sell_cost > 0 && (!shop.buys || item->HasGroup(shop.buys))) gold = true;
        }
        for (const ItemData* ware : shop.wares) {
            if (gold || ware->buy_cost <= 0) Gain(ware);
        }
    }

    /// What a player does with an item in hand.
    void Use(const ItemData& item) {
        Gain(item.container_data);
        if (item.build_data) Appear(item.build_data);
        for (const SAction* action : item.actions) {
            // What merge_target means depends on the action. For cooking, melting and filling it
            // is something to stand by, for drawing from a provider it is a thing that has one,
            // and for cutting it is another item that can be had.
            if (const auto* cook = dynamic_cast<const ActionCook*>(action)) {
                if (IsNear(cook->merge_target)) Gain(cook->cooked_item);
            } else if (const auto* melt = dynamic_cast<const ActionFurnace*>(action)) {
                if (IsNear(melt->merge_target)) Gain(melt->melt_item);
            } else if (const auto* fill = dynamic_cast<const ActionFill*>(action)) {
                if (IsNear(fill->merge_target)) Gain(fill->filled_item);
            } else if (const auto* draw = dynamic_cast<const ActionFillProvider*>(action)) {
                if (IsAnyThingIn(draw->merge_target, true)) Gain(draw->filled_item);
            } else if (const auto* cut = dynamic_cast<const ActionCut*>(action)) {
                if (HasInGroup(cut->merge_target)) Gain(cut->cut_item);
            } else if (const auto* open = dynamic_cast<const ActionOpen*>(action)) {
                for (const SData* loot : open->items) Appear(loot);
            } else if (const auto* learn = dynamic_cast<const ActionLearn*>(action)) {
                for (const CraftData* craft : learn->learn_list)
                    grew |= learnt.insert(craft).second;
            } else if (const auto* summon = dynamic_cast<const ActionSummon*>(action)) {
                Appear(summon->templateToSummon);
            } else if (dynamic_cast<const ActionGoldCoin*>(action)) {
                gold = true;
            }
        }
    }

    // Nothing is used up by paying, so two recipes that need the same item do not compete for it.
    bool CanPay(const CraftData& craft) const {
        return std::ranges::all_of(craft.craft_items, [&](auto* item) { return Has(item); }) &&
               std::ranges::all_of(craft.craft_fillers, [&](auto* g) { return HasInGroup(g); }) &&
               std::ranges::all_of(craft.craft_requirements, [&](auto* c) { return Exists(c); });
    }

    // A quantity below 1 yields nothing, so such data is no recipe. The flag is set here and not
    // left to Gain, because a construction brings no item but may be what another craft requires.
    void TryToMake(const CraftData& craft) {
        if (made.contains(&craft) || craft.craft_quantity < 1 || !WhyNot(craft).empty()) return;
        made.insert(&craft);
        grew = true;
        if (craft.craft_xp > 0) Train(craft.craft_xp_type);
        Appear(&craft);
    }

    void Synthesise() {
        const AssetData* assets = AssetData::Get();
        // Without the canvas there is no panel to search, and synthesis adds nothing.
        if (!assets || !assets->ui_canvas) return;
        for (const ItemSynthesisPanel* panel :
             assets->ui_canvas->FindAllInChildren<ItemSynthesisPanel>()) {
            if (!panel->itemSynthesisData) continue;
            for (const ItemSynthesisGroup& recipe : panel->itemSynthesisData->itemSynthesisGroups) {
                // Each group is asked on its own, so a single item that is in two of them
                // satisfies both.
                if (!std::ranges::all_of(recipe.itemsToSynthesize,
                                         [&](auto* group) { return HasInGroup(group); }))
                    continue;
                // The chance is read as a yes or no: 0.01 counts like 1, and 0 gives nothing. An
                // outcome names a group, and each item of that group is taken as a possible
                // result.
                for (const SynthesizedItem& out : recipe.synthesizedItems) {
                    for (const ItemData* item : ItemData::GetAll())
                        if (out.probability > 0 && item->HasGroup(out.groupData)) Gain(item);
                }
            }
        }
    }

    // The insert has to run even when the flag is already set. With || in place of |= it would be
    // skipped, and the track would go missing from this pass.
    void Train(const std::string& track) { grew |= tracks.insert(track).second; }

    /// The avatars' own craft panels, and what the levels of a track that can be trained unlock.
    void Learn() {
        // All levels whose id matches a trained track unlock their crafts, however much XP they
        // ask for, because training can be repeated.
        for (const LevelData* level : engine::LoadAll<LevelData>("data")) {
            if (!tracks.contains(level->id)) continue;
            for (const CraftData* craft : level->unlock_craft) grew |= learnt.insert(craft).second;
        }
        for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
            if (!choice->prefab) continue;
            for (const PlayerCharacterCraft* craft :
                 choice->prefab->FindAllInChildren<PlayerCharacterCraft>())
                categories.insert(craft->craft_groups.begin(), craft->craft_groups.end());
        }
    }

    bool grew = false;
};

/// Scene names that a scene leads to, by its gates and travel actions.
std::vector<std::string> Exits(const engine::ObjectTemplate& scene) {
    // Names may come twice or lead back to a scene that is already known; the caller sorts that
    // out.
    std::vector<std::string> names;
    for (const ExitZone* exit : scene.FindAllInChildren<ExitZone>()) names.push_back(exit->scene);
    for (const Selectable* select : scene.FindAllInChildren<Selectable>()) {
        for (const ActionScene* travel : ActionsOf<ActionScene>(select->actions))
            names.push_back(travel->scene);
    }
    return names;
}

// The path comes without its extension. A file that cannot be opened gives an empty text, not an
// error.
std::string ReadFile(const std::string& path) {
    std::ifstream file(engine::AssetLibrary::Locate(path, ".json"));
    return {std::istreambuf_iterator<char>(file), {}};
}

// The component pointers are read only while AddThing runs, which matters because they die with
// the scene. The name holds no parents, so two things may share one.
void CollectObjects(const engine::SceneObject& object, const std::string& scene, Reach& reach) {
    Components components;
    for (const auto& component : object.Components()) components.push_back(component.get());
    reach.AddThing(scene + "/" + object.name, components);
    for (const engine::SceneObject* child : object.Children()) CollectObjects(*child, scene, reach);
}

class ShippedContent : public testing::Test {
protected:
    /// Plays every scene that a player can walk to from where a new world begins, and grows what
    /// can be had from what each holds. The Wilds' scatter is in it twice: as one seed placed it,
    /// and as the biomes may place it. The data assets are the device's own, and outlive scenes.
    Reach Search() {
        test::Device& host = game.Host("Blank");
        std::vector<std::string> scenes{GameData::Get()->defaultScene};
        // The list is its own queue: names are appended while it is read, and each is kept once.
        // If the first scene leads to a second, and that one back to the first, the loop ends with
        // two. The index survives the growth of the vector.
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            for (const std::string& next :
                 Exits(engine::Load<engine::ObjectTemplate>("scenes/" + scenes[i]))) {
                if (std::ranges::find(scenes, next) == scenes.end()) scenes.push_back(next);
            }
        }
        // Guards the search itself: if the exits were not found, everything after this would judge
        // the first scene alone.
        EXPECT_GE(scenes.size(), 2u);

        Reach reach;
        for (const std::string& scene : scenes) {
            TheGame::Get()->TransitionToScene(scene, "");
            EXPECT_TRUE(game.RunUntil(
                [&] { return host([] { return engine::Scene::Current().Name(); }) == scene; }));
            game.WaitUntilReady();
            host.Use();
            for (const engine::SceneObject* root : engine::Scene::Current().Roots())
                CollectObjects(*root, scene, reach);
        }
        // Growing waits for the last scene, since a recipe may need an item from one scene and a
        // station that stands in another.
        reach.Grow();
        return reach;
    }

    // A Reach points into data assets that belong to the game, so the game has to outlive it. As a
    // member of the fixture it does.
    test::Game game;
};

TEST_F(ShippedContent, EveryDataAssetTemplateAndSceneLoads) {
    game.Host("Blank");
    for (const std::string& path : engine::ListAssets("data")) {
        EXPECT_TRUE(engine::TryLoadAny(path)) << path;
    }
    std::string wholes;  // the text of every scene and template that loads on its own
    std::vector<std::string> parts;
    for (const char* folder : {"scenes", "templates"}) {
        for (const std::string& path : engine::ListAssets(folder)) {
            // A template that fails alone is not yet a fault. It is put aside as its path, a colon
            // and the reason, and judged below.
            try {
                engine::Load<engine::ObjectTemplate>(path);
                wholes += ReadFile(path);
            } catch (const engine::AssetError& error) {
                parts.push_back(path + ": " + error.what());
            }
        }
    }
    // A panel that binds its buttons to the canvas around it loads as part of that canvas, or of
    // a part of it.
    for (bool grew = true; grew;) {
        // One pass may not do. If panel A is named only by panel B, and B by the canvas, the first
        // pass may meet A too early; it then accepts B and adds its text, and the second pass
        // finds A there. A pass that accepts nothing ends the loop.
        grew = false;
        for (auto part = parts.begin(); part != parts.end();) {
            // Cuts the reason off again. The first colon ends the path, so a path must not contain
            // one.
            const std::string path = part->substr(0, part->find(':'));
            // The quotes make this a match of the whole name: without them, a panel called "slot"
            // would be found inside "slot_large".
            if (wholes.find('"' + path + '"') == std::string::npos) {
                ++part;
                continue;
            }
            wholes += ReadFile(path);
            // Erasing gives the iterator to the next part, so this branch must not step forward as
            // the other does.
            part = parts.erase(part);
            grew = true;
        }
    }
    EXPECT_EQ(parts, std::vector<std::string>{}) << "these load neither alone nor as a part";
}

TEST_F(ShippedContent, EveryRecipeAndEveryItemCanBeHadFromEmptyHands) {
    const Reach reach = Search();
    int recipes = 0;
    for (const CraftData* craft : CraftData::GetAll()) {
        // Data that yields nothing, or that is neither craftable nor ever learnt, is not counted
        // as a recipe. So "(never learnt)" cannot be among the complaints here; such an item still
        // has to be had in some way, which is checked further down.
        if (craft->craft_quantity < 1 || (!craft->craftable && !reach.learnt.contains(craft)))
            continue;
        ++recipes;
        EXPECT_EQ(reach.WhyNot(*craft), "") << craft->id << " cannot be made: it lacks these";
    }
    // Without this floor the test would also pass if the loop above had skipped each craft.
    EXPECT_GE(recipes, 30) << "the search saw too few recipes";

    // What is in every new pack, such as the note on the controls, needs no other source.
    std::set<const ItemData*> packed;
    for (const PlayerChoiceData* choice : PlayerChoiceData::GetAll()) {
        for (const auto* pack : choice->prefab->FindAllInChildren<PlayerCharacterInventory>())
            packed.insert(pack->starting_items.begin(), pack->starting_items.end());
    }
    for (const ItemData* item : ItemData::GetAll()) {
        EXPECT_TRUE(reach.items.contains(item) || packed.contains(item))
            << item->id << " cannot be had";
    }
}

// The search must not find what is not there: a designer's new charm, whose stone nothing gives.
TEST_F(ShippedContent, ANewRecipeWhoseIngredientNothingGivesIsNamed) {
    // The new assets are written before Search starts the host and goes through the data, so that
    // they are there when it does.
    game.WriteAsset("data/items/moonstone", R"({
      "extends": "data/items/base", "title": "Moonstone", "desc": "Cold.",
      "icon": {"model": "models/items/stone"}, "sell_cost": 5
    })");
    game.WriteAsset("data/items/moon_charm", R"({
      "extends": "data/items/base", "title": "Moon charm", "desc": "Colder.",
      "icon": {"model": "models/items/stone"}, "groups": ["data/groups/tools"], "craftable": true,
      "craft_items": ["data/items/moonstone", "data/items/stick"],
      "craft_near": "data/groups/workbench"
    })");
    game.WriteAsset("data/items/star_charm", R"({
      "extends": "data/items/base", "title": "Star charm", "desc": "Far.",
      "icon": {"model": "models/items/stone"}, "craftable": true,
      "craft_items": ["data/items/stick"]
    })");
    const Reach reach = Search();
    // That the stone is the only word here also shows that the stick, the panel for tools and the
    // workbench were all found.
    EXPECT_EQ(reach.WhyNot(*CraftData::Get("moon_charm")), "moonstone ");
    // Its one ingredient can be had, but it names no group of its own, so no panel offers it.
    EXPECT_EQ(reach.WhyNot(*CraftData::Get("star_charm")), "(in no craft panel) ");
    for (const char* id : {"moonstone", "moon_charm", "star_charm"})
        EXPECT_FALSE(reach.items.contains(ItemData::Get(id))) << id;
    // These two must be found: a search that reached nothing at all would pass the loop above.
    EXPECT_TRUE(reach.items.contains(ItemData::Get("stick")));
    EXPECT_TRUE(reach.made.contains(CraftData::Get("boots")));
}

}  // namespace
}  // namespace Thistlewake
