#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "services/ads/rewarded_video.h"

namespace services {

enum class AdOrientation { Vertical, Horizontal };

struct AdRequest {
    std::string placement_id;
    bool supports_deep_links = false;
    int image_width = 0;
    int image_height = 0;
    std::string user_id;
    std::string media_extra;
    AdOrientation orientation = AdOrientation::Vertical;
};

/// Hears either of an error, or that the video is loaded and then that it is cached.
class VideoLoadListener {
public:
    virtual ~VideoLoadListener() = default;

    virtual void OnError(int /*code*/, const std::string& /*message*/) {}
    virtual void OnLoaded(const std::shared_ptr<RewardedVideo>&) {}
    virtual void OnCached(const std::shared_ptr<RewardedVideo>&) {}
};

/// Asks the service for a video. The listener hears the outcome in a later frame.
class AdLoader {
public:
    // The codes of `VideoLoadListener::OnError`.
    static constexpr int kNotInitialised = 1;
    static constexpr int kNoPlacement = 2;
    static constexpr int kNoVideo = 3;

    void LoadRewardedVideo(const AdRequest& request,
                           std::shared_ptr<VideoLoadListener> listener) const;
};

/// The rewarded-video service. It reaches no advertising network and sends nothing anywhere: every
/// placement is filled with one built-in placeholder. Answers come on the main thread, at the start
/// of the next frame and in the order of their requests.
class AdClient : public engine::System {
public:
    using InitCallback = std::function<void(bool success, const std::string& message)>;

    static AdClient& Get() { return engine::Local<AdClient>(); }

    void Initialise(InitCallback done);
    AdLoader CreateLoader() const { return {}; }
    /// Whether the service has all that it needs. The placeholder asks the player for nothing.
    bool RequestPermissions() const { return true; }

private:
    friend class AdLoader;

    void OnReceive() override;
    void Fill(const AdRequest& request, VideoLoadListener& listener) const;

    std::vector<std::function<void()>> answers;
    bool is_initialised = false;
};

}  // namespace services
