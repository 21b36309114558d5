/*
 * Requests and initialisation are queued as closures and answered together at the next receive
 * step, each guarded on its own. Whether the service is initialised is checked on answering, so a
 * load requested straight after `Initialise` still succeeds.
 */
#include "services/ads/ad_client.h"

#include <utility>

#include "engine/assets/object_template.h"

namespace services {
namespace {

constexpr char kPlaceholder[] = "templates/services/placeholder_video";

}  // namespace

void AdLoader::LoadRewardedVideo(const AdRequest& request,
                                 std::shared_ptr<VideoLoadListener> listener) const {
    AdClient& client = AdClient::Get();
    // The closure holds copies of the request and the shared listener, so both outlive the
    // caller's.
    client.answers.push_back([&client, request, listener] { client.Fill(request, *listener); });
}

void AdClient::Initialise(InitCallback done) {
    answers.push_back([this, done] {
        is_initialised = true;
        done(true, "");
    });
}

void AdClient::OnReceive() {
    // The queue is emptied before it runs: a callback may ask for more, and that waits for the
    // next round.
    for (const auto& answer : std::exchange(answers, {})) {
        engine::Guarded("a rewarded-video callback", answer);
    }
}

void AdClient::Fill(const AdRequest& request, VideoLoadListener& listener) const {
    if (!is_initialised) {
        return listener.OnError(AdLoader::kNotInitialised, "The service is not initialised.");
    }
    if (request.placement_id.empty()) {
        return listener.OnError(AdLoader::kNoPlacement, "The request names no placement.");
    }
    const auto* screen = engine::TryLoad<engine::ObjectTemplate>(kPlaceholder);
    if (!screen) return listener.OnError(AdLoader::kNoVideo, "There is no video.");

    const auto video = std::make_shared<RewardedVideo>(*screen);
    listener.OnLoaded(video);
    listener.OnCached(video);
}

}  // namespace services
