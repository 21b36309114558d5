/*
 * Plays a placeholder screen in place of a video and reports its course to a listener. `Show`
 * creates the screen and hands it the listener; the screen then counts real time until it is
 * watched or skipped, and `Finish` destroys it and tells the outcome.
 */
#include "services/ads/rewarded_video.h"

#include <utility>

#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"

namespace services {

REGISTER_TYPE(PlaceholderVideo);

void PlaceholderVideo::Describe(engine::Fields& fields) {
    fields("length", length);
    fields("progress", progress);
    fields("countdown", countdown);
    fields.Operation("Skip", [this] { Finish(false); });
    fields.Operation("ClickBar", [this] {
        if (listener) listener->OnBarClicked();
    });
}

void PlaceholderVideo::OnFrame() {
    played += engine::RealFrameTime();
    if (played >= length) return Finish(true);
    if (progress) progress->fill_amount = played / length;
    // Rounded up, so with a length of 6 it reads 1 at 5.2 seconds.
    if (countdown) countdown->text = engine::Format("{}", engine::CeilToInt(length - played));
}

void PlaceholderVideo::Finish(bool was_watched) {
    Object().Destroy();
    // Taking the listener first means that a second finish reports nothing.
    const auto told = std::exchange(listener, nullptr);
    if (!told) return;
    if (was_watched) {
        told->OnCompleted();
        told->OnRewardVerified();
        told->OnRewardArrived();
    } else {
        told->OnSkipped();
    }
    told->OnClosed();
}

void RewardedVideo::Show() {
    if (playing) return;
    // A listener may well release this video in its callback.
    const auto told = listener;
    if (!screen) return told->OnError();
    playing = engine::Instantiate(*std::exchange(screen, nullptr)).Require<PlaceholderVideo>();
    playing->listener = told;
    told->OnShown();
}

void RewardedVideo::Release() {
    screen = nullptr;
    // A listener that ignores everything takes over, so `Show` can still call it.
    listener = std::make_shared<VideoPlayListener>();
    if (!playing) return;
    playing->listener = nullptr;
    playing->Object().Destroy();
}

}  // namespace services
