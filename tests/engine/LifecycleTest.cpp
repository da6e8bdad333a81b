// Set-up/start/tick order, deferred destroy, delayed actions and scene reloads.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestUtil.h"
#include "engine/Behaviour.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// Probes are made inside scene builders and reach the running test's log through this pointer.
// SetUp aims it at the fixture's vector, which outlives the runtime reset in TearDown.
std::vector<std::string>* gLog = nullptr;
int gStaticCounter = 0;  // stands for game state that survives scene loads

// Writes one line per callback, the callback's name and then its own, so a test checks order by
// comparing the whole log with a list.
class Probe : public Behaviour {
  public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    // Runs inside Start, just after the log line, so a test can create elements or queue actions
    // in the middle of the start phase.
    std::function<void(Probe&)> onStart;
    void Setup() override { gLog->push_back("setup " + name); }
    void Start() override {
        gLog->push_back("start " + name);
        if (onStart) onStart(*this);
    }
    void Tick() override { gLog->push_back("tick " + name); }
    void OnDestroyed() override { gLog->push_back("destroyed " + name); }
};

class LifecycleTest : public enginetest::EngineFixture {
  protected:
    std::vector<std::string> log;
    void SetUp() override {
        EngineFixture::SetUp();
        gLog = &log;
    }
};

// Loading runs both phases before it returns, so four lines exist before any frame. The one frame
// then adds a tick for each probe, making six.
TEST_F(LifecycleTest, EverySetupRunsBeforeAnyStartAndStartsBeforeTheFirstTick) {
    Load([](Scene& s) {
        s.CreateElement("a")->AddComponent<Probe>("a");
        s.CreateElement("b")->AddComponent<Probe>("b");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"setup a", "setup b", "start a", "start b"}));
    Frame();
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "tick a");
}

// "setup late" comes before "after create" because adding the component sets it up within the
// call. Its start waits for the next frame, where it runs ahead of all ticks, even that of the
// older "a".
TEST_F(LifecycleTest, ElementCreatedAtRunTimeIsSetUpAtOnceAndStartedBeforeItsFirstTick) {
    Load([](Scene& s) {
        auto* p = s.CreateElement("a")->AddComponent<Probe>("a");
        p->onStart = [](Probe& self) {
            self.GetElement()->CreateChild("late")->AddComponent<Probe>("late");
            gLog->push_back("after create");
        };
    });
    EXPECT_EQ(log, (std::vector<std::string>{"setup a", "start a", "setup late", "after create"}));
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"start late", "tick a", "tick late"}));
}

TEST_F(LifecycleTest, DestroyFreesAtTheEndOfTheFrameAndDropsPendingCallbacks) {
    Element* target = nullptr;
    Probe* probe = nullptr;
    Load([&](Scene& s) {
        target = s.CreateElement("t");
        probe = target->AddComponent<Probe>("t");
    });
    // The id is taken while the element exists. After the frame the pointer dangles, and only a
    // lookup by id can tell that the element is gone.
    ElementId id = target->Id();
    bool delayed = false, tweened = false;
    // Both callbacks would be due after 0.05 s, about three frames. The later run of 0.2 s is
    // twelve frames, long enough for either to show if it had survived.
    probe->Invoke(0.05f, [&] { delayed = true; });
    Tweens::Scale(target, {2, 2, 2}, 0.05f).OnComplete([&] { tweened = true; });
    engine::Destroy(target);
    EXPECT_NE(Element::Find(id), nullptr);  // still there during the frame
    log.clear();
    Frame();
    EXPECT_EQ(Element::Find(id), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed t"}));  // no tick for a destroyed element
    Run(0.2f);
    EXPECT_FALSE(delayed);
    EXPECT_FALSE(tweened);
}

TEST_F(LifecycleTest, DelayedActionsUseGameTimeAndCancelWithTheirBehaviour) {
    Probe* probe = nullptr;
    Load([&](Scene& s) { probe = s.CreateElement("a")->AddComponent<Probe>("a"); });
    int fired = 0, cancelled = 0;
    Engine::Get().SetTimeScale(0.5f);
    probe->Invoke(0.5f, [&] { ++fired; });
    // At half speed 0.9 s of frames is 0.45 s of game time, short of the 0.5 s delay. The next 0.2
    // s brings it to 0.55 s, past it.
    Run(0.9f);
    EXPECT_EQ(fired, 0);  // 0.45 s of game time
    Run(0.2f);
    EXPECT_EQ(fired, 1);
    probe->Invoke(0.1f, [&] { ++cancelled; });
    probe->CancelInvokes();
    // One second of frames is 0.5 s of game time, well past the 0.1 s delay, so only the
    // cancelling can explain the zero.
    Run(1.f);
    EXPECT_EQ(cancelled, 0);
}

// An owner destroyed before its action is due: the action never runs, whether the owner is freed at the
// end of the frame (the action leaves the list then) or the action comes due in the frame it is destroyed.
TEST_F(LifecycleTest, ADestroyedOwnersActionsAreDroppedUnrun) {
    Probe* later = nullptr;
    Probe* now = nullptr;
    Load([&](Scene& s) {
        later = s.CreateElement("later")->AddComponent<Probe>("later");
        now = s.CreateElement("now")->AddComponent<Probe>("now");
    });
    int fired = 0;
    later->Invoke(1.f, [&] { ++fired; });
    // A delay of zero comes due in the very frame in which its owner is destroyed; the other
    // action is still a second away.
    now->Invoke(0.f, [&] { ++fired; });
    EXPECT_EQ(Engine::Get().PendingDelayCount(), 2u);
    engine::Destroy(later->GetElement());
    engine::Destroy(now->GetElement());
    Frame();
    // The one-second action is gone after a single frame, so it left the list with its owner and
    // did not wait there until due.
    EXPECT_EQ(Engine::Get().PendingDelayCount(), 0u);
    Run(2.f);
    EXPECT_EQ(fired, 0);
}

TEST_F(LifecycleTest, ActionsAddedByACallbackStartNextFrame) {
    Probe* probe = nullptr;
    Load([&](Scene& s) { probe = s.CreateElement("a")->AddComponent<Probe>("a"); });
    // Both start at -1 so that a callback that never ran fails the test: two untouched values are
    // equal, not one apart.
    long long firstFrame = -1, secondFrame = -1;
    probe->Invoke(0.f, [&] {
        firstFrame = Engine::Get().FrameCount();
        // The inner action has no delay either. If the pass that runs the outer one also picked it
        // up, both frame numbers would be the same.
        probe->Invoke(0.f, [&] { secondFrame = Engine::Get().FrameCount(); });
    });
    Frame();
    Frame();
    EXPECT_EQ(secondFrame, firstFrame + 1);
}

TEST_F(LifecycleTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrameAndStaticsSurvive) {
    Engine::Get().RegisterScene("Second", [](Scene& s) { s.CreateElement("b")->AddComponent<Probe>("b"); });
    Probe* first = nullptr;
    Load([&](Scene& s) { first = s.CreateElement("a")->AddComponent<Probe>("a"); }, "First");
    gStaticCounter = 7;
    bool delayed = false;
    first->Invoke(0.5f, [&] { delayed = true; });
    // With a scene already running this only makes a request. "First" stays current and gets one
    // more tick before it is replaced.
    Engine::Get().LoadScene("Second");
    EXPECT_EQ(Engine::Get().CurrentScene()->Name(), "First");
    log.clear();
    Frame();
    EXPECT_EQ(Engine::Get().CurrentScene()->Name(), "Second");
    // The old scene is torn down before the new one is set up, and "b" is started in the same
    // frame but has no tick yet.
    EXPECT_EQ(log, (std::vector<std::string>{"tick a", "destroyed a", "setup b", "start b"}));
    Run(1.f);
    EXPECT_FALSE(delayed);
    EXPECT_EQ(gStaticCounter, 7);
}

// A scene's delayed actions and value animations go with it, unrun; the next scene counts its own from the
// game time at which it loaded.
TEST_F(LifecycleTest, SceneLoadDropsTheOldScenesDelaysAndTweensAndTheNewOnesCountFromNow) {
    double loadedAt = -1, firedAt = -1;
    Engine::Get().RegisterScene("Second", [&](Scene& s) {
        auto* b = s.CreateElement("b")->AddComponent<Probe>("b");
        b->onStart = [&](Probe& p) {
            loadedAt = Engine::Get().GameTime();
            p.Invoke(0.5f, [&] { firedAt = Engine::Get().GameTime(); });
        };
    });
    Element* a = nullptr;
    Scene& first = Load([&](Scene& s) { a = s.CreateElement("a"); }, "First");
    // Moves game time on to about 2 s before the switch. A delay counted from the start of the
    // game would then be overdue at once and fail the check after 0.4 s.
    Run(2.f);
    int oldCallbacks = 0;
    // With no owner given, no destroyed behaviour can cancel this action; it has to go with its
    // scene.
    first.Delay(nullptr, 0.05f, [&] { ++oldCallbacks; });
    Tweens::Scale(a, {2, 2, 2}, 0.05f).OnComplete([&] { ++oldCallbacks; });
    Tween& seq = Tweens::Sequence(first);
    seq.Append(Tweens::Position(a, {5, 0, 0}, 0.05f)).OnComplete([&] { ++oldCallbacks; });
    Engine::Get().LoadScene("Second");
    Frame();
    ASSERT_EQ(Engine::Get().CurrentScene()->Name(), "Second");
    // The three old callbacks are gone, and the one left is the 0.5 s action queued by the Start
    // of "b".
    EXPECT_EQ(Engine::Get().PendingDelayCount(), 1u);  // only the new scene's own
    EXPECT_EQ(Engine::Get().CurrentScene()->Tweens().ActiveCount(), 0u);
    Run(0.4f);
    EXPECT_LT(firedAt, 0) << "counted from the start of the game rather than the load";
    Run(0.2f);
    // Actions run only on frames, so the measured delay may be off by up to one frame, 1/60 s,
    // plus a little for rounding.
    EXPECT_NEAR(firedAt - loadedAt, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(oldCallbacks, 0);
}

// Decorations never rest: long after the last input every behaviour still ticks on every frame.
TEST_F(LifecycleTest, BehavioursTickEveryFrameLongAfterTheLastInput) {
    Probe* decoration = nullptr;
    Load([&](Scene& s) { decoration = s.CreateElement("deco")->AddComponent<Probe>("deco"); });
    Run(10.f);
    // Drops the set-up, start and first ten seconds of ticks, so the count below is exactly 2 s *
    // 60 = 120.
    log.clear();
    Run(2.f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tick deco"), 120);
}

// The inactive child comes first in the tree. A search that includes inactive elements therefore
// returns "hidden", while the default one passes over it and finds "deep" two levels down.
TEST_F(LifecycleTest, ComponentSearchIsDepthFirstSelfFirstAndSkipsInactiveUnlessAsked) {
    Element *root = nullptr, *inactive = nullptr;
    Load([&](Scene& s) {
        root = s.CreateElement("root");
        inactive = root->CreateChild("inactive");
        inactive->SetActive(false);
        inactive->AddComponent<Probe>("hidden");
        root->CreateChild("second")->CreateChild("deep")->AddComponent<Probe>("deep");
    });
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->name, "deep");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->name, "hidden");
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_FALSE(inactive->ActiveInHierarchy());
}

// The answer is kept between changes; every change of an active flag or a parent must show at once.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsFlagsAndParentsAsTheyChange) {
    Element *top = nullptr, *middle = nullptr, *leaf = nullptr, *hidden = nullptr;
    Probe* probe = nullptr;
    Load([&](Scene& s) {
        top = s.CreateElement("top");
        middle = top->CreateChild("middle");
        probe = middle->AddComponent<Probe>("middle");
        leaf = middle->CreateChild("leaf");
        hidden = s.CreateElement("hidden");
        hidden->SetActive(false);
    });
    // Asking before the change matters: it gives the element an answer to keep, which would show
    // as stale in the next check.
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    top->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_FALSE(probe->IsActiveAndEnabled());
    log.clear();
    Frame();
    EXPECT_TRUE(log.empty());
    top->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    Frame();
    // Being shown again resumes ticking only; neither set-up nor start is repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"tick middle"}));

    // Moved under a hidden parent, then shown with it.
    std::unique_ptr<Element> moved = middle->DetachChild(leaf);
    // A detached element has no parent, so its own flag alone decides. The returned pointer owns
    // it until AddChild takes it over.
    EXPECT_TRUE(moved->ActiveInHierarchy());
    Element* underHidden = hidden->AddChild(std::move(moved));
    EXPECT_FALSE(underHidden->ActiveInHierarchy());
    hidden->SetActive(true);
    EXPECT_TRUE(underHidden->ActiveInHierarchy());
}

}  // namespace
