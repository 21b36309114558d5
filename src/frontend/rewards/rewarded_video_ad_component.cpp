/*
 * Loads a rewarded video, shows it on request and pays out coins and items when it has been
 * watched to the end. A load request carries a listener that stores the arriving video in the
 * component and gives it a second listener for playback. Completion starts the payout, and closing
 * loads the next video, so one is usually being fetched before it is asked for. Both listeners
 * check that the component still exists before they use it.
 */
#include "frontend/rewards/rewarded_video_ad_component.h"

#include <thread>
#include <utility>

#include "core/data/item_data.h"
#include "engine/input/input.h"
#include "frontend/rewards/grant_reward.h"

namespace Thistlewake {

using services::AdClient;
using VideoPtr = std::shared_ptr<services::RewardedVideo>;

namespace {

/// What outlives a scene.
struct AdState {
    std::thread::id mainThreadId;
    bool isAdSdkInited = false;
};

// Requests differ only in their placement.
services::AdRequest RequestFor(const std::string& placement) {
    return {.placement_id = placement,
            .supports_deep_links = true,
            .image_width = 1080,
            .image_height = 1920,
            .user_id = "user123",
            .media_extra = "media_extra",
            .orientation = services::AdOrientation::Horizontal};
}

/// What both listeners know. The service may call them after the component has gone.
class AdListener {
public:
    explicit AdListener(RewardedVideoAdComponent& component) : m_RewardVideoComponent(component) {}

protected:
    bool IsOnMainThread() const { return std::this_thread::get_id() == m_MainThreadId; }

    engine::Ref<RewardedVideoAdComponent> m_RewardVideoComponent;

private:
    // Copied when the listener is made, so a callback on another thread can compare ids without
    // looking up AdState there.
    std::thread::id m_MainThreadId = engine::Local<AdState>().mainThreadId;
};

class RewardAdInteractionListener : public AdListener, public services::VideoPlayListener {
public:
    using AdListener::AdListener;

    void OnShown() override { Log("show"); }
    void OnSkipped() override { Log("skip"); }
    void OnError() override { Log("error", engine::LogLevel::Error); }
    // Completion alone pays out; a video that is shown, skipped or fails is just logged by its
    // callback.
    void OnCompleted() override {
        Log("complete");
        if (m_RewardVideoComponent) m_RewardVideoComponent->SendRewardItem();
    }
    // Loading the next video also releases the one that was just closed.
    void OnClosed() override {
        Log("close");
        if (m_RewardVideoComponent) m_RewardVideoComponent->LoadRewardAd();
    }

private:
    void Log(std::string_view what, engine::LogLevel level = engine::LogLevel::Info) const {
        engine::Log(level,
                    engine::Format("rewardVideoAd {}  on main thread: {}", what, IsOnMainThread()));
    }
};

}  // namespace

class RewardVideoAdListener : public AdListener, public services::VideoLoadListener {
public:
    using AdListener::AdListener;

    void OnError(int, const std::string& message) override {
        engine::LogError("OnRewardError: {}  on main thread: {}", message, IsOnMainThread());
    }
    void OnLoaded(const VideoPtr& video) override {
        // The scene may have ended during the load; the video is then not kept.
        if (!m_RewardVideoComponent) return;
        // Set before the video is stored, so that ShowRewardAd finds no video whose completion
        // would go unheard.
        video->SetListener(std::make_shared<RewardAdInteractionListener>(*m_RewardVideoComponent));
        m_RewardVideoComponent->rewardAd = video;
    }
    void OnCached(const VideoPtr&) override {
        engine::LogInfo("OnRewardVideoCached RewardVideoAd ad on main thread: {}",
                        IsOnMainThread());
    }
};

REGISTER_TYPE(RewardedVideoAdComponent);

void RewardedVideoAdComponent::Describe(engine::Fields& fields) {
    fields("slotId", slotId);
    fields("rewardCoin", rewardCoin);
    fields("rewardItemDatas", rewardItemDatas);
    fields("reward_on_key", reward_on_key);
    fields.Operation("LoadRewardAd", this, &RewardedVideoAdComponent::LoadRewardAd);
    fields.Operation("ShowRewardAd", this, &RewardedVideoAdComponent::ShowRewardAd);
    fields.Operation("SendRewardItem", this, &RewardedVideoAdComponent::SendRewardItem);
}

void RewardedVideoAdComponent::OnCreate() {
    AdState& state = engine::Local<AdState>();
    state.mainThreadId = std::this_thread::get_id();
    // A failed start leaves the flag false, so the next component to be created tries again.
    if (!state.isAdSdkInited) AdClient::Get().Initialise(InitAdSdkCallback);
}

// Touches only AdState, so the answer may come after the component that asked has gone.
void RewardedVideoAdComponent::InitAdSdkCallback(bool success, const std::string&) {
    engine::Local<AdState>().isAdSdkInited = success;
}

void RewardedVideoAdComponent::OnFrame() {
    if (reward_on_key && engine::Input::Get().WasReleased(engine::KeyFromName("1"))) {
        SendRewardItem();
    }
}

void RewardedVideoAdComponent::LoadRewardAd() {
    // The member is emptied before the release, and stays null until OnLoaded fills it, so a
    // released video cannot be shown.
    if (const VideoPtr old = std::exchange(rewardAd, nullptr)) old->Release();
    // The loader is kept for later loads by this component, so permissions are requested only
    // along with the first.
    if (!loader) {
        loader = AdClient::Get().CreateLoader();
        AdClient::Get().RequestPermissions();
    }
    loader->LoadRewardedVideo(RequestFor(slotId), std::make_shared<RewardVideoAdListener>(*this));
}

void RewardedVideoAdComponent::ShowRewardAd() {
    if (rewardAd) return rewardAd->Show();
    // This call shows nothing: the video arrives later through OnLoaded, and ShowRewardAd has to
    // be called again.
    LoadRewardAd();
    engine::LogError("请先加载广告");
}

void RewardedVideoAdComponent::SendRewardItem() {
    StartRoutine(Reward());
}

engine::Routine RewardedVideoAdComponent::Reward() {
    // Moves the grant to the end of the frame, out of the ad callback or key check that asked for
    // it.
    co_await engine::EndOfFrame();
    engine::LogInfo("SendRewardItem : rewardCoin = {}", rewardCoin);
    GrantReward(rewardItemDatas, rewardCoin);
}

}  // namespace Thistlewake
