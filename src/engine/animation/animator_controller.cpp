/*
 * Checks a loaded state machine and turns its names into indices, so that playing it needs no
 * lookups by name for states, parts or conditions. OnLoaded drives this: it fills the parameters,
 * then the nodes, then links each state with its tracks, and last spreads the transitions over the
 * nodes as exits. The Link methods depend on that order, since they look names up in the lists
 * filled before. Whatever does not resolve goes to Reject, which throws and so ends the load.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// An animator divides by the duration, so it must stay clear of zero.
constexpr float kShortestState = 0.01f;

template <class Named>
std::optional<std::size_t> IndexOf(const std::vector<Named>& list, std::string_view name) {
    const auto found = std::ranges::find(list, name, &Named::name);
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

REGISTER_TYPE(AnimatorController);

void AnimationEvent::Describe(Fields& fields) {
    fields("time", time);
    fields("operation", operation);
    fields("argument", argument);
}

// Every type of parameter is compared as a float; a Bool or a Trigger that is set is 1.
bool AnimationCondition::Holds(float actual) const {
    switch (test) {
        case Test::Less: return actual < value;
        case Test::Greater: return actual > value;
        case Test::Equal: return actual == value;
        case Test::NotEqual: return actual != value;
    }
    return false;
}

void AnimationTransition::Describe(Fields& fields) {
    fields("from", from);
    fields("to", to);
    fields("when", when);
    fields("blend", blend);
}

void AnimationState::Describe(Fields& fields) {
    fields("duration", duration);
    fields("loop", loop);
    fields("next", next);
    fields("final", is_final);
    fields("speed", speed);
    fields("tracks", tracks);
    fields("events", events);
    fields("behaviours", behaviours);
}

void AnimatorController::Describe(Fields& fields) {
    fields("parameters", parameter_types);
    fields("start_values", start_values);
    fields("states", states);
    fields("transitions", transitions);
}

std::optional<std::size_t> AnimatorController::FindParameter(std::string_view name) const {
    return IndexOf(parameters, name);
}

void AnimatorController::OnLoaded() {
    for (const auto& [name, type] : parameter_types) parameters.push_back({name, type});
    for (const auto& [name, value] : start_values) {
        parameters[RequireParameter(name, "start_values")].start_value = value;
    }

    // All nodes are made before any is linked, because a state's `next` may name a later one. They
    // point into `states`, which must not change from here on.
    for (const auto& [name, state] : states) nodes.push_back({name, &state});
    if (nodes.empty()) Reject("states", "expected at least one state");
    for (Node& node : nodes) LinkState(node);
    // A state linked early knows only the parts found so far. If the first animates an arm and the
    // second a leg too, the first has one track until this adds a null for the leg.
    for (Node& node : nodes) node.tracks.resize(parts.size());

    for (std::size_t i = 0; i < transitions.size(); ++i) {
        LinkTransition(transitions[i], Format("transitions[{}]", i));
    }
}

void AnimatorController::LinkState(Node& node) {
    const AnimationState& state = *node.state;
    const std::string key = Format("states.{}", node.name);
    if (state.duration < kShortestState) {
        Reject(key + ".duration", Format("expected at least {} seconds", kShortestState));
    }
    if (state.loop && !state.next.empty()) Reject(key + ".next", "a loop never ends");
    if (!state.next.empty()) node.next = RequireState(state.next, key + ".next");
    if (!state.speed.empty()) node.speed = RequireParameter(state.speed, key + ".speed");
    for (const AnimationEvent& event : state.events) {
        if (event.time < 0 || event.time > 1) Reject(key + ".events", "expected a time in 0..1");
    }
    for (const auto& [part_name, track] : state.tracks) LinkTrack(node, part_name, track);
}

void AnimatorController::LinkTrack(Node& node, const std::string& part_name,
                                   const AnimationTrack& track) {
    if (const std::string_view problem = track.Problem(); !problem.empty()) {
        Reject(Format("states.{}.tracks.{}.times", node.name, part_name), problem);
    }
    // An index equal to the size stands for a part that no track has named yet.
    const std::size_t index = IndexOf(parts, part_name).value_or(parts.size());
    if (index == parts.size()) parts.push_back({part_name});
    // The flags gather over all states. A part that one state moves is thus written in every
    // state, which brings it back to rest where a state has no keys for it.
    parts[index].moves |= !track.move.empty();
    parts[index].turns |= !track.turn.empty() || track.spin != Vec3{};
    parts[index].scales |= !track.scale.empty();
    node.tracks.resize(parts.size());
    node.tracks[index] = &track;
}

void AnimatorController::LinkTransition(const AnimationTransition& transition,
                                        const std::string& key) {
    Exit exit{RequireState(transition.to, key + ".to"), transition.blend, {}};
    bool triggered = false;
    for (const std::string& text : transition.when) {
        exit.conditions.push_back(ParseCondition(text, key + ".when"));
        triggered |= parameters[exit.conditions.back().parameter].type == ParameterType::Trigger;
    }

    // A state named here gets the exit even if it is final or the target itself. The tests further
    // down are only for transitions without `from`.
    for (const std::string& name : transition.from) {
        nodes[RequireState(name, key + ".from")].exits.push_back(exit);
    }
    if (!transition.from.empty()) return;
    for (Node& node : nodes) {
        // Only a trigger starts its state over: a lasting condition would do so in every frame.
        const bool restarts = &node == &nodes[exit.to];
        // With the condition "Move" and the target "walk", "walk" itself gets no exit, or it would
        // be entered anew as long as Move is set. Exits keep the order of the transitions, and so
        // their priority.
        if (!node.state->is_final && (triggered || !restarts)) node.exits.push_back(exit);
    }
}

AnimationCondition AnimatorController::ParseCondition(std::string_view text,
                                                      const std::string& key) const {
    using enum AnimationCondition::Test;
    static constexpr std::pair<std::string_view, AnimationCondition::Test> kSigns[] = {
        {"<", Less}, {">", Greater}, {"==", Equal}, {"!=", NotEqual}};

    // "Speed > 0.5" becomes the parameter Speed, Greater and 0.5. The signs are tried before the
    // leading "!", and text without any sign is taken as a bare name.
    for (const auto& [sign, test] : kSigns) {
        const std::size_t at = text.find(sign);
        if (at == std::string_view::npos) continue;
        const std::optional<float> value = ParseNumber<float>(Trim(text.substr(at + sign.size())));
        if (!value) Reject(key, Format("expected a number after {} in \"{}\"", sign, text));
        return {RequireParameter(Trim(text.substr(0, at)), key), test, *value};
    }
    // The value stays 0, so "!Move" holds while Move is 0, and "Move" while it is anything else.
    if (text.starts_with('!')) return {RequireParameter(text.substr(1), key), Equal};
    return {RequireParameter(text, key), NotEqual};
}

std::size_t AnimatorController::RequireParameter(std::string_view name,
                                                 const std::string& key) const {
    const std::optional<std::size_t> index = FindParameter(name);
    // Reject throws and does not return, so the index below is there whenever it is read.
    if (!index) Reject(key, Format("there is no parameter \"{}\"", name));
    return *index;
}

std::size_t AnimatorController::RequireState(std::string_view name, const std::string& key) const {
    const std::optional<std::size_t> index = IndexOf(nodes, name);
    if (!index) Reject(key, Format("there is no state \"{}\"", name));
    return *index;
}

}  // namespace engine
