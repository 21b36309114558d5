/*
 * Plays the daily reward and the rewarded video through the HUD of simulated devices, and judges
 * the result mainly by the host's copy of the player. The first three tests run whole games, two
 * of them over a bad link. The countdown and load tests put a lone component on a bare device, and
 * the last one drives the ad service directly through a listener that records what it hears.
 */
#include <gmock/gmock.h>

#include "core/data/item_data.h"
#include "core/save/player_character_data.h"

#include "engine/graphics/screen.h"
#include "engine/os/preferences.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "frontend/rewards/day_reward.h"
#include "frontend/rewards/rewarded_video_ad_component.h"
#include "player/items/player_character_inventory.h"
#include "support/hud.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Has to outlast a whole video: after this long the Skip button must be gone and the reward given.
constexpr double kVideoSeconds = 6.5;

template <class T>
T& InScene() {
    return *engine::Scene::Current().Find<T>();
}

// Tells whether the host's copy holds exactly this many. With one bread, HasItem is true for 1 and
// false for 2, so a reward given twice fails as surely as one that never came.
bool HostSees(test::HudUser& user, std::string_view item, int quantity) {
    const auto& inventory = user.player.CopyOnServer().Inventory();
    const ItemData* data = ItemData::Get(item);
    return inventory.HasItem(data, quantity) && !inventory.HasItem(data, quantity + 1);
}

int GoldOnHost(test::HudUser& user) {
    return user.player.CopyOnServer().GetSData()->gold;
}

TEST(Rewards, BothReachTheHostAndTheDailyWaitOutlastsARestart) {
    test::Game game(test::kBadLink);
    test::HudUser host(game, game.Host());
    test::HudUser me(game, game.Join());
    const int gold = GoldOnHost(me);

    me.Touch("RewardButton");
    EXPECT_TRUE(me.Sees("点击领取"));
    me.Touch("Claim");
    // The second claim must be refused. The log gives the full wait of 86400 s; the label, read a
    // moment later, has just under 24 hours left and so shows 23 hours 59 minutes.
    me.Touch("Claim");
    EXPECT_TRUE(me.Sees("23小时 59分钟"));
    EXPECT_EQ(me.player.device.log->Count("冷却未完成，剩余时间: 86400秒。"), 1);
    me.Touch("Watch");
    game.Run(kVideoSeconds);
    EXPECT_FALSE(me.Sees("Skip"));
    test::ExpectPeersAgree(game);
    EXPECT_TRUE(HostSees(me, "bread", 1));
    EXPECT_TRUE(HostSees(me, "worm", 1));
    EXPECT_EQ(GoldOnHost(me), gold + 5);
    EXPECT_EQ(host.player.Count("bread"), 0);

    game.SaveAndReload();
    // The same device plays on after the reload, and the wait must still hold there: the claim
    // below has to leave exactly one bread.
    test::HudUser again(game, me.player.device);
    again.Touch("RewardButton");
    EXPECT_TRUE(again.Sees("23小时 59分钟"));
    again.Touch("Claim");
    test::ExpectPeersAgree(game);
    EXPECT_TRUE(HostSees(again, "bread", 1));
}

TEST(Rewards, ASkippedVideoGivesNothingAndTheNextOneIsLoaded) {
    test::Game game;
    test::HudUser me(game, game.Host());
    const int gold = GoldOnHost(me);
    me.Touch("RewardButton");
    for (const int width : {1600, 1280}) {
        engine::SetScreenSize(width, 720);
        EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    }

    me.Touch("Watch");
    EXPECT_THAT(test::LayoutFaults(), IsEmpty());
    me.Touch("Skip");
    // With reward_on_key not yet set, the key must give nothing; further down it is set and the
    // same key pays.
    me.Press(engine::KeyFromName("1"));
    game.Run(kVideoSeconds);
    EXPECT_EQ(GoldOnHost(me), gold);
    EXPECT_EQ(me.player.Count("worm"), 0);

    // The test asks for no load, so another video must have taken the skipped one's place by
    // itself.
    me.Touch("Watch");
    game.Run(kVideoSeconds);
    EXPECT_EQ(GoldOnHost(me), gold + 5);

    InScene<RewardedVideoAdComponent>().reward_on_key = true;
    me.Press(engine::KeyFromName("1"));
    me.Settle();
    EXPECT_EQ(GoldOnHost(me), gold + 10);
}

TEST(Rewards, WhatDoesNotFitDropsBesideThePlayer) {
    test::Game game(test::kBadLink);
    test::Device& host = game.Host();
    test::HudUser me(game, game.Join());
    me.Carry(std::vector<test::Stack>(15, {"axe"}));

    me.Touch("RewardButton");
    me.Touch("Claim");
    me.Touch("Watch");
    game.Run(kVideoSeconds);
    test::ExpectPeersAgree(game);
    // Read before the host's device is put in use, since the items are then counted on the host.
    const engine::Vec3 place = me.player->Position();
    host.Use();
    EXPECT_EQ(Item::GetAll().CountInRange(place, 3), 4);
}

TEST(Rewards, TheCountdownNamesItsTwoLargestUnits) {
    const struct {
        float cooldown;
        const char* text;
    } cases[] = {
        {200000, "2天 7小时"}, {3700, "1小时 1分钟"}, {91, "1分钟 30秒"},
        {46, "45秒"},          {0.25f, "点击领取"},
    };
    for (const auto& [cooldown, text] : cases) {
        test::Devices devices;
        devices.Add();
        engine::Preferences::Get().SetString("LastClaimTime", "the day before yesterday");
        engine::SceneObject& object = engine::NewObject("Reward");
        auto& reward = object.Add<DayReward>();
        reward.cooldownTimeText = object.Add<engine::Text>();
        devices.Step();
        ASSERT_TRUE(reward.IsCooldownComplete()) << "An unreadable time is no claim.";

        reward.OnClaimRewardButtonClick();
        // The wait is changed after the claim, and half a second then passes. So 91 leaves 90.5 s
        // and shows 1 minute 30 seconds, 46 shows 45 seconds, and 0.25 has run out and shows the
        // claim text. What is smaller than the two units is cut off: 200000 s is 2 days, 7 hours
        // and 33 minutes.
        reward.CooldownTime = cooldown;
        devices.Run(0.5);
        EXPECT_EQ(reward.cooldownTimeText->text, text);
    }
}

TEST(Rewards, AShowBeforeTheLoadAndALoadThatFailsAreLogged) {
    test::Devices devices;
    test::Device& device = devices.Add();
    engine::SceneObject& object = engine::NewObject("Video");
    object.Add<RewardedVideoAdComponent>().ShowRewardAd();
    EXPECT_EQ(device.log->Count("请先加载广告"), 1);
    // No slotId has been set, so the component's first load fails for want of a placement.
    devices.Step();
    EXPECT_EQ(
        device.log->Count("OnRewardError: The request names no placement.  on main thread: true"),
        1);

    // One more load is under way, and finds the component gone.
    object.Require<RewardedVideoAdComponent>().slotId = "hud";
    object.Require<RewardedVideoAdComponent>().LoadRewardAd();
    object.DestroyNow();
    device.log->AllowErrors("OnRewardError");
    devices.Step();
    // The first load failed, so this entry is the second one's, logged although its component is
    // destroyed.
    EXPECT_EQ(device.log->Count("OnRewardVideoCached"), 1);
}

// The OnError without arguments is an event to be noted in order; the one with a message fails the
// test.
struct Recorder : services::VideoLoadListener, services::VideoPlayListener {
    void OnLoaded(const std::shared_ptr<services::RewardedVideo>& loaded) override {
        video = loaded;
    }
    void OnShown() override { heard.push_back("shown"); }
    void OnCompleted() override { heard.push_back("completed"); }
    void OnRewardVerified() override { heard.push_back("verified"); }
    void OnRewardArrived() override { heard.push_back("arrived"); }
    void OnSkipped() override { heard.push_back("skipped"); }
    void OnClosed() override { heard.push_back("closed"); }
    void OnError() override { heard.push_back("error"); }
    void OnError(int, const std::string& message) override { ADD_FAILURE() << message; }

    std::shared_ptr<services::RewardedVideo> video;
    std::vector<std::string> heard;
};

TEST(RewardedVideo, RaisesItsCallbacksInOrderAndPlaysOnlyOnce) {
    test::Devices devices;
    test::User user(devices, devices.Add());
    services::AdClient::Get().Initialise([](bool, const std::string&) {});
    const auto play = [&](auto meanwhile) {
        const auto recorder = std::make_shared<Recorder>();
        services::AdRequest request;
        request.placement_id = "test";
        services::AdClient::Get().CreateLoader().LoadRewardedVideo(request, recorder);
        devices.Step();
        // Moved out, so that the recorder does not keep hold of the video it is about to listen
        // to.
        const auto video = std::move(recorder->video);
        video->SetListener(recorder);
        video->Show();
        devices.Run(1);
        meanwhile(*video);
        devices.Run(kVideoSeconds);
        // A video that has ended answers another Show with an error and does not play; a released
        // one stays silent.
        video->Show();
        EXPECT_FALSE(user.Sees("Skip"));
        return recorder->heard;
    };

    // The Show during playback leaves no trace: the only error comes after the close, from the
    // last Show.
    EXPECT_THAT(play([](auto& video) { video.Show(); }),
                ElementsAre("shown", "completed", "verified", "arrived", "closed", "error"));
    EXPECT_THAT(play([&](auto&) { user.Tap("Skip"); }),
                ElementsAre("shown", "skipped", "closed", "error"));
    EXPECT_THAT(play([](auto& video) { video.Release(); }), ElementsAre("shown"));
}

}  // namespace
}  // namespace Thistlewake
