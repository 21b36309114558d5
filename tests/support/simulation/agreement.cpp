/*
 * Compares what a host and a guest believe by turning each side's state into a set of text lines
 * and reporting those found on one side alone. Both sets are gathered around the guest's avatar,
 * each within its own device's runtime. Two devices agree on a thing only if every printed detail
 * matches.
 */
#include "support/simulation/agreement.h"

#include "core/save/save_data.h"
#include "core/the_game.h"
#include "player/player_character.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"

namespace test {

using namespace Thistlewake;
using engine::Format;
using engine::Vec3;

namespace {

using Facts = std::set<std::string>;

/// Inside every object's active range, so all that is this near must have been spawned.
constexpr float kNearby = 25;

void AddBelongings(Facts& facts) {
    for (const auto& [uid, inventory] : SaveData::Get()->inventories) {
        for (const auto& [slot, stack] : inventory->items) {
            facts.insert(Format("inventory {}[{}]: {} {} ({})", uid, slot, stack->quantity,
                                stack->item_id, stack->uid));
        }
    }
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
        facts.insert(Format("player {}: {} gold", player.player_id, player.GetSData()->gold));
    }
}

// Also what is merely visible: an object that the host has destroyed is spawned nowhere.
void AddObjects(Facts& facts, Vec3 centre) {
    for (const Selectable& thing : Selectable::GetAll()) {
        const engine::SceneObject& object = thing.Object();
        if (!object.IsActiveSelf() || object.FindInParents<PlayerCharacter>()) continue;
        const Vec3 at = thing.Position();
        // A creature counts at any distance and by uid alone: its place keeps changing, and would
        // differ at almost every look.
        if (thing.GetCharacter()) {
            if (thing.IsSpawned()) facts.insert(Format("creature ({})", thing.GetUID()));
        } else if (Distance(at.WithY(0), centre.WithY(0)) < kNearby) {
            const Item* item = thing.Find<Item>();
            const std::string what =
                item ? Format("{} {}", item->quantity, item->data->id) : object.name;
            // Rounded to a tenth, so 3.01 and 3.04 agree, while 3.04 and 3.06 do not.
            facts.insert(Format("object {} ({}) at {:.1f}, {:.1f}{}", what, thing.GetUID(), at.x,
                                at.z, thing.IsSpawned() ? "" : ", not spawned"));
        }
    }
}

Facts GatherFacts(Device& device, Vec3 centre) {
    // While this lives, SaveData::Get() and the GetAll() lists answer for `device`.
    const engine::Runtime::Scope scope(device.GetRuntime());
    Facts facts;
    AddBelongings(facts);
    AddObjects(facts, centre);
    return facts;
}

}  // namespace

std::set<std::string> FindDisagreements(Device& host, Device& guest) {
    const PlayerCharacter* avatar = guest(PlayerCharacter::GetSelf);
    if (!avatar || !guest(TheGame::IsValid)) return {guest.name + " is not in the game"};
    // One centre for both, or the two sets would cover different ground.
    const Vec3 centre = guest([&] { return avatar->Position(); });
    const Facts truth = GatherFacts(host, centre);
    const Facts belief = GatherFacts(guest, centre);

    // A stack of 5 that the guest takes for 4 gives two lines, one from each loop.
    Facts lines;
    for (const std::string& fact : truth) {
        if (!belief.contains(fact)) lines.insert(Format("{} lacks {}", guest.name, fact));
    }
    for (const std::string& fact : belief) {
        if (!truth.contains(fact)) lines.insert(Format("{} alone has {}", guest.name, fact));
    }
    return lines;
}

}  // namespace test
