#include <gtest/gtest.h>

#include "core/data/bonus_effect_data.h"
#include "core/data/item_data.h"
#include "core/data/level_data.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_inventory.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "player/survival/player_character_heat.h"
#include "support/player.h"
#include "world/actions/action_sleep.h"
#include "world/objects/destructible.h"
#include "world/stations/bonus_aura.h"
#include "world/stations/heat_source.h"

namespace Thistlewake {
namespace {

using engine::Key;

class SurvivalTest : public testing::Test {
protected:
    float Value(AttributeType type) { return attributes.GetAttributeValue(type); }

    test::Game game;
    test::Player me{game, game.Host()};
    PlayerCharacterAttribute& attributes = me->Attributes();
};

TEST_F(SurvivalTest, AnIdlePlayerFeelsTheNightButSeesTheSecondMorning) {
    game.frame_time = 0.2;
    const PlayerCharacterHeat& heat = *PlayerCharacterHeat::Get(me->player_id);
    const float start = SaveData::Get()->GetTotalTime();
    bool froze = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            froze |= heat.IsColdDamage();
            return me->IsDead() || SaveData::Get()->GetTotalTime() > start + 26;
        },
        1400));
    EXPECT_TRUE(froze);
    EXPECT_GT(Value(AttributeType::Health), 30);
    EXPECT_FALSE(heat.IsCold());
}

TEST_F(SurvivalTest, AFireKeepsTheNightOffWithinItsRange) {
    game.frame_time = 0.2;
    SaveData::Get()->day_time = 19;
    attributes.SetAttribute(AttributeType::Heat, 6);
    engine::SceneObject& fire = engine::NewObject("Fire");
    fire.SetPosition(me->Position());
    fire.Add<HeatSource>();
    game.Run(120);
    EXPECT_GT(Value(AttributeType::Heat), 25);

    fire.SetPosition(me->Position() + engine::Vec3{6, 0, 0});
    game.Run(100);
    EXPECT_NEAR(Value(AttributeType::Heat), 20.5, 0.5) << "it cools slower than it warms";
}

TEST_F(SurvivalTest, DepletedAttributesMultiplyTheirToll) {
    const float speed = me->GetMoveSpeed();
    attributes.SetAttribute(AttributeType::Hunger, 0);
    game.Step();
    const float hungry = me->GetMoveSpeed() / speed;
    attributes.SetAttribute(AttributeType::Thirst, 0);
    game.Step();
    EXPECT_LT(hungry, 1);
    EXPECT_FLOAT_EQ(me->GetMoveSpeed() / speed, hungry * hungry);
    EXPECT_TRUE(attributes.IsDepletingHP());
}

TEST_F(SurvivalTest, OneGainOfXPCanBringSeveralLevels) {
    int levels = 0;
    attributes.onGainLevel.Subscribe([&] { ++levels; });
    attributes.GainXP("gathering", LevelData::GetLevel("gathering", 3)->xp_required);
    EXPECT_EQ(levels, 2);
    attributes.GainXP("gathering", 1000000);
    attributes.GainXP("no such track", 1000000);
    EXPECT_EQ(levels, LevelData::GetMaxLevel("gathering")->level - 1);
}

TEST_F(SurvivalTest, ArmourAndInvulnerabilityLessenAWound) {
    BonusEffectData ward;
    ward.type = BonusType::Invulnerable;
    me->Object().Add<BonusAura>().effect = &ward;
    const struct {
        int armor;
        float invulnerable;
        int damage, wound;
    } cases[] = {{0, 0, 10, 10},  {4, 0, 10, 6},   {40, 0, 10, 1},
                 {0, 0.5f, 4, 2}, {0, 0.5f, 5, 3}, {0, 0.51f, 90, 0}};
    for (const auto& blow : cases) {
        attributes.SetAttribute(AttributeType::Health, 100);
        me->Combat().base_armor = blow.armor;
        ward.value = blow.invulnerable;
        me->Combat().TakeDamage(blow.damage);
        EXPECT_EQ(100 - Value(AttributeType::Health), blow.wound)
            << blow.armor << ' ' << blow.invulnerable;
    }

    ward.value = 0;
    me->Combat().TakeDamage(100);
    game.Step();
    EXPECT_TRUE(me->IsDead()) << "healing must not undo a fatal blow";
}

TEST_F(SurvivalTest, SleepHealsUntilThePlayerMoves) {
    ActionSleep bed;
    bed.sleep_hp_hour = 50;
    attributes.SetAttribute(AttributeType::Health, 10);
    me->Sleep(&bed);
    game.Run(10);
    EXPECT_NEAR(Value(AttributeType::Health), 20, 1);
    me.HoldKey(Key::W, 0.2);
    EXPECT_FALSE(me->IsSleeping());
}

TEST_F(SurvivalTest, AnotherModelStandsInAndLeavesAllAsItWas) {
    const auto shown = [&] {
        std::string names;
        for (const auto* child : me->Object().Children())
            names += child->IsActive() ? child->name : "";
        return names;
    };
    const std::string before = shown();
    me->ReplaceModel(*PlayerChoiceData::Get("sage")->displayPrefab);
    EXPECT_EQ(shown(), "CharacterModel");
    me->RestoreOriginalModel();
    EXPECT_EQ(shown(), before);
}

/// A guest whose acts reach the host late, and all at once.
class LaggingActsTest : public testing::Test {
protected:
    /// As an action does, which runs on every peer.
    void StartOnBoth(const std::function<void(PlayerCharacter&, std::function<void()>)>& start) {
        start(guest.CopyOnServer(), [this] { ++done_on_host; });
        start(guest.Avatar(), [this] { ++done_on_guest; });
    }

    test::Game game;
    test::Player host{game,
                      game.Host(game.Stage(R"({"Post": {"position": [0, 0, 1.5], "components": {
        "SNetworkObject": {}, "UniqueID": {}, "Selectable": {}, "Destructible": {"hp": 500}}}})"))};
    test::Player guest{game, game.Join()};
    int done_on_host = 0, done_on_guest = 0;
};

TEST_F(LaggingActsTest, NoBlowIsLostWhenSeveralArriveTogether) {
    host.PlaceAt({-5, 0, 0});
    guest.PlaceAt({});
    const auto post_hp = [] { return Destructible::GetNearest({}, 9)->hp; };
    host.device.frozen = true;
    guest.Press(Key::LeftShift);
    game.Run(3.5);
    guest.HoldKey(Key::S, 1.5);
    host.device.frozen = false;
    game.Run(2);
    EXPECT_LT(guest.device(post_hp), 490);
    EXPECT_EQ(host.device(post_hp), guest.device(post_hp));
}

TEST_F(LaggingActsTest, MovingGivesUpAnActOnEveryPeerUnlessItCannotBeCancelled) {
    StartOnBoth([](PlayerCharacter& avatar, auto done) { avatar.TriggerProgressBusy(1, done); });
    guest.HoldKey(Key::W, 2);
    EXPECT_EQ(done_on_host + done_on_guest, 0);

    StartOnBoth([](PlayerCharacter& avatar, auto done) { avatar.TriggerBusy(1, done); });
    guest.HoldKey(Key::W, 2);
    EXPECT_EQ(done_on_host, 1);
    EXPECT_EQ(done_on_guest, 1);
}

TEST_F(LaggingActsTest, AFishBitesWhenTheOwnerHasKeptStillForItsOwnTime) {
    const auto cast = [](PlayerCharacter& avatar, auto done) {
        avatar.Fish({9, 0, 9}, avatar.IsOwner() ? 3 : 1, done);
    };
    StartOnBoth(cast);
    game.Run(2);
    guest.HoldKey(Key::W, 0.3);
    game.Run(3);
    EXPECT_EQ(done_on_host + done_on_guest, 0);
    EXPECT_FALSE(guest.CopyOnServer().IsFishing());

    StartOnBoth(cast);
    game.Run(4);
    EXPECT_EQ(done_on_host, 1);
    EXPECT_EQ(done_on_guest, 1);
}

}  // namespace
}  // namespace Thistlewake
