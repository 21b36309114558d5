/*
 * Runs scenes on simulated devices and checks what objects, components, lists, hooks and routines
 * do over whole frames. A test component writes its callbacks into a journal, and the tests step
 * the devices and compare what was written with the expected order. Taking the journal empties it,
 * so an expectation covers what happened since the last take. The same component can also run an
 * action inside a chosen callback, which is how destruction, sleep and exceptions are tried in the
 * middle of a walk.
 */
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/assets/object_template.h"
#include "engine/scene/future.h"
#include "support/device.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Journal {
    std::vector<std::string> lines;
    // Leaves an empty list behind, so setup calls can be dropped by taking them and ignoring the
    // result.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

/// Writes down its calls, and does what the test wants in one of them.
class Witness : public Component {
public:
    // Name of the call in which act runs, such as "frame". Once it matches a call, act must hold a
    // function, because calling an empty std::function throws.
    std::string act_in;
    std::function<void()> act;
    Event<> onPoke;

    // The line is written before act runs, so the call is on record even if act throws or destroys
    // this witness.
    void Note(std::string_view call) {
        Local<Journal>().lines.push_back(Format("{} {}", Object().name, call));
        if (call == act_in) act();
    }

private:
    void OnCreate() override {
        // Joins the live list before the note, so an act in "create" already finds this witness
        // listed.
        Live<Witness>().Add(*this);
        Note("create");
    }
    void OnActivate() override { Note("on"); }
    void OnBegin() override { Note("begin"); }
    void OnPhysicsStep() override { Note("step"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnDeactivate() override { Note("off"); }
    void OnEnd() override { Note("end"); }
};
REGISTER_TYPE(Witness);

// A null parent makes a root object. The component is returned, and its object is reached through
// Object().
Witness& NewWitness(std::string name, SceneObject* parent = nullptr) {
    return NewObject(std::move(name), parent).Add<Witness>();
}

class SceneTest : public testing::Test {
protected:
    // With a frame as long as a physics step, one Step() gives one "step" call, which the exact
    // call lists rely on.
    SceneTest() { devices.frame_time = kPhysicsStep; }

    // Member order matters: adding the device gives the runtime from which Local<Journal>() is
    // then taken.
    test::Devices devices;
    test::Device& device = devices.Add();
    Journal& journal = Local<Journal>();
};

TEST_F(SceneTest, AFrameMakesItsCallsInOrderOfCreation) {
    Witness& a = NewWitness("a");
    NewWitness("b");
    // Switched off before its first frame, a misses "begin" and gets it in the frame after it is
    // switched on again. It still comes before b there, since it keeps its place by creation.
    a.SetEnabled(false);
    devices.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("a create", "a on", "b create", "b on", "a off",
                                            "b begin", "b step", "b frame", "b late"));
    a.SetEnabled(true);
    // Destroy() waits for the end of the frame, so a still gets its step, frame and late calls
    // before "off" and "end".
    a.Object().Destroy();
    devices.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("a on", "a begin", "a step", "b step", "a frame",
                                            "b frame", "a late", "b late", "a off", "a end"));
}

TEST_F(SceneTest, TwoRuntimesShareNothing) {
    NewWitness("mine");
    Instance<Witness>() = Live<Witness>().Find();
    Runtime::Current().clock.time_scale = 0;
    // A copy of the generator, which foretells the next number. Had the draw made on the second
    // device moved this runtime's generator too, the two would differ by one draw.
    Random expected = Rng();

    // The new device's runtime becomes the current one, so the lookups below go to it until
    // device.Use() switches back.
    devices.Add();
    EXPECT_TRUE(Live<Witness>().empty());
    EXPECT_FALSE(Instance<Witness>());
    EXPECT_THAT(Scene::Current().Roots(), IsEmpty());
    EXPECT_NE(Runtime::Current().options.data_folder, device.DataFolder());
    LogInfo("only here");
    Rng().Next();
    devices.Run(1);
    EXPECT_NEAR(Time(), 1, 0.03);

    device.Use();
    // The first clock was stopped by a time scale of 0, so it has not moved although the second
    // one ran for a second.
    EXPECT_EQ(Time(), 0);
    EXPECT_EQ(Rng().Next(), expected.Next());
    EXPECT_FALSE(device.log->Contains("only here"));
}

// Holds the witness by reference across two waits, so it must not be resumed once the witness is
// gone.
Routine NoteLater(Witness& witness) {
    co_await NextFrame();
    witness.Note("routine");
    co_await NextFrame();
    witness.Note("still there");
}

// Tries 10 calls, 3 victims and 2 ways of destroying, 60 rounds in all. Each round must leave the
// scene empty for the next.
TEST_F(SceneTest, AnyCallMayDestroyItsObjectItsParentOrANeighbour) {
    for (const char* call :
         {"create", "on", "begin", "step", "frame", "late", "off", "end", "event", "routine"}) {
        for (const int victim_index : {0, 1, 2}) {
            for (const bool at_once : {false, true}) {
                SCOPED_TRACE(Format("{} destroys {}, at once: {}", call, victim_index, at_once));
                // Refs rather than references, because any of these objects may vanish during the
                // round and the checks below ask which ones did.
                const Ref<SceneObject> parent = NewWitness("parent").Object();
                const Ref<SceneObject> self = NewObject("self", parent);
                const Ref<Witness> neighbour = NewWitness("neighbour", parent);
                const Ref<SceneObject> victim =
                    std::array<SceneObject*, 3>{self, parent, &neighbour->Object()}[victim_index];

                // The function passed to Add arms the witness before OnCreate runs; set
                // afterwards, act would miss "create". That round may also destroy the new
                // component at once, hence the test of actor below.
                const Ref<Witness> actor = self->Add<Witness>([&](Witness& witness) {
                    witness.act_in = call;
                    witness.act = [=] {
                        // Calls such as "frame" come again in later steps, when the victim may
                        // already be gone.
                        if (victim) at_once ? victim->DestroyNow() : victim->Destroy();
                    };
                });
                if (actor) {
                    Witness& witness = *actor;
                    witness.onPoke.Subscribe(witness, [&witness] { witness.Note("event"); });
                    if (neighbour)
                        witness.onPoke.Subscribe(*neighbour, [=] { neighbour->Note("poked"); });
                    witness.StartRoutine(NoteLater(witness));
                    witness.onPoke.Raise();
                }
                devices.Step(3);
                // "off" and "end" come only when something is switched off or destroyed, so the
                // three steps above have not set off the act. Destroying self does, and the next
                // step must then finish off the victim as well.
                if (self && (call == std::string("off") || call == std::string("end")))
                    self->Destroy();
                devices.Step();

                EXPECT_FALSE(victim);
                EXPECT_EQ(static_cast<bool>(actor), static_cast<bool>(self));
                // Only destroying self spares the neighbour: a destroyed parent takes its children
                // along.
                EXPECT_EQ(static_cast<bool>(neighbour), victim_index == 0);
                if (parent) parent->Destroy();
                devices.Step();
                EXPECT_EQ(Scene::Current().ObjectCount(), 0u);
                EXPECT_TRUE(Live<Witness>().empty());
            }
        }
    }
}

/// A witness that may be put to sleep and woken.
class Sleeper : public Witness {
public:
    using Component::SetFrameCalls;
};
REGISTER_TYPE(Sleeper);

TEST_F(SceneTest, ASleepingComponentMissesFramesUntilWokenAndThenKeepsItsPlace) {
    Witness& a = NewWitness("a");
    Sleeper& b = NewObject("b").Add<Sleeper>();
    NewWitness("c");
    // Reduces the journal to the names of objects that got a frame call: "a frame" gives "a",
    // while "a late" is passed over. Names end at the first space, so they must not contain one.
    const auto frames = [&] {
        std::vector<std::string> called;
        for (const std::string& line : journal.Take()) {
            if (line.ends_with(" frame")) called.push_back(line.substr(0, line.find(' ')));
        }
        return called;
    };
    b.SetFrameCalls(false);
    devices.Step();
    EXPECT_THAT(frames(), ElementsAre("a", "c"));
    b.SetEnabled(false);
    b.SetEnabled(true);
    devices.Step();
    EXPECT_THAT(frames(), ElementsAre("a", "c")) << "switching on does not wake it";

    b.SetFrameCalls(true);
    devices.Step();
    EXPECT_THAT(frames(), ElementsAre("a", "b", "c"));
    a.act_in = "frame";
    // a comes before b, so b is asleep by the time the walk would reach it.
    a.act = [&] { b.SetFrameCalls(false); };
    devices.Step();
    EXPECT_THAT(frames(), ElementsAre("a", "c")) << "put to sleep earlier in the same walk";
    a.act = [&] { b.SetFrameCalls(true); };
    // The first frame still leaves out b, woken while the walk was under way; the second calls it
    // between a and c, its old place.
    devices.Step(2);
    EXPECT_THAT(frames(), ElementsAre("a", "c", "a", "b", "c")) << "woken during the walk";
    // A function that does nothing, not an empty one, because a.act_in is still "frame" and Note
    // would call it.
    a.act = [] {};
    b.act_in = "frame";
    b.act = [&] { b.SetFrameCalls(false); };
    devices.Step(2);
    EXPECT_THAT(frames(), ElementsAre("a", "b", "c", "a", "c")) << "it may sleep in its own call";
}

TEST_F(SceneTest, ARefStaysNullWhenItsSlotIsReused) {
    const Ref<SceneObject> old = NewObject("old");
    old->DestroyAfter(0.5f);
    // 0.4 of the 0.5 seconds have passed, so the object lives; the next run brings it to 0.6.
    devices.Run(0.4);
    EXPECT_TRUE(old);
    devices.Run(0.2);
    // Made after the old object is gone, so that it can take the freed slot. The old Ref must not
    // point to it.
    NewObject("new");
    EXPECT_EQ(old, nullptr);
    EXPECT_THROW(old->Position(), std::logic_error);
}

TEST_F(SceneTest, AnExceptionIsLoggedAndTheFrameGoesOn) {
    Witness& faulty = NewWitness("faulty");
    faulty.act_in = "frame";
    faulty.act = [] { throw std::runtime_error("slipped"); };
    // The same exception is thrown from a routine as well, since callbacks and routines are logged
    // with different words.
    faulty.After(0, faulty.act);
    NewWitness("sound");
    devices.Step();
    EXPECT_TRUE(device.log->Contains("OnFrame of Witness on \"faulty\": slipped"));
    EXPECT_TRUE(device.log->Contains("a routine: slipped"));
    // The sound witness was created later and so is called after the faulty one: its line shows
    // that the walk went on.
    EXPECT_THAT(journal.lines, testing::Contains("sound frame"));
}

TEST_F(SceneTest, ChildrenFollowTheirParent) {
    SceneObject& parent = NewObject("parent");
    SceneObject& child = NewWitness("child", &parent).Object();
    child.SetLocalPosition({0, 0, 1});
    // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and
    // moved by 10 to (12, 0, 0).
    parent.SetLocalTransform({{10, 0, 0}, Quat::Yaw(90), {2, 2, 2}});
    EXPECT_LT(Distance(child.Position(), {12, 0, 0}), 1e-5f);

    journal.Take();
    parent.SetActive(false);
    // Leaving an inactive parent switches the child on again, and its place and direction in the
    // world stay as they were.
    child.SetParent(nullptr);
    EXPECT_THAT(journal.Take(), ElementsAre("child off", "child on"));
    EXPECT_LT(Distance(child.Position(), {12, 0, 0}), 1e-5f);
    EXPECT_LT(Distance(child.Forward(), Vec3::Right()), 1e-5f);
    child.SetParent(&parent);
    // The child already hangs below the parent, so this would close a loop and is refused.
    EXPECT_THROW(parent.SetParent(&child), std::logic_error);
}

TEST_F(SceneTest, ALiveListToleratesChangesWhileItIsWalked) {
    for (const float x : {3.f, -1.f, 1.f})
        NewWitness(Format("{}", x)).Object().SetPosition({x, 0, 0});
    // Both -1 and 1 lie at distance 1; the one created first wins.
    EXPECT_EQ(Live<Witness>().Nearest({}, 5)->Object().name, "-1");
    // The range excludes its limit: objects at exactly 1 are not found here, and the one at
    // exactly 3 is not counted below.
    EXPECT_EQ(Live<Witness>().Nearest({}, 1), nullptr);
    EXPECT_EQ(Live<Witness>().CountInRange({}, 3), 2);

    std::vector<std::string> walked;
    for (Witness& witness : Live<Witness>()) {
        walked.push_back(witness.Object().name);
        // Destroys "-1" during the first pass, before the walk gets to it. In the second pass
        // nothing is that near any more.
        if (Witness* doomed = Live<Witness>().Nearest({-1, 0, 0}, 0.1f))
            doomed->Object().DestroyNow();
        // Objects added during the walk are not visited, or it would never end. Two passes add 40
        // to the two survivors, which makes 42.
        for (int i = 0; i < 20; ++i) NewWitness("late");
    }
    EXPECT_THAT(walked, ElementsAre("3", "1"));
    EXPECT_EQ(Live<Witness>().Count(), 42);
}

TEST_F(SceneTest, ALiveListLosesWhatIsRemovedAndKeepsTheRestInOrder) {
    LiveList<Witness> list;
    std::vector<Witness*> kept;
    const auto names = [](const LiveList<Witness>& walked) {
        std::vector<std::string> found;
        for (Witness& witness : walked) found.push_back(witness.Object().name);
        return found;
    };
    const auto expected = [&] {
        std::vector<std::string> found;
        for (Witness* witness : kept) found.push_back(witness->Object().name);
        return found;
    };
    for (int i = 0; i < 300; ++i) {
        // Some come and go again, some stay, some are destroyed without leaving.
        Witness& witness = NewWitness(Format("w{}", i));
        list.Add(witness);
        // Multiples of 3 leave the list but live on; other multiples of 7, such as 7 and 14, are
        // destroyed while still listed. The rest stay.
        if (i % 3 == 0) {
            list.Remove(witness);
        } else if (i % 7 == 0) {
            witness.Object().DestroyNow();
        } else {
            kept.push_back(&witness);
        }
        if (i % 50 == 49) {
            ASSERT_EQ(names(list), expected());
        }
    }
    // kept[10] is in the list already, so this adds it a second time. One Remove must take out
    // both entries.
    list.Add(*kept[10]);
    list.Remove(*kept[10]);
    kept.erase(kept.begin() + 10);
    EXPECT_EQ(names(list), expected()) << "an item added twice leaves whole";

    std::vector<std::string> walked;
    for (Witness& witness : list) {
        walked.push_back(witness.Object().name);
        if (&witness == kept[0]) list.Remove(*kept[1]);
    }
    kept.erase(kept.begin() + 1);
    EXPECT_EQ(walked, expected()) << "one removed during a walk is skipped";
    list.Remove(*kept[0]);
    // Removing something that is no longer in the list changes nothing.
    list.Remove(*kept[0]);
    kept.erase(kept.begin());
    EXPECT_EQ(names(list), expected());
}

TEST_F(SceneTest, ASubscriptionEndsWithItsOwner) {
    Witness& first = NewWitness("first");
    Witness& second = NewWitness("second");
    Hook<int(int)> hook;
    EXPECT_EQ(hook.Ask(1), std::nullopt);
    hook.Subscribe(first, [](int n) { return n + 10; });
    hook.Subscribe(second, [](int n) { return n + 20; });
    // With two subscribers the later one's answer counts: 1 + 20. Once its owner is destroyed, the
    // first answers with 1 + 10.
    EXPECT_EQ(hook.Ask(1), 21);
    second.Object().DestroyNow();
    EXPECT_EQ(hook.Ask(1), 11);
    hook.Unsubscribe(first);
    EXPECT_FALSE(hook.HasSubscribers());
}

TEST_F(SceneTest, ASceneChangeSparesOnlyWhatIsKept) {
    device.WriteAsset("scenes/One",
                      R"({"children": {"a": {"components": {"Witness": {}}}, "b": {}}})");
    // Takes over the children of One, with null striking out b.
    device.WriteAsset("scenes/Two", R"({"extends": "scenes/One", "children": {"b": null}})");
    device.WriteAsset("scenes/Broken", R"({"children": {"a": {"colour": 1}}})");
    Scene& scene = Scene::Current();
    ASSERT_TRUE(scene.LoadNow("One"));
    const Ref<SceneObject> a = scene.FindObject("a");
    const Ref<SceneObject> b = scene.FindObject("b");
    // Kept to compare at the end, when loading One anew must give its a the same id.
    const std::uint64_t id = a->SceneId();
    EXPECT_NE(id, b->SceneId());
    b->KeepAcrossScenes();

    for (const char* bad : {"Broken", "Missing", "../scenes/Two", ""})
        EXPECT_FALSE(scene.Load(bad));
    // Three of the four names lead to no scene. Broken is found, but fails on a key it does not
    // know, and the log gives the path to that key.
    EXPECT_EQ(device.log->Count("There is no scene"), 3);
    EXPECT_TRUE(device.log->Contains("scenes/Broken.json: children.a.colour: unknown key"));

    ASSERT_TRUE(scene.Load("Two"));
    // Load() only books the change, which happens in the next step, while LoadNow() changes at
    // once.
    EXPECT_EQ(scene.Name(), "One");
    devices.Step();
    EXPECT_EQ(scene.Name(), "Two");
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // The b carried over from One, and the new a that Two inherits.
    EXPECT_EQ(scene.ObjectCount(), 2u);

    scene.LoadNow("One");
    EXPECT_EQ(scene.FindObject("a")->SceneId(), id);
}

// A failed future throws at the co_await, and the exception passes on to whoever awaits this task.
Task<int> Doubled(Future<int> future) {
    co_return 2 * co_await future;
}

// The gate is held by reference and read on later frames, so it must outlive the routine. The
// future is a copy that still receives the result given to the caller's one.
Routine Errand(Witness& witness, const bool& gate, Future<int> future) {
    witness.Note("started");
    co_await Seconds(1);
    witness.Note("waited");
    co_await Until([&gate] { return gate; });
    co_await EndOfFrame();
    witness.Note("through");
    try {
        witness.Note(std::to_string(co_await Doubled(future)));
    } catch (const std::runtime_error& error) {
        witness.Note(error.what());
    }
}

TEST_F(SceneTest, ARoutineWaitsForTimeConditionsAndOtherThreads) {
    Witness& witness = NewWitness("w");
    // Keeps frame calls out of the journal, and shows that routines run on while their component
    // is disabled.
    witness.SetEnabled(false);
    journal.Take();
    bool gate = false;
    const Future<int> answer, failure;
    const RoutineHandle routine = witness.StartRoutine(Errand(witness, gate, answer));
    witness.StartRoutine(Errand(witness, gate, failure));
    devices.Run(0.9);
    EXPECT_THAT(journal.Take(), ElementsAre("w started", "w started"));
    // The second is long over, but the closed gate holds both routines.
    devices.Run(5);
    EXPECT_THAT(journal.Take(), ElementsAre("w waited", "w waited"));
    gate = true;
    devices.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("w through", "w through"));

    // Joined at once, so the answer is there before the next line. The routine still waits for the
    // next step to go on, rather than resuming on the resolving thread.
    std::thread([&] { answer.Resolve(21); }).join();
    failure.Fail(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_TRUE(routine.IsRunning());
    devices.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("w 42", "w refused"));
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(SceneTest, ARoutineEndsWhenStoppedOrSwitchedOff) {
    SceneObject& parent = NewObject("parent");
    Witness& witness = NewWitness("w", &parent);
    int calls = 0;
    // Of four timers only the last may fire. This one is stopped, the second ends when the parent
    // is switched off, and the third is started while it is off. Any of them firing would spoil
    // the exact 10.
    witness.After(1, [&] { ++calls; }).Stop();
    witness.After(1, [&] { ++calls; });
    parent.SetActive(false);
    witness.After(1, [&] { ++calls; });
    parent.SetActive(true);
    witness.After(1, [&] { calls += 10; });
    devices.Run(2);
    EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace engine
