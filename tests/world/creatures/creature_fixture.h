#pragma once

#include "../world_fixture.h"
#include "core/save/save_data.h"
#include "player/survival/player_character_attribute.h"
#include "world/actions/s_action.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace test {

/// Creatures decide on the host, and are judged by what the guest sees over its bad link.
class CreatureTest : public WorldTest {
protected:
    using Character = Thistlewake::Character;
    using SaveData = Thistlewake::SaveData;

    /// The component beside the first creature of that kind, as the player's device has it.
    template <class T = Character>
    static T* Seen(const std::optional<Player>& player, std::string_view kind) {
        player->device.Use();
        const auto found = Character::GetAllOf(Thistlewake::CharacterData::Get(kind));
        return found.empty() ? nullptr : found.front()->Find<T>();
    }

    /// A further guest joins, and has a moment to catch up.
    std::optional<Player> JoinLate() {
        std::optional<Player> late(std::in_place, game, game.Join("sage"));
        game.Run(1.5);
        return late;
    }

    /// The player does the object's action of that title, as from its menu.
    static void Do(const std::optional<Player>& player, engine::Component* object,
                   std::string_view title) {
        auto& select = object->Require<Thistlewake::Selectable>();
        for (const Thistlewake::SAction* action : select.actions) {
            if (action->title != title) continue;
            ASSERT_TRUE(action->CanDoAction(player->Avatar(), select)) << title;
            return (*player)->DoAction(action, &select);
        }
        FAIL() << "no action " << title;
    }

    void ExpectSamePlace(std::string_view kind, const std::optional<Player>& client) {
        const engine::Vec3 truth = Seen(host, kind)->Position();
        EXPECT_LT(Distance(Seen(client, kind)->Position(), truth), 0.3f) << kind;
    }

    void SkipHours(float hours) {
        host->device([&] { SaveData::Get()->day_time += hours; });
    }

    static float HealthOf(const Thistlewake::PlayerCharacter& player) {
        return player.Attributes().GetAttributeValue(Thistlewake::AttributeType::Health);
    }
};

}  // namespace test
