#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_track.h"
#include "engine/assets/asset.h"
#include "engine/base/ordered_map.h"

// docs/animation.md describes the file.
namespace engine {

class Animator;

enum class ParameterType { Bool, Int, Float, Trigger };
ENGINE_ENUM(ParameterType, Bool, Int, Float, Trigger)

/// Something that happens whenever an animator enters a state. Every animator of the controller
/// shares the one instance.
class StateBehaviour : public Asset {
public:
    virtual void OnStateEnter(Animator&) const {}
};

/// Calls an operation on every component of the animator's object that offers it.
struct AnimationEvent {
    float time = 0;  ///< Where it lies in the state, in 0..1.
    std::string operation;
    std::string argument;

    void Describe(Fields& fields);
};

/// A test of one parameter, written "Move", "!Move" or, with <, >, == or !=, "Speed > 0.5".
struct AnimationCondition {
    enum class Test { Less, Greater, Equal, NotEqual };

    std::size_t parameter = 0;
    Test test = Test::NotEqual;
    float value = 0;

    bool Holds(float actual) const;
};

struct AnimationTransition {
    /// Empty: any state that is not final.
    std::vector<std::string> from;
    std::string to;
    std::vector<std::string> when;
    float blend = 0.12f;  ///< Seconds.

    void Describe(Fields& fields);
};

struct AnimationState {
    float duration = 1;  ///< Seconds.
    bool loop = false;
    /// The state that follows when this one has played out. Without one it holds its last pose.
    std::string next;
    /// Only a transition that names the state leaves it.
    bool is_final = false;
    /// A parameter that multiplies the playing speed.
    std::string speed;
    /// By the name of a descendant of the animator's object; "." is the object itself.
    OrderedMap<std::string, AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    std::vector<const StateBehaviour*> behaviours;

    void Describe(Fields& fields);
};

/// A state machine that poses the parts of a model. It starts in its first state.
class AnimatorController final : public Asset {
public:
    struct Parameter {
        std::string name;
        ParameterType type;
        float start_value = 0;
    };
    /// A part, and what of it some state changes. The rest is left to others.
    struct Part {
        std::string name;
        bool moves = false;
        bool turns = false;
        bool scales = false;
    };
    /// A transition as one state sees it.
    struct Exit {
        std::size_t to = 0;
        float blend = 0;
        std::vector<AnimationCondition> conditions;
    };
    /// A state with every name in it looked up.
    struct Node {
        std::string_view name;
        const AnimationState* state = nullptr;
        std::optional<std::size_t> next = {};
        std::optional<std::size_t> speed = {};
        std::vector<Exit> exits = {};                    ///< The first that holds is taken.
        std::vector<const AnimationTrack*> tracks = {};  ///< One for each part; null rests.
    };

    void Describe(Fields& fields) override;

    const std::vector<Parameter>& Parameters() const { return parameters; }
    std::optional<std::size_t> FindParameter(std::string_view name) const;
    const std::vector<Part>& Parts() const { return parts; }
    const std::vector<Node>& Nodes() const { return nodes; }

private:
    void OnLoaded() override;
    void LinkState(Node& node);
    void LinkTrack(Node& node, const std::string& part_name, const AnimationTrack& track);
    void LinkTransition(const AnimationTransition& transition, const std::string& key);
    AnimationCondition ParseCondition(std::string_view text, const std::string& key) const;
    std::size_t RequireParameter(std::string_view name, const std::string& key) const;
    std::size_t RequireState(std::string_view name, const std::string& key) const;

    OrderedMap<std::string, ParameterType> parameter_types;
    OrderedMap<std::string, float> start_values;
    OrderedMap<std::string, AnimationState> states;
    std::vector<AnimationTransition> transitions;

    std::vector<Parameter> parameters;
    std::vector<Part> parts;
    std::vector<Node> nodes;
};

}  // namespace engine
