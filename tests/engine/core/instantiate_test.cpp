// Instantiating object trees: copies, remapped references, placement, hooks after the build.

#include <gtest/gtest.h>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "probe.h"

namespace engine {
namespace {

// A plain struct with its own Fields, so the reference inside it is found only if the visit goes
// on into nested members.
struct Link {
    Ref<Transform> target;
    template <class F> void Fields(F&& f) { f("target", target); }
};

// Holds references in several forms, single, in a list and nested, so that remapping can be
// checked for each of them beside one that Fields leaves out.
class Linker : public Component {
public:
    int speed = 0;
    Ref<SceneObject> partner;
    Ref<Linker> sibling;
    std::vector<Ref<Component>> many;
    Link nested;
    Ref<SceneObject> notListed;  // not in Fields: copied as is
    bool partnerWasCopyAtAwake = false;
    // A raw pointer outside Fields, so a copy takes it over unchanged and its Awake can compare
    // against an object of the original tree.
    SceneObject* expectedAtAwake = nullptr;

    void Awake() override { partnerWasCopyAtAwake = partner.Get() != expectedAtAwake; }

    template <class F> void Fields(F&& f) {
        f("speed", speed);
        f("partner", partner);
        f("sibling", sibling);
        f("many", many);
        f("nested", nested);
    }
};

// Declaring the deleted copy constructor also removes the implicit default one, which has to be
// brought back so that AddComponent can create the component.
class NoCopy : public Component {
public:
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
};

// root (Linker A)
// └── child (Linker B, Probe)
struct Template {
    // The scene owns the objects made here, and the struct only borrows pointers to them.
    // `outside` must not be null, since its transform is linked below.
    explicit Template(Scene& scene, SceneObject* outside) {
        root = scene.CreateObject("root");
        root->SetTag("Player");
        root->SetLayer(8);
        child = scene.CreateObject("child", root);
        child->transform().SetLocalPosition({0, 1, 0});
        a = root->AddComponent<Linker>();
        b = child->AddComponent<Linker>();
        a->speed = 7;
        a->partner = child;
        a->sibling = b;
        // One entry points into the tree and one out of it, so the entries have to be judged one
        // by one and not as a whole list.
        a->many = {Ref<Component>(b), Ref<Component>(&outside->transform())};
        a->nested.target = &child->transform();
        a->notListed = child;
        b->partner = outside;  // outside the tree: kept
        // The two siblings refer to each other. Whichever is copied first, the other's copy does
        // not exist yet, so references can be remapped only after the copying.
        b->sibling = a;
    }
    SceneObject *root, *child;
    Linker *a, *b;
};

TEST(Instantiate, RemapsReferencesIntoTheCopyAndKeepsOutsideOnes) {
    Runtime runtime;
    SceneObject* outside = runtime.CreateObject("outside");
    Template original(runtime.scene(), outside);

    SceneObject* copy = Instantiate(*original.root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original.root);
    EXPECT_EQ(copy->name(), "root");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 8);
    Transform* copyChildT = copy->transform().Find("child");
    ASSERT_NE(copyChildT, nullptr);
    SceneObject* copyChild = &copyChildT->gameObject();
    auto* ca = copy->GetComponent<Linker>();
    auto* cb = copyChild->GetComponent<Linker>();
    ASSERT_TRUE(ca && cb);

    EXPECT_EQ(ca->speed, 7);
    EXPECT_EQ(ca->partner.Get(), copyChild);
    EXPECT_EQ(ca->sibling.Get(), cb);
    ASSERT_EQ(ca->many.size(), 2u);
    EXPECT_EQ(ca->many[0].Get(), cb);
    EXPECT_EQ(ca->many[1].Get(), &outside->transform());
    EXPECT_EQ(ca->nested.target.Get(), copyChildT);
    EXPECT_EQ(ca->notListed.Get(), original.child);
    EXPECT_EQ(cb->partner.Get(), outside);
    EXPECT_EQ(cb->sibling.Get(), ca);
    // The original is untouched.
    EXPECT_EQ(original.a->partner.Get(), original.child);
    EXPECT_EQ(original.b->sibling.Get(), original.a);
}

TEST(Instantiate, AwakeRunsAfterTheWholeTreeIsRemapped) {
    Runtime runtime;
    SceneObject* outside = runtime.CreateObject("outside");
    Template original(runtime.scene(), outside);
    // If Awake ran before the remapping, the copy's partner would still be this object and the
    // flag would stay false.
    original.a->expectedAtAwake = original.child;
    SceneObject* copy = Instantiate(*original.root);
    EXPECT_TRUE(copy->GetComponent<Linker>()->partnerWasCopyAtAwake);
}

TEST(Instantiate, FromADormantTemplateWithPlacementAndParent) {
    // This scene belongs to no runtime, so adding a component to it calls no hooks. The log must
    // still be empty after a runtime has been created.
    auto templates = std::make_unique<Scene>("Templates");
    testing::HookLog log;
    SceneObject* car = templates->CreateObject("car");
    car->AddComponent<testing::Probe>(&log, "T");
    car->transform().SetPosition({5, 0, 0});
    Runtime runtime;
    EXPECT_TRUE(log.empty());

    SceneObject* holder = runtime.CreateObject("holder");
    holder->transform().SetPosition({0, 0, 100});
    // The position given is in world space: the parent stands at z 100, yet the copy must end up
    // at z 3.
    SceneObject* placed = Instantiate(*car, Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0), &holder->transform());
    EXPECT_EQ(&placed->scene(), &runtime.scene());
    EXPECT_EQ(placed->transform().parent(), &holder->transform());
    EXPECT_NEAR(placed->transform().position().z, 3.0f, 1e-4f);
    EXPECT_EQ(log, (testing::HookLog{"T.Awake", "T.OnEnable"}));

    // The template's (5, 0, 0) now counts from the holder at (0, 0, 100), which gives (5, 0, 100)
    // in the world.
    SceneObject* local = Instantiate(*car, &holder->transform());  // keeps the template's local values
    EXPECT_NEAR(local->transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(local->transform().position().z, 100.0f, 1e-4f);
    // With true the world position is kept instead: the template stands at z 0, so the copy does
    // too, in spite of its parent at z 100.
    SceneObject* world = Instantiate(*car, &holder->transform(), true);
    EXPECT_NEAR(world->transform().position().z, 0.0f, 1e-4f);
    // The template itself never ran a hook and is still in its scene.
    EXPECT_EQ(templates->RootObjects().size(), 1u);
}

TEST(Instantiate, ComponentFormGivesTheCopiedComponentAndInactiveStaysInactive) {
    testing::HookLog log;
    Runtime runtime;
    SceneObject* original = runtime.CreateObject("o");
    auto* probe = original->AddComponent<testing::Probe>(&log, "P");
    original->SetActive(false);
    // Drops the hooks logged for the original, so that the empty log below speaks for the copy
    // alone.
    log.clear();
    // Given a component, Instantiate copies the object it sits on and returns the matching
    // component of that copy.
    testing::Probe* copy = Instantiate(*probe);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, probe);
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_TRUE(log.empty());
    // Awake was only put off: the first activation runs it, and OnEnable follows.
    copy->gameObject().SetActive(true);
    EXPECT_EQ(log, (testing::HookLog{"P.Awake", "P.OnEnable"}));
}

TEST(Instantiate, UncopyableComponentsAreLoggedAndLeftOut) {
    Runtime runtime;
    SceneObject* original = runtime.CreateObject("o");
    original->AddComponent<NoCopy>();
    // A copyable component beside NoCopy shows that only the failing one is skipped and the rest
    // of the object is still copied.
    original->AddComponent<testing::Idle>();
    Log::Capture capture;
    SceneObject* copy = Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<NoCopy>(), nullptr);
    EXPECT_NE(copy->GetComponent<testing::Idle>(), nullptr);
    EXPECT_TRUE(capture.Contains("cannot be copied"));
}

}  // namespace
}  // namespace engine
