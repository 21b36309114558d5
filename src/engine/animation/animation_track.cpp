/*
 * Turns the keys of one part into a pose for a given phase. Sample runs the three lists through
 * SampleKeys, which finds the span around the phase and eases across it; Problem checks the times
 * that this search relies on.
 */
#include "engine/animation/animation_track.h"

#include <algorithm>
#include <functional>

#include "engine/assets/fields.h"

namespace engine {
namespace {

// The slope is zero at both ends, so a part slows to a stop at each key.
float Ease(float t) {
    return t * t * (3 - 2 * t);
}

Vec3 SampleKeys(const std::vector<Vec3>& keys, const std::vector<float>& times, float phase,
                bool loop, Vec3 rest) {
    if (keys.empty()) return rest;
    if (keys.size() == 1) return keys.front();

    // A loop has one span more, from the last key to the first. Four keys without times lie at 0,
    // 0.25, 0.5 and 0.75 in a loop, else at 0, 1/3, 2/3 and 1.
    const std::size_t spans = loop ? keys.size() : keys.size() - 1;
    const auto time_of = [&](std::size_t key) {
        if (times.empty()) return static_cast<float>(key) / static_cast<float>(spans);
        return key < times.size() ? times[key] : 1.f;
    };
    std::size_t key = 0;
    while (key + 1 < spans && phase >= time_of(key + 1)) ++key;
    const float t = InverseLerp(time_of(key), time_of(key + 1), phase);
    return Lerp(keys[key], keys[(key + 1) % keys.size()], Ease(t));
}

}  // namespace

PartPose Lerp(const PartPose& a, const PartPose& b, float t) {
    return {Lerp(a.move, b.move, t), Lerp(a.turn, b.turn, t), Lerp(a.scale, b.scale, t)};
}

void AnimationTrack::Describe(Fields& fields) {
    fields("move", move);
    fields("turn", turn);
    fields("scale", scale);
    fields("times", times);
    fields("spin", spin);
}

std::string_view AnimationTrack::Problem() const {
    if (times.empty()) return {};
    // Equal neighbours are refused too: they would make a span of no length.
    const bool rising = std::ranges::adjacent_find(times, std::greater_equal()) == times.end();
    if (!rising || times.front() != 0 || times.back() > 1)
        return "expected times that rise from 0 to at most 1";
    for (const std::vector<Vec3>* keys : {&move, &turn, &scale}) {
        if (keys->size() > 1 && keys->size() != times.size())
            return "expected one time for each key";
    }
    return {};
}

PartPose AnimationTrack::Sample(float phase, bool loop) const {
    return {SampleKeys(move, times, phase, loop, {}),
            SampleKeys(turn, times, phase, loop, {}) + spin * phase,
            SampleKeys(scale, times, phase, loop, Vec3::One())};
}

}  // namespace engine
