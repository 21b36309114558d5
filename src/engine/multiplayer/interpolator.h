#pragma once

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/base/math.h"

namespace engine {

/// Keeps timed measurements of a value, and reads the value between them at a later moment.
/// It never guesses beyond the newest one.
template <class T>
class BufferedInterpolator {
public:
    /// Forgets every measurement: the value is `to` from `time` on.
    void ResetTo(const T& to, double time) {
        samples.assign(1, {time, to});
        value = to;
        newest_measured = -std::numeric_limits<double>::infinity();
    }

    /// A measurement older than an earlier one is ignored.
    void AddMeasurement(const T& measured, double sent_time) {
        if (sent_time <= newest_measured) return;
        newest_measured = sent_time;
        if (samples.size() >= kMaxSamples) samples.erase(samples.begin());
        samples.push_back({sent_time, measured});
    }

    void Update(double render_time) {
        while (samples.size() > 1 && samples[1].time <= render_time) samples.erase(samples.begin());
        if (samples.empty()) return;
        const Sample& from = samples.front();
        if (samples.size() == 1 || render_time <= from.time) {
            value = from.value;
            return;
        }
        const Sample& to = samples[1];
        value = Blend(from.value, to.value,
                      static_cast<float>((render_time - from.time) / (to.time - from.time)));
    }

    const T& Value() const { return value; }

private:
    static constexpr size_t kMaxSamples = 64;

    struct Sample {
        double time;
        T value;
    };

    static float Blend(float from, float to, float t) { return from + (to - from) * t; }
    static Quat Blend(const Quat& from, const Quat& to, float t) { return Slerp(from, to, t); }

    std::vector<Sample> samples;
    double newest_measured = -std::numeric_limits<double>::infinity();
    T value{};
};

using FloatInterpolator = BufferedInterpolator<float>;
using RotationInterpolator = BufferedInterpolator<Quat>;

}  // namespace engine
