#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace services {

/// A video watched to its end is shown, completed, verified, arrived and closed, in this order.
/// One that is cut short is shown, skipped and closed.
class VideoPlayListener {
public:
    virtual ~VideoPlayListener() = default;

    virtual void OnShown() {}
    virtual void OnCompleted() {}
    virtual void OnRewardVerified() {}
    virtual void OnRewardArrived() {}
    virtual void OnSkipped() {}
    virtual void OnClosed() {}
    virtual void OnBarClicked() {}
    virtual void OnError() {}
};

/// The screen that stands in for a video. It runs on the real clock, and removes itself.
class PlaceholderVideo : public engine::Component {
public:
    float length = 6;  ///< Seconds.
    engine::Ref<engine::Image> progress;
    engine::Ref<engine::Text> countdown;

    /// Offers buttons "Skip" and "ClickBar".
    void Describe(engine::Fields& fields) override;

private:
    friend class RewardedVideo;

    void OnFrame() override;
    void Finish(bool was_watched);

    std::shared_ptr<VideoPlayListener> listener;  ///< None once it has finished.
    float played = 0;
};

/// A loaded video, good for one showing.
class RewardedVideo {
public:
    explicit RewardedVideo(const engine::ObjectTemplate& screen) : screen(&screen) {}

    /// Before `Show`.
    void SetListener(std::shared_ptr<VideoPlayListener> value) { listener = std::move(value); }
    /// Does nothing while it plays. Afterwards it is an error.
    void Show();
    /// Takes it off the screen. Its listener hears no more.
    void Release();

private:
    const engine::ObjectTemplate* screen;  ///< None once it is used up.
    std::shared_ptr<VideoPlayListener> listener = std::make_shared<VideoPlayListener>();
    engine::Ref<PlaceholderVideo> playing;
};

}  // namespace services
