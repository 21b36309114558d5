/*
 * Runs a farm animal as a small state machine that the server steps each frame. While it wanders,
 * a slow tick calls Thrive, which may send it to food, let it grow or yield a product; a meal goes
 * from FindFood to Eat and back to Wander. State changes and orders pass through Order to the
 * handlers registered in OnSpawn. Meal count, product count and both time stamps are custom values
 * of the UniqueID component, so OnCreate must have fetched it before anything else here runs.
 */
#include "world/creatures/animal_livestock.h"

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/creatures/animal_food.h"
#include "world/creatures/character.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

// The tags of what is kept in the save.
const std::string kLastMeal = "eat_time";
const std::string kPeriodStart = "grow_time";
const std::string kMeals = "eat";
const std::string kProducts = "product";

constexpr float kUnsetStamp = 0.01f;
constexpr float kMealTime = 2;
constexpr float kBlockedSearchTime = 2;
constexpr float kLongestSearch = 10;
constexpr float kSulkTime = 5;

}  // namespace

REGISTER_TYPE(AnimalLivestock);

void AnimalLivestock::Describe(engine::Fields& fields) {
    fields("wander", wander);
    fields("wander_range", wander_range);
    fields("wander_interval", wander_interval);
    fields("detect_range", detect_range);
    fields("time_type", time_type);
    fields("eat", eat);
    fields("eat_food_group", eat_food_group);
    fields("eat_range", eat_range);
    fields("eat_interval_time", eat_interval_time);
    fields("item_produce", item_produce);
    fields("item_collect_type", item_collect_type);
    fields("item_eat_count", item_eat_count);
    fields("item_produce_time", item_produce_time);
    fields("item_max", item_max);
    fields("item_max_range", item_max_range);
    fields("grow_to", grow_to);
    fields("grow_eat_count", grow_eat_count);
    fields("grow_time", grow_time);
}

void AnimalLivestock::OnCreate() {
    CreatureBehaviour::OnCreate();
    unique_id = Require<UniqueID>();
    state_timer = kLongAgo;
    if (wander != WanderBehavior::None) TurnAtRandom();
    // Death writes the state directly, because DoChangeState turns down any change for a dead
    // animal.
    onDeath.Subscribe(*this, [this] { state = LivestockState::Dead; });
}

void AnimalLivestock::OnSpawn() {
    actions.RegisterSerializable(ActionType::OrderMove, &AnimalLivestock::DoMoveTo);
    actions.Register(ActionType::OrderStop, &AnimalLivestock::DoStop);
    actions.RegisterInt(ActionType::SyncObject, &AnimalLivestock::DoChangeState);
    RegisterRestate(&AnimalLivestock::DoChangeState);
    actions.RegisterInt(RefreshType::CustomInt, &AnimalLivestock::SetProductCount,
                        engine::DeliveryMode::Reliable, Tarnwire::NetworkActionTarget::Clients);
    // A crafted animal was ready as a preview, long before it had a uid.
    StartClocks();
}

void AnimalLivestock::OnReady() {
    StartClocks();
}

void AnimalLivestock::OnAnnounce() {
    Restate(static_cast<int>(state));
    actions.Trigger(RefreshType::CustomInt, GetProductCount());
}

void AnimalLivestock::OnFrame() {
    if (!Tick()) return;
    if (IsServer()) {
        find_timer += engine::FrameTime();
        Think();
        // Hunger, growth and produce are looked at only while it wanders, so an ordered walk or a
        // meal in progress is not interrupted by them.
        if (slow_tick.IsDue() && state == LivestockState::Wander) Thrive();
    }
    ShowGait(is_running);
}

void AnimalLivestock::Think() {
    const bool is_feeding = state == LivestockState::FindFood || state == LivestockState::Eat;
    // Another animal may finish the food, or it may vanish, during the walk or the meal. This
    // check comes before the switch because WalkToFood and FinishEating use target_food without
    // testing it. A meal lost this way is not counted.
    if (is_feeding && !(target_food && target_food->CanBeEaten())) {
        return ChangeState(LivestockState::Wander);
    }
    switch (state) {
        case LivestockState::Wander:
            if (state_timer > wander_interval && wander != WanderBehavior::None) {
                ScatterTimer();
                Wander();
            }
            if (character->IsStuck()) character->Stop();
            break;
        case LivestockState::MoveTo:
            if (character->HasReachedMoveTarget()) StopAction();
            break;
        case LivestockState::FindFood: WalkToFood(); break;
        case LivestockState::Eat:
            if (state_timer > kMealTime) FinishEating();
            break;
        case LivestockState::Dead: break;
    }
}

void AnimalLivestock::Wander() {
    character->MoveTo(GetWanderCenter(wander) + engine::Rng().InCircle(wander_range));
}

void AnimalLivestock::WalkToFood() {
    const Vec3 food = target_food->GetPosition();
    if (Distance(Position(), food) < eat_range) {
        character->Stop();
        character->FaceTorward(food);
        // A blocked animal gives up after two seconds without a state change, one that can still
        // walk after ten.
        ChangeState(LivestockState::Eat);
    } else if (state_timer > (character->IsStuck() ? kBlockedSearchTime : kLongestSearch)) {
        // The timer gains the frame time each frame and Thrive searches only above zero, so -5
        // means about five seconds without a search. Otherwise the animal would pick the same
        // unreachable food again at once.
        find_timer = -kSulkTime;
        ChangeState(LivestockState::Wander);
        // The state change has just zeroed the timer, so without this call the animal would stand
        // at the blocked spot for a whole wander interval.
        Wander();
    } else if (!character->IsTryMoving()) {
        character->MoveTo(food);
    }
}

void AnimalLivestock::FinishEating() {
    target_food->EatFood();
    ResetEatTime();
    unique_id->SetCustomInt(kMeals, GetEatCount() + 1);
    ChangeState(LivestockState::Wander);
}

void AnimalLivestock::Thrive() {
    if (IsHungry() && find_timer > 0) {
        target_food = AnimalFood::GetNearest(eat_food_group, Position(), detect_range);
        if (target_food) {
            ChangeState(LivestockState::FindFood);
            character->Stop();
        }
    }
    // Growth and produce share one meal count and one period stamp. Growth is tested first and
    // returns, since the animal is destroyed by it.
    if (grow_to && GrowTimeFinished() && GetEatCount() >= grow_eat_count) return Grow();
    if (item_produce && ProduceTimeFinished() && GetEatCount() >= item_eat_count) Produce();
}

void AnimalLivestock::Grow() {
    // The saved records are removed while the uid is still at hand; the grown creature is then
    // created as a new one and inherits neither meals nor clocks from here.
    SaveData::Get()->RemoveCharacter(GetUID());
    SaveData::Get()->RemoveObject(GetUID());
    unique_id->RemoveAllSubUIDs();
    NetObject()->Destroy();
    Character::Create(grow_to, Position(), Rotation());
}

void AnimalLivestock::Produce() {
    // The period and the meals are spent even if a limit below then refuses the product. A full
    // animal therefore starts a new period instead of giving another item the moment one is
    // collected.
    ResetGrowTime();
    unique_id->SetCustomInt(kMeals, 0);

    if (item_collect_type == LivestockProduceType::CollectAction) {
        if (GetProductCount() < item_max) SetProductCount(GetProductCount() + 1);
        return;
    }
    const int herd = Character::CountInRange(character->data, Position(), item_max_range);
    // The limit grows with the number of such animals nearby: with an item_max of 2 and three
    // animals in range, items are dropped until six lie there, and a seventh is not.
    if (Craftable::CountSceneObjects(item_produce, Position(), item_max_range) < item_max * herd) {
        Craftable::Create(item_produce, Position());
    }
}

void AnimalLivestock::CollectProduct(PlayerCharacter& player) {
    // An onlooker may have the server's new count already, and must not take another off it.
    if (!HasProduct() || !(IsServer() || player.IsSelf())) return;
    SetProductCount(GetProductCount() - 1);
    player.Inventory().GainItem(item_produce, 1, Position());
}

void AnimalLivestock::SetProductCount(int count) {
    unique_id->SetCustomInt(kProducts, count);
    // This method is also the handler for the message it sends. Only the server sends, so a client
    // that receives a count stores it and does not echo it.
    if (IsServer()) actions.Trigger(RefreshType::CustomInt, count);
}

int AnimalLivestock::GetProductCount() const {
    return unique_id->GetCustomInt(kProducts);
}

int AnimalLivestock::GetEatCount() const {
    return unique_id->GetCustomInt(kMeals);
}

std::string AnimalLivestock::GetSubUID(const std::string& tag) const {
    return character->GetSubUID(tag);
}

void AnimalLivestock::ChangeState(LivestockState new_state) {
    Order(ActionType::SyncObject, static_cast<int>(new_state));
}

void AnimalLivestock::StopAction() {
    Order(ActionType::OrderStop);
}

void AnimalLivestock::MoveToTarget(Vec3 pos, bool run) {
    Order(ActionType::OrderMove, AnimalMoveSync{pos, run});
}

void AnimalLivestock::DoMoveTo(const AnimalMoveSync& order) {
    DoChangeState(static_cast<int>(LivestockState::MoveTo));
    is_running = order.run;
    character->MoveTo(order.pos);
}

void AnimalLivestock::DoStop() {
    DoChangeState(static_cast<int>(LivestockState::Wander));
    // Only a move order sets the running flag and only this clears it, so a run lasts until the
    // order is stopped or completed.
    is_running = false;
    target_food = nullptr;
    character->Stop();
}

void AnimalLivestock::DoChangeState(int value) {
    if (IsDead()) return;
    state = static_cast<LivestockState>(value);
    // Every wait in Think is measured from here, so setting the same state again also restarts its
    // wait.
    state_timer = 0;
    if (state == LivestockState::Eat) Play("Eat");
}

// Clocks

void AnimalLivestock::StartClocks() {
    // A stamp below the threshold counts as unset and becomes the present time. Others are kept,
    // so calling this from both OnSpawn and OnReady does not restart a clock loaded from the save.
    if (unique_id->GetCustomFloat(kLastMeal) < kUnsetStamp) ResetEatTime();
    if (unique_id->GetCustomFloat(kPeriodStart) < kUnsetStamp) ResetGrowTime();
}

bool AnimalLivestock::HasPassed(const std::string& stamp, float interval) const {
    // Without a uid no time ever counts as passed, so a preview gets neither hungry nor grown and
    // yields nothing.
    return HasUID() && HasElapsed(time_type, unique_id->GetCustomFloat(stamp), interval);
}

bool AnimalLivestock::EatTimeFinished() const {
    return HasPassed(kLastMeal, eat_interval_time);
}

bool AnimalLivestock::GrowTimeFinished() const {
    return HasPassed(kPeriodStart, grow_time);
}

bool AnimalLivestock::ProduceTimeFinished() const {
    return HasPassed(kPeriodStart, item_produce_time);
}

void AnimalLivestock::ResetEatTime() {
    unique_id->SetCustomFloat(kLastMeal, Timestamp(time_type));
}

void AnimalLivestock::ResetGrowTime() {
    // The period starts at a whole unit: begun at 10.6 it is stored as 11, and the interval counts
    // from there.
    unique_id->SetCustomFloat(kPeriodStart,
                              static_cast<float>(engine::RoundToInt(Timestamp(time_type))));
}

}  // namespace Thistlewake
