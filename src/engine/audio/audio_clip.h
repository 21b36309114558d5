#pragma once

#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

/// A WAV file. Loading reads only its header; the samples are left to whatever plays it.
class AudioClip final : public FileAsset {
public:
    static constexpr std::string_view kExtension = ".wav";

    /// Seconds.
    float Length() const { return length; }

private:
    void OnLoaded() override;

    float length = 0;
};

}  // namespace engine
