#pragma once

#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Fields;

/// How far a part is from its rest place. The default is the rest place itself.
struct PartPose {
    Vec3 move;
    Vec3 turn;  ///< Euler angles, about the part's own axes.
    Vec3 scale = Vec3::One();
};

PartPose Lerp(const PartPose& a, const PartPose& b, float t);

/// The keyframes of one part in one state. Each list eases from key to key; one key holds still.
struct AnimationTrack {
    std::vector<Vec3> move;
    std::vector<Vec3> turn;
    std::vector<Vec3> scale;
    /// Where the keys lie in the state, rising from 0 to at most 1. Empty spreads them evenly.
    std::vector<float> times;
    /// A steady turn on top of the keys, in degrees over the whole state: wheels and sails.
    Vec3 spin;

    void Describe(Fields& fields);

    /// What is wrong with `times`; empty when nothing is.
    std::string_view Problem() const;
    /// The pose at `phase`, in 0..1. In a loop the last key leads back to the first.
    PartPose Sample(float phase, bool loop) const;
};

}  // namespace engine
