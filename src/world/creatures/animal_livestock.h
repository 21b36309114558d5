#pragma once

#include "world/creatures/creature_behaviour.h"

namespace Thistlewake {

class AnimalFood;
class CharacterData;
class GroupData;
class ItemData;
class PlayerCharacter;
class UniqueID;

enum class LivestockState { Wander = 0, MoveTo = 10, FindFood = 20, Eat = 25, Dead = 50 };

enum class LivestockProduceType {
    DropFloor = 0,
    CollectAction = 10,  ///< The animal keeps it until a player collects it.
};
ENGINE_ENUM(LivestockProduceType, DropFloor, CollectAction)

/// A farm animal. It eats when a meal is due, and once it has eaten enough for long enough it
/// grows into another creature or gives an item. Its clocks are kept in the save, under its uid.
class AnimalLivestock : public CreatureBehaviour {
public:
    WanderBehavior wander = WanderBehavior::WanderNear;
    float wander_range = 10;
    float wander_interval = 10;
    float detect_range = 5;                    ///< How far it looks for food.
    TimeType time_type = TimeType::GameHours;  ///< The unit of the three times below.

    bool eat = true;
    const GroupData* eat_food_group = nullptr;  ///< None: any food.
    float eat_range = 1;
    float eat_interval_time = 12;

    const ItemData* item_produce = nullptr;
    LivestockProduceType item_collect_type = LivestockProduceType::DropFloor;
    int item_eat_count = 1;
    float item_produce_time = 24;
    int item_max = 1;  ///< Kept on the animal, or lying within `item_max_range` for each animal.
    float item_max_range = 10;

    const CharacterData* grow_to = nullptr;
    int grow_eat_count = 4;
    float grow_time = 48;

    void Describe(engine::Fields& fields) override;

    // Orders, for the server.
    void ChangeState(LivestockState new_state);
    void StopAction();
    void MoveToTarget(engine::Vec3 pos, bool run);

    /// Gives the player one of the products, if there is any.
    void CollectProduct(PlayerCharacter& player);
    bool HasProduct() const { return GetProductCount() > 0; }
    int GetProductCount() const;
    int GetEatCount() const;
    bool IsHungry() const { return eat && EatTimeFinished(); }

    LivestockState GetState() const { return state; }
    /// Hides the component's own: it says whether the animal runs.
    bool IsRunning() const { return IsMoving() && is_running; }
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetSubUID(const std::string& tag) const;

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnReady() override;
    void OnAnnounce() override;
    void OnFrame() override;

    void DoMoveTo(const AnimalMoveSync& order);
    void DoStop();
    void DoChangeState(int value);

    void Think();
    void Wander();
    void WalkToFood();
    void FinishEating();
    void Thrive();
    void Grow();
    void Produce();
    void SetProductCount(int count);

    void StartClocks();
    bool HasPassed(const std::string& stamp, float interval) const;
    bool EatTimeFinished() const;
    bool GrowTimeFinished() const;
    bool ProduceTimeFinished() const;
    void ResetEatTime();
    void ResetGrowTime();

    LivestockState state = LivestockState::Wander;
    engine::Ref<UniqueID> unique_id;
    engine::Ref<AnimalFood> target_food;
    float find_timer = 0;  ///< Below zero while it sulks after a failed walk to food.
    bool is_running = false;
};

}  // namespace Thistlewake
