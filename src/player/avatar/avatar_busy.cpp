// PlayerCharacter: acts that take time.
//
// Each copy runs its own timer, but a lossy link delivers the owner's acts in bursts, and only the
// owner knows when the player gave one up. So the owner reports how each act ended, and a copy
// that is still at it ends the same way at once.

#include <utility>

#include "core/action_types.h"
#include "player/avatar/player_character_anim.h"
#include "player/controls/player_hud.h"
#include "player/player_character.h"
#include "world/stations/item_provider.h"

namespace Thistlewake {
namespace {

constexpr float kCastTime = 0.4f;

}  // namespace

void PlayerCharacter::TriggerBusy(float duration, Callback callback) {
    if (!is_action) StartBusy(duration, std::move(callback), false);
}

void PlayerCharacter::TriggerProgressBusy(float duration, Callback callback) {
    if (is_action) return;
    if (action_ui) action_progress = ShowProgress(duration);
    StartBusy(duration, std::move(callback), true);
    StopMove();
}

engine::SceneObject* PlayerCharacter::ShowProgress(float duration) {
    PlayerHud* hud = PlayerHud::Get();
    return hud && duration > 0.1f ? hud->ShowProgress(Object(), duration) : nullptr;
}

void PlayerCharacter::StartBusy(float duration, Callback callback, bool cancellable) {
    is_action = true;
    can_cancel_busy = cancellable;
    busy_callback = std::move(callback);
    action_routine = After(duration, [this] { EndAct(ActEnd::Completed); });
}

void PlayerCharacter::CancelBusy() {
    if (IsOwner() && is_action && can_cancel_busy) EndAct(ActEnd::Cancelled);
}

void PlayerCharacter::SetBusy(bool busy) {
    is_action = busy;
    can_cancel_busy = false;
}

void PlayerCharacter::EndAct(ActEnd end) {
    // Ahead of the callback, so that what it sends comes after.
    if (IsOwner()) actions.Trigger(ActionType::ActEnded, static_cast<int>(end));

    Callback callback;
    if (end == ActEnd::Caught || end == ActEnd::GaveUp) {
        is_fishing = false;
        callback = std::exchange(catch_callback, {});
    } else {
        action_routine.Stop();
        is_action = false;
        if (action_progress) action_progress->Destroy();
        callback = std::exchange(busy_callback, {});
    }
    if (callback && (end == ActEnd::Completed || end == ActEnd::Caught)) callback();
}

void PlayerCharacter::DoActEnded(int end) {
    if (IsOwner()) return;
    switch (const auto how = static_cast<ActEnd>(end)) {
        case ActEnd::Completed:
        case ActEnd::Cancelled:
            if (action_routine.IsRunning()) EndAct(how);
            break;
        case ActEnd::Caught:
        case ActEnd::GaveUp: EndAct(how); break;
    }
}

void PlayerCharacter::TriggerAnim(const std::string& anim, Vec3 face_at, float duration) {
    FaceTorward(face_at);
    if (character_anim) character_anim->TriggerAnim(anim, duration);
}

void PlayerCharacter::Sleep(const ActionSleep* bed) {
    if (IsSleeping() || !IsMovementEnabled()) return;
    StopMove();
    sleep_target = bed;
}

void PlayerCharacter::Fish(Vec3 spot, float duration, Callback on_catch) {
    if (is_action) return;
    is_fishing = true;
    catch_callback = std::move(on_catch);
    FaceTorward(spot);
    TriggerBusy(kCastTime);

    // Each peer may have drawn another duration: the owner's is the one that the player sees.
    fish_routine.Stop();
    if (IsOwner()) fish_routine = StartRoutine(FishRoutine(duration));
}

void PlayerCharacter::FishItem(ItemProvider* source, int quantity, float duration) {
    if (!source || !source->HasItem()) return;
    Fish(source->Position(), duration, [this, spot = engine::Ref(*source), quantity] {
        if (!spot || !spot->HasItem()) return;
        spot->RemoveItem();
        spot->GainItem(*this, quantity);
    });
}

engine::Routine PlayerCharacter::FishRoutine(float duration) {
    co_await engine::Seconds(kCastTime);
    const double bite_time = engine::Time() + duration;
    while (engine::Time() < bite_time && !IsMoving() && !IsDead()) co_await engine::NextFrame();
    EndAct(engine::Time() < bite_time ? ActEnd::GaveUp : ActEnd::Caught);
}

}  // namespace Thistlewake
