/*
 * Plays a controller's states and applies them to scene objects. Once a frame AnimationSystem
 * walks its animators; for each, Advance takes at most one transition, moves the phase on and
 * raises the events it passed, then PoseParts blends the parts towards the new phase if posing is
 * on. The setters only write into `values`, which the next TakeTransition reads. A state is
 * entered through Enter alone, which resets what depends on it. OnAttach has to come before the
 * rest, as it fills `values` through Rebind.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/animation/animator_controller.h"
#include "engine/base/merge_in_order.h"

namespace engine {
namespace {

constexpr float kBlendToNext = 0.15f;

// A parameter of another type counts as missing, so SetBool on a Float changes nothing.
std::optional<std::size_t> Lookup(const AnimatorController* controller, std::string_view name,
                                  ParameterType type) {
    if (!controller) return std::nullopt;
    const std::optional<std::size_t> index = controller->FindParameter(name);
    if (!index || controller->Parameters()[*index].type != type) return std::nullopt;
    return index;
}

}  // namespace

REGISTER_TYPE(Animator);

void Animator::Describe(Fields& fields) {
    fields("controller", controller);
}

void Animator::OnAttach() {
    if (!controller) return;
    // Given here and not on joining, so that an animator that stops and starts again returns to
    // its old place in the walk.
    order = Local<AnimationSystem>().next_order++;
    Rebind();
}

void Animator::OnActivate() {
    // One that is still listed was switched off and on again before a walk dropped it. Joining now
    // would give it a second entry, and two updates a frame.
    if (controller && !listed) Local<AnimationSystem>().Join(*this);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const auto index = Lookup(controller, name, ParameterType::Bool)) values.at(*index) = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const auto index = Lookup(controller, name, ParameterType::Int)) {
        values.at(*index) = static_cast<float>(value);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const auto index = Lookup(controller, name, ParameterType::Float))
        values.at(*index) = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (const auto index = Lookup(controller, name, ParameterType::Trigger)) values.at(*index) = 1;
}

bool Animator::GetBool(std::string_view name) const {
    const auto index = Lookup(controller, name, ParameterType::Bool);
    return index && values.at(*index) != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const auto index = Lookup(controller, name, ParameterType::Int);
    return index ? RoundToInt(values.at(*index)) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const auto index = Lookup(controller, name, ParameterType::Float);
    return index ? values.at(*index) : 0;
}

std::vector<std::string_view> Animator::ParameterNames() const {
    std::vector<std::string_view> names;
    if (!controller) return names;
    for (const auto& parameter : controller->Parameters()) names.push_back(parameter.name);
    return names;
}

void Animator::Rebind() {
    if (!controller) return;
    values.clear();
    for (const auto& parameter : controller->Parameters()) values.push_back(parameter.start_value);
    Enter(0, 0);
}

std::string_view Animator::StateName() const {
    return controller ? controller->Nodes()[current].name : std::string_view();
}

void Animator::Advance(float seconds) {
    // This comes first, so a state that reached its end in the last frame was posed there before
    // it is left.
    TakeTransition();

    const AnimatorController::Node& node = controller->Nodes()[current];
    const bool fresh = !std::exchange(entered, true);
    if (fresh) {
        for (const StateBehaviour* behaviour : node.state->behaviours) {
            if (behaviour) behaviour->OnStateEnter(*this);
        }
    }

    // A state plays at most once through in a frame, however fast it is told to go.
    const float speed = node.speed ? values[*node.speed] : 1;
    // With a duration of 2 seconds and a speed of 1, a frame of 0.1 seconds is a step of 0.05. A
    // speed of zero or less holds the state still. LinkState keeps the duration above zero.
    const float step = speed > 0 ? std::min(1.f, seconds * speed / node.state->duration) : 0;
    // Events lie strictly after `from`, so only a start below zero lets one at time 0 happen in
    // the state's first frame.
    const float from = fresh ? -1 : phase;
    const float to = phase + step;
    // From 0.9 a step of 0.3 gives 1.2: the events up to the end are raised first, then those from
    // the start to 0.2, where the new round stands.
    const bool wraps = node.state->loop && to >= 1;
    phase = wraps ? to - 1 : std::min(to, 1.f);
    blend_left = std::max(0.f, blend_left - seconds);

    RaiseEvents(from, to);
    if (wraps) RaiseEvents(-1, to - 1);
}

void Animator::TakeTransition() {
    const AnimatorController::Node& node = controller->Nodes()[current];
    // The exits are tried in their order, and one without conditions holds at once. The state's
    // own `next` counts only when no exit holds.
    const auto taken = std::ranges::find_if(node.exits, [&](const AnimatorController::Exit& exit) {
        return std::ranges::all_of(exit.conditions, [&](const AnimationCondition& condition) {
            return condition.Holds(values[condition.parameter]);
        });
    });
    if (taken != node.exits.end()) {
        Enter(taken->to, taken->blend);
    } else if (node.next && phase >= 1) {
        Enter(*node.next, kBlendToNext);
    }

    for (std::size_t i = 0; i < values.size(); ++i) {
        if (controller->Parameters()[i].type == ParameterType::Trigger) values[i] = 0;
    }
}

void Animator::Enter(std::size_t state, float blend_seconds) {
    current = state;
    phase = 0;
    blend_length = blend_left = blend_seconds;
    entered = settled = false;
    // The blend starts from what is shown now, not from the old state's pose, so that a transition
    // in the middle of a blend makes no jump.
    for (BoundPart& part : parts) part.blend_start = part.shown;
}

void Animator::RaiseEvents(float from, float to) {
    for (const AnimationEvent& event : controller->Nodes()[current].state->events) {
        // An event on the border of two frames is raised once: one at 0.5 belongs to the frame
        // that ends there, not to the one that starts there.
        if (event.time <= from || event.time > to) continue;
        const auto& components = Object().Components();
        for (std::size_t i = 0; i < components.size(); ++i) {  // an operation may add a component
            if (!Call::Offers(*components[i], event.operation)) continue;
            Call{*components[i], event.operation, event.argument}();
        }
    }
}

void Animator::BindParts() {
    for (const AnimatorController::Part& part : controller->Parts()) {
        SceneObject* object = part.name == "." ? &Object() : Object().FindChild(part.name);
        // A part that is not found still gets an entry, because `parts`, the controller's Parts
        // and each node's tracks share one index. The transform at this moment becomes the rest
        // that all poses build on.
        parts.push_back({object, object ? object->LocalTransform() : Transform{}, {}, {}});
    }
}

void Animator::PoseParts() {
    if (settled) return;
    if (parts.empty()) BindParts();

    const AnimatorController::Node& node = controller->Nodes()[current];
    // With 0.05 of 0.2 seconds left the weight is 0.75. A blend of no length never reaches the
    // division.
    const float weight = blend_left > 0 ? 1 - blend_left / blend_length : 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        BoundPart& part = parts[i];
        if (!part.object) continue;
        const AnimationTrack* track = node.tracks[i];
        // Without a track the part eases back to its rest, rather than keeping what the last state
        // did to it.
        const PartPose wanted = track ? track->Sample(phase, node.state->loop) : PartPose{};
        part.shown = Lerp(part.blend_start, wanted, weight);

        const AnimatorController::Part& animated = controller->Parts()[i];
        Transform local = part.object->LocalTransform();
        if (animated.moves) local.position = part.rest.position + part.shown.move;
        if (animated.turns) local.rotation = part.rest.rotation * Quat::Euler(part.shown.turn);
        if (animated.scales) local.scale = Scale(part.rest.scale, part.shown.scale);
        part.object->SetLocalTransform(local);
    }
    // A loop never settles, as its phase wraps before it stays at 1. Enter clears the flag.
    settled = phase >= 1 && weight >= 1;
}

void AnimationSystem::Join(Animator& animator) {
    animator.listed = true;
    // Not straight into `running`, since an animator may be activated while OnAnimate walks that
    // list by index.
    arrivals.push_back({animator.order, animator});
}

void AnimationSystem::OnAnimate() {
    const float seconds = FrameTime();
    // One made during the walk waits for the next frame. One that starts running again during the
    // walk is reached if the walk has not passed it yet.
    const std::uint64_t end = next_order;
    MergeInOrder(running, arrivals);
    for (std::size_t i = 0; i < running.size(); ++i) {
        Animator* animator = running[i].animator.Get();
        if (!animator || animator->order >= end || !animator->IsRunning()) continue;
        Guarded("an animator", [&] {
            animator->Advance(seconds);
            if (poses_parts) animator->PoseParts();
        });
        if (arrivals.empty()) continue;
        // The merge may shift the entry just updated, so its index is looked up by its unique
        // order. If 5 was just updated and 3 and 7 arrive, the walk goes on after 5: 7 still runs
        // in this frame, 3 in the next.
        const std::uint64_t passed = running[i].order;
        MergeInOrder(running, arrivals);
        i = static_cast<std::size_t>(std::ranges::find(running, passed, &Entry::order) -
                                     running.begin());
    }
    // Stopped animators leave only after the walk. Clearing `listed` is what lets OnActivate join
    // them again.
    std::erase_if(running, [](const Entry& entry) {
        Animator* animator = entry.animator.Get();
        if (animator && animator->IsRunning()) return false;
        if (animator) animator->listed = false;
        return true;
    });
}

}  // namespace engine
