/*
 * Steps small state machines frame by frame and checks the state, the events raised and the pose
 * of the parts. Parameters set between steps are read in the next frame, which already counts as
 * time in a newly entered state. A frame lasts 0.125 seconds and Walk lasts 1, so eight frames
 * make one loop at pace 1. The last two tests use no animator: they sample a track directly and
 * load broken controllers.
 */
#include "engine/animation/animator.h"

#include <gmock/gmock.h>

#include "engine/animation/animator_controller.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Counts in a parameter, because OnStateEnter is const and leaves no plain field to count in.
class CountEntries : public StateBehaviour {
    void OnStateEnter(Animator& animator) const override {
        animator.SetInteger("Entries", animator.GetInteger("Entries") + 1);
    }
};
// Lets a controller file name the class; the components below are added in code and need no entry.
REGISTER_TYPE(CountEntries);

class EventRecorder : public Component {
public:
    void Describe(Fields& fields) override {
        fields.Operation("Note", [this](const std::string& text) { notes.push_back(text); });
    }

    std::vector<std::string> notes;
};

/// Switches on the object named by its event.
class Waker : public Component {
public:
    void Describe(Fields& fields) override {
        fields.Operation("Wake", [](const std::string& name) {
            Scene::Current().FindObject(name)->SetActive(true);
        });
    }
};

constexpr std::string_view kWaker = R"({
  "states": {"Ring": {"loop": true, "events": [[0, "Wake", "Sleeper"]]}}
})";

// Transitions are tried from the top, and one without "from" starts from any state that is not
// final. The part "." is the animated object itself. NoSuchPart and NobodyOffersThis match nothing
// and must be skipped.
constexpr std::string_view kPuppet = R"({
  "parameters": {"Move": "Bool", "Pace": "Float", "Mood": "Int", "Entries": "Int",
                 "Wave": "Trigger", "Stumble": "Trigger", "Death": "Trigger"},
  "start_values": {"Pace": 1},
  "states": {
    "Idle": {},
    "Walk": {"loop": true, "speed": "Pace", "tracks": {"Leg": {"move": [[0, 0, 0], [0, 2, 0]]}},
             "events": [[0, "Note", "left"], [0.5, "Note", "right"], [0.5, "NobodyOffersThis"]]},
    "Wave": {"duration": 0.5, "next": "Idle", "behaviours": [{"class": "CountEntries"}]},
    "Sulk": {"tracks": {"Leg": {"move": [[4, 0, 0]], "turn": [[0, 30, 0]]}, ".": {"scale": [2]},
                        "NoSuchPart": {"move": [1]}}},
    "Dead": {"final": true}
  },
  "transitions": [
    {"to": "Dead", "when": ["Death"]},
    {"to": "Wave", "when": ["Wave"]},
    {"from": ["Walk"], "to": "Wave", "when": ["Stumble"]},
    {"to": "Sulk", "when": ["Mood < 0", "!Move"], "blend": 1},
    {"from": ["Sulk"], "to": "Idle", "when": ["Mood == 3"], "blend": 1},
    {"from": ["Idle"], "to": "Walk", "when": ["Move"], "blend": 0},
    {"from": ["Walk"], "to": "Idle", "when": ["!Move"]}
  ]
})";

class AnimatorTest : public testing::Test {
protected:
    AnimatorTest() {
        // A power of two, so frame times add up exactly and four of them meet the event at 0.5.
        devices.frame_time = 0.125;
        device.WriteAsset("animations/puppet", kPuppet);
        Local<AnimationSystem>().poses_parts = true;
        // Tracks add to this rest pose, which therefore differs from zero.
        leg.SetLocalTransform({{0, 1, 0}, Quat::Yaw(10)});
        animator = &puppet.Add<Animator>(
            [](Animator& a) { a.controller = &Load<AnimatorController>("animations/puppet"); });
    }

    std::string_view StateAfter(int frames) {
        devices.Step(frames);
        return animator->StateName();
    }

    test::Devices devices;
    test::Device& device = devices.Add();
    SceneObject& puppet = NewObject("Puppet");
    SceneObject& leg = NewObject("Leg", &NewObject("Hips", &puppet));
    EventRecorder& recorder = puppet.Add<EventRecorder>();
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, FollowsItsParameters) {
    animator->SetBool("Move", true);
    animator->SetInteger("Mood", -1);
    EXPECT_EQ(StateAfter(1), "Walk") << "every condition must hold";
    // Opens both Sulk and Idle; Sulk stands earlier in the file.
    animator->SetBool("Move", false);
    EXPECT_EQ(StateAfter(1), "Sulk") << "the first transition wins";
    animator->SetInteger("Mood", 2);
    EXPECT_EQ(StateAfter(20), "Sulk");
    animator->SetInteger("Mood", 3);
    EXPECT_EQ(StateAfter(1), "Idle");
}

TEST_F(AnimatorTest, IgnoresUnknownNamesAndWrongTypes) {
    animator->SetBool("Nonsense", true);
    // Death is a Trigger, Move a Bool and Pace a Float, so these three calls change nothing.
    animator->SetBool("Death", true);
    animator->SetTrigger("Move");
    animator->SetBool("Pace", false);
    EXPECT_EQ(StateAfter(1), "Idle");
    EXPECT_EQ(animator->GetFloat("Pace"), 1);

    Animator& blank = NewObject("Blank").Add<Animator>();
    blank.SetTrigger("Wave");
    blank.Rebind();
    devices.Step();
    EXPECT_EQ(blank.StateName(), "");
}

TEST_F(AnimatorTest, ATriggerPlaysItsStateOnceAndMayRestartIt) {
    animator->SetTrigger("Wave");
    EXPECT_EQ(StateAfter(3), "Wave");
    // Wave lasts four frames. Started again after three, it is still shown four frames later and
    // ends on the fifth.
    animator->SetTrigger("Wave");
    EXPECT_EQ(StateAfter(4), "Wave");
    EXPECT_EQ(StateAfter(1), "Idle");
    EXPECT_EQ(animator->GetInteger("Entries"), 2);
}

TEST_F(AnimatorTest, AnUntakenTriggerLapsesButWaitsOutAPause) {
    // No transition from Idle uses Stumble, so the first frame drops it. Had it stayed, the second
    // would have led from Walk to Wave.
    animator->SetTrigger("Stumble");
    animator->SetBool("Move", true);
    EXPECT_EQ(StateAfter(2), "Walk");

    animator->SetEnabled(false);
    // A disabled animator plays no frames, so nothing drops this trigger before play resumes.
    animator->SetTrigger("Stumble");
    const Vec3 frozen = leg.LocalPosition();
    EXPECT_EQ(StateAfter(5), "Walk");
    EXPECT_EQ(leg.LocalPosition(), frozen);
    animator->SetEnabled(true);
    EXPECT_EQ(StateAfter(1), "Wave");
}

TEST_F(AnimatorTest, OnlyARebindLeavesAFinalState) {
    animator->SetInteger("Mood", -1);
    devices.Step(20);
    animator->SetTrigger("Death");
    devices.Step();
    animator->SetTrigger("Wave");
    EXPECT_EQ(StateAfter(1), "Dead");

    // Resets the parameters too; with Mood still -1 the next frame would lead to Sulk.
    animator->Rebind();
    EXPECT_EQ(StateAfter(1), "Idle");
    EXPECT_EQ(animator->GetInteger("Mood"), 0);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{0, 1, 0}));
}

TEST_F(AnimatorTest, BlendsFromThePoseShownEvenWhenInterrupted) {
    animator->SetInteger("Mood", -1);
    // Half of the 1 second blend: x is half way from 0 to 4, and the yaw half way from 10 to 10 +
    // 30, which is 25.
    devices.Step(4);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{2, 1, 0}));
    EXPECT_NEAR(leg.LocalRotation().EulerAngles().y, 25, 0.01);

    // The new blend starts from the 2 on show and not from Sulk's 4, so half way to 0 gives 1.
    animator->SetInteger("Mood", 3);
    devices.Step(4);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{1, 1, 0}));
    devices.Step(4);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{0, 1, 0}));
}

TEST_F(AnimatorTest, LeavesAloneWhatNoTrackChanges) {
    animator->SetInteger("Mood", -1);
    devices.Step();
    // The track for "." holds a scale and no move, so this position must survive.
    puppet.SetPosition({7, 0, 0});
    devices.Step(10);
    EXPECT_EQ(puppet.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(puppet.Position(), (Vec3{7, 0, 0}));
}

TEST_F(AnimatorTest, RaisesEachEventOnceALoopAtThePaceSet) {
    animator->SetBool("Move", true);
    devices.Step(7);
    EXPECT_THAT(recorder.notes, ElementsAre("left", "right"));
    // Phase 0.875 plus 6 times 0.125 is 1.625, so this one frame passes the loop's start and its
    // middle and raises both events.
    animator->SetFloat("Pace", 6);
    devices.Step();
    EXPECT_THAT(recorder.notes, ElementsAre("left", "right", "left", "right"));
}

TEST_F(AnimatorTest, WithoutDrawingStatesRunButNoPartMoves) {
    Local<AnimationSystem>().poses_parts = false;
    animator->SetBool("Move", true);
    EXPECT_EQ(StateAfter(4), "Walk");
    EXPECT_EQ(recorder.notes.size(), 2u);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{0, 1, 0}));

    Local<AnimationSystem>().poses_parts = true;
    // Six frames make phase 0.75, which shows that playback went on undrawn. The looped track is
    // half way back from 2 to 0, so y is 1 + 1.
    devices.Step(2);
    EXPECT_EQ(leg.LocalPosition(), (Vec3{0, 2, 0}));
}

TEST_F(AnimatorTest, PausesWhileItsObjectIsOffAndGoesOnWhereItStopped) {
    animator->SetBool("Move", true);
    devices.Step(2);
    puppet.SetActive(false);
    animator->SetBool("Move", false);
    animator->SetInteger("Mood", -1);
    const Vec3 frozen = leg.LocalPosition();
    EXPECT_EQ(StateAfter(5), "Walk");
    EXPECT_EQ(leg.LocalPosition(), frozen);
    EXPECT_EQ(recorder.notes.size(), 1u);
    puppet.SetActive(true);
    EXPECT_EQ(StateAfter(1), "Sulk");
}

// Woken during the walk, an animator made after the one that woke it still plays that frame; one
// made before it waits for the next.
TEST_F(AnimatorTest, OneWokenByAnotherPlaysInItsTurn) {
    device.WriteAsset("animations/waker", kWaker);
    for (const bool sleeper_first : {false, true}) {
        SCOPED_TRACE(sleeper_first);
        const auto make_sleeper = [&] {
            SceneObject& object = NewObject("Sleeper");
            Animator& sleeper = object.Add<Animator>(
                [](Animator& a) { a.controller = &Load<AnimatorController>("animations/puppet"); });
            sleeper.SetBool("Move", true);
            object.SetActive(false);
            return &sleeper;
        };
        Animator* sleeper = sleeper_first ? make_sleeper() : nullptr;
        SceneObject& ringer = NewObject("Ringer");
        ringer.Add<Waker>();
        ringer.Add<Animator>(
            [](Animator& a) { a.controller = &Load<AnimatorController>("animations/waker"); });
        // The order of creation decides whether the sleeper's turn comes after the ringer's in the
        // same frame.
        if (!sleeper) sleeper = make_sleeper();

        devices.Step();
        EXPECT_TRUE(sleeper->Object().IsActive());
        EXPECT_EQ(sleeper->StateName(), sleeper_first ? "Idle" : "Walk");
        devices.Step();
        EXPECT_EQ(sleeper->StateName(), "Walk");
        // Removed at once, so the next round's lookup by name cannot find this Sleeper.
        ringer.DestroyNow();
        sleeper->Object().DestroyNow();
    }
}

TEST(AnimationTrackTest, SamplesBetweenKeys) {
    // Without times the keys 0, 6 and 12 are spread evenly: at 0, 0.5 and 1 when played once, at
    // 0, 1/3 and 2/3 in a loop, which then returns to the first key, so 5/6 gives 6. With times,
    // 0.9 lies past the last key and holds 12, while the loop at 0.8 is half way from 0.6 to 1 and
    // gives 6.
    const struct {
        std::vector<float> times;
        bool loop;
        float phase;
        float expected;
    } cases[] = {
        {{}, false, 0.25f, 3},
        {{}, false, 1, 12},
        {{}, true, 1.f / 3, 6},
        {{}, true, 5.f / 6, 6},
        {{0, 0.2f, 0.6f}, false, 0.4f, 9},
        {{0, 0.2f, 0.6f}, false, 0.9f, 12},
        {{0, 0.2f, 0.6f}, true, 0.8f, 6},
    };
    for (const auto& [times, loop, phase, expected] : cases) {
        AnimationTrack track;
        track.move = {{0, 0, 0}, {6, 0, 0}, {12, 0, 0}};
        track.times = times;
        EXPECT_NEAR(track.Sample(phase, loop).move.x, expected, 1e-3) << "at " << phase;
    }
}

TEST(AnimatorControllerTest, RefusesABrokenFileWithTheReason) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({})", "at least one state"},
        {R"({"states": {"A": {"next": "B"}}})", R"(states.A.next: there is no state "B")"},
        {R"({"states": {"A": {"duration": 0}}})", "states.A.duration"},
        {R"({"states": {"A": {"speed": "Pace"}}})", R"(no parameter "Pace")"},
        {R"({"states": {"A": {"tracks": {"Leg": {"times": [0, 1], "move": [0, 1, 2]}}}}})",
         "one time for each key"},
        {R"({"states": {"A": {"tracks": {"Leg": {"times": [0, 0]}}}}})", "times that rise"},
        {R"({"states": {"A": {}}, "transitions": [{"to": "A", "when": ["!Go"]}]})",
         R"(transitions[0].when: there is no parameter "Go")"},
        {R"({"parameters": {"N": "Int"}, "states": {"A": {}},
             "transitions": [{"to": "A", "when": ["N >= 1"]}]})",
         "expected a number"},
    };
    for (const auto& [json, reason] : cases) {
        // New devices for each case, since all share one path and an earlier load must not answer.
        test::Devices devices;
        devices.Add().WriteAsset("animations/broken", json);
        EXPECT_THAT([] { Load<AnimatorController>("animations/broken"); },
                    testing::ThrowsMessage<AssetError>(HasSubstr(reason)));
    }
}

}  // namespace
}  // namespace engine
