// Finding objects and components; tags and layers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "probe.h"

namespace engine {
namespace {

class Wheel : public Component {};
// Derived from Wheel, so a search for Wheel has to return these as well, while a search for
// FrontWheel must leave plain wheels out.
class FrontWheel : public Wheel {};
class Body : public Component {};

// root
// ├── body (Body)
// │   └── wheelFL (FrontWheel)          inactive
// └── wheelR (Wheel)
//     └── hubcap (FrontWheel)
struct Car {
    // The order of creation is the sibling order. Body comes before wheelR, so a depth-first
    // search reaches wheelFL first, and the expected orders below rest on that.
    explicit Car(Runtime& runtime) {
        root = runtime.CreateObject("root");
        body = runtime.CreateObject("body", root);
        body->AddComponent<Body>();
        wheelFL = runtime.CreateObject("wheelFL", body);
        frontInactive = wheelFL->AddComponent<FrontWheel>();
        wheelFL->SetActive(false);
        wheelR = runtime.CreateObject("wheelR", root);
        rear = wheelR->AddComponent<Wheel>();
        SceneObject* hubcap = runtime.CreateObject("hubcap", wheelR);
        hubcapWheel = hubcap->AddComponent<FrontWheel>();
    }
    // Borrowed pointers: the objects belong to the runtime's scene, so they are valid until the
    // object is deleted or the scene is torn down.
    SceneObject *root, *body, *wheelFL, *wheelR;
    FrontWheel* frontInactive;
    Wheel* rear;
    FrontWheel* hubcapWheel;
};

TEST(SceneObjectFind, ComponentsInChildrenRespectActivityAndOrder) {
    Runtime runtime;
    Car car(runtime);
    // GetComponent looks at the object itself and not below it, and the root carries no wheel.
    EXPECT_EQ(car.root->GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(car.root->GetComponentInChildren<Wheel>(), car.rear);            // inactive skipped
    EXPECT_EQ(car.root->GetComponentInChildren<Wheel>(true), car.frontInactive);  // depth first
    // Two are the rear wheel and the hubcap's; the third appears when the inactive wheelFL is let
    // in.
    EXPECT_EQ(car.root->GetComponentsInChildren<Wheel>().size(), 2u);
    EXPECT_EQ(car.root->GetComponentsInChildren<Wheel>(true).size(), 3u);
    EXPECT_EQ(car.root->GetComponentsInChildren<FrontWheel>(), std::vector<FrontWheel*>{car.hubcapWheel});
    // An inactive object finds nothing in itself unless asked to.
    EXPECT_EQ(car.wheelFL->GetComponentInChildren<FrontWheel>(), nullptr);
    EXPECT_EQ(car.wheelFL->GetComponentInChildren<FrontWheel>(true), car.frontInactive);
}

TEST(SceneObjectFind, ComponentInParentWalksUpFromItself) {
    Runtime runtime;
    Car car(runtime);
    EXPECT_EQ(car.hubcapWheel->GetComponentInParent<Wheel>(), car.hubcapWheel);
    // Above hubcap lie wheelR and root. Body sits in the neighbouring branch, which a walk upwards
    // never enters.
    EXPECT_EQ(car.hubcapWheel->GetComponentInParent<Body>(), nullptr);
    EXPECT_NE(car.hubcapWheel->gameObject().GetComponentInParent<Component>(), nullptr);
    Body* body = car.body->GetComponent<Body>();
    // The inactive object itself is skipped, its active parent is not.
    EXPECT_EQ(car.frontInactive->GetComponentInParent<Body>(), body);
    // With the inactive object passed over, body and root are left, and neither has a FrontWheel.
    EXPECT_EQ(car.frontInactive->GetComponentInParent<FrontWheel>(), nullptr);
    EXPECT_EQ(car.frontInactive->GetComponentInParent<FrontWheel>(true), car.frontInactive);
}

TEST(SceneObjectFind, ObjectsOfTypeAndByNameOrPath) {
    Runtime runtime;
    Car car(runtime);
    Scene& scene = runtime.scene();
    EXPECT_EQ(scene.FindObjectsOfType<Wheel>().size(), 2u);
    EXPECT_EQ(scene.FindObjectsOfType<Wheel>(true).size(), 3u);
    car.rear->SetEnabled(false);  // being disabled does not hide a component from a search
    EXPECT_EQ(scene.FindObjectOfType<Wheel>(), car.rear);
    // The free function takes no scene or runtime and searches the current one.
    EXPECT_EQ(FindObjectOfType<Body>(), car.body->GetComponent<Body>());

    // A bare name matches at any depth, here two levels below the root. A name with slashes is
    // followed as a path from a root object, with or without the leading slash.
    EXPECT_EQ(scene.Find("hubcap"), &car.hubcapWheel->gameObject());
    EXPECT_EQ(scene.Find("root/wheelR/hubcap"), &car.hubcapWheel->gameObject());
    EXPECT_EQ(scene.Find("/root/body"), car.body);
    EXPECT_EQ(scene.Find("wheelFL"), nullptr);  // inactive
    EXPECT_EQ(scene.Find("root/body/wheelFL"), nullptr);
    EXPECT_EQ(scene.Find("root/nothing"), nullptr);
    // The path is relative to this transform, so it does not name the root. Unlike the scene's
    // search, this one also returns an inactive object.
    EXPECT_EQ(car.root->transform().Find("body/wheelFL"), &car.wheelFL->transform());
    EXPECT_EQ(car.root->transform().Find("body/missing"), nullptr);
}

// Copies the runtime's list into a vector, so that a test can compare it whole, order included,
// while the list itself goes on changing.
template <class T>
std::vector<T*> Listed(Runtime& runtime) {
    std::vector<T*> out;
    for (T* c : runtime.ComponentsOfType<T>()) out.push_back(c);
    return out;
}

TEST(SceneObjectFind, ListsByTypeFollowAddsDestroysLoadsAndKeptObjects) {
    Runtime runtime;
    Car car(runtime);
    // Built on the first ask in hierarchy order, inactive ones included, derived types too.
    EXPECT_EQ(Listed<Wheel>(runtime), (std::vector<Wheel*>{car.frontInactive, car.rear, car.hubcapWheel}));
    EXPECT_EQ(Listed<FrontWheel>(runtime), (std::vector<FrontWheel*>{car.frontInactive, car.hubcapWheel}));
    // Its object comes before the rear wheel in the hierarchy, yet a list that is already built is
    // not sorted again: the newcomer is appended. Being a FrontWheel, it must also reach the list
    // kept for its base type.
    auto* spare = car.body->AddComponent<FrontWheel>();
    EXPECT_EQ(Listed<Wheel>(runtime).back(), spare) << "added ones come last";

    Destroy(car.rear);
    EXPECT_FALSE(Listed<Wheel>(runtime)[1]->Alive()) << "destroyed: still listed until the flush, reads gone";
    // The end of the frame deletes destroyed objects and takes them out of the list; the others
    // keep their order.
    runtime.RunFrame();
    EXPECT_EQ(Listed<Wheel>(runtime), (std::vector<Wheel*>{car.frontInactive, car.hubcapWheel, spare}));

    // A dormant scene's components join when it is loaded; kept objects stay across the switch.
    SceneObject* kept = runtime.CreateObject("kept");
    auto* keptWheel = kept->AddComponent<Wheel>();
    DontDestroyOnLoad(*kept);
    auto next = std::make_unique<Scene>("Next", 1);
    SceneObject* dormant = next->CreateObject("dormant");
    auto* dormantWheel = dormant->AddComponent<FrontWheel>();
    // The four are the inactive front wheel, the hubcap's, the spare and the kept one. The dormant
    // wheel is not counted until its scene is loaded.
    EXPECT_EQ(Listed<Wheel>(runtime).size(), 4u) << "nothing of a dormant scene";
    runtime.LoadScene(std::move(next));
    // The load tears the car down with its scene. The kept wheel stays in the list, so it stands
    // before the wheel that has just joined.
    EXPECT_EQ(Listed<Wheel>(runtime), (std::vector<Wheel*>{keptWheel, dormantWheel}));
    EXPECT_EQ(Listed<Body>(runtime), std::vector<Body*>{});
}

// Asks for its type's list in Awake: every object of the scene being loaded is there already.
struct CountsWheelsOnAwake : Component {
    // Static, so the test can read the count without a pointer to the component. It starts at 0,
    // which differs from the expected 2 and so also shows that Awake ran.
    static inline size_t last = 0;
    void Awake() override { last = Runtime::Current()->ComponentsOfType<Wheel>().size(); }
};

TEST(SceneObjectFind, ALoadedScenesComponentsAreListedBeforeItsFirstAwake) {
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Garage", 1);
    // Placed first on purpose: its Awake runs ahead of those of the two wheels. Were components
    // listed one by one as they woke, it would count 0 instead of 2.
    scene->CreateObject("first")->AddComponent<CountsWheelsOnAwake>();
    scene->CreateObject("second")->AddComponent<Wheel>();
    scene->CreateObject("third")->AddComponent<FrontWheel>();
    runtime.LoadScene(std::move(scene));
    EXPECT_EQ(CountsWheelsOnAwake::last, 2u);
}

TEST(SceneObjectFind, AVisitWalksTheRootsOfItsStartWhateverTheVisitorDoes) {
    Runtime runtime;
    for (const char* name : {"a", "b", "c"}) runtime.CreateObject(name);
    std::vector<std::string> seen;
    // The visitor's result steers the walk: true goes on to the next object, false ends it.
    runtime.scene().VisitObjects(false, [&](SceneObject& o) {
        seen.push_back(o.name());
        if (o.name() == "a") {
            runtime.CreateObject("late");                                // a new root: not visited
            runtime.scene().Find("c")->transform().SetAsFirstSibling();  // reordered: the old order holds
            // A nested visit while the outer one holds its copy.
            size_t inner = 0;
            // The count is above zero after the increment, so this visitor never stops early. It
            // starts after the changes above and so sees a, b, c and late, four in all, while the
            // outer walk keeps to its own three.
            runtime.scene().VisitObjects(false, [&](SceneObject&) { return ++inner > 0; });
            EXPECT_EQ(inner, 4u);
        }
        if (o.name() == "b") Destroy(runtime.scene().Find("c"));  // destroyed: skipped
        return true;
    });
    // c is missing because b's visit destroyed it before its turn, and late because it was created
    // after the walk had begun.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    seen.clear();
    // This walk starts from the new order, in which c was moved to the front. It is destroyed and
    // still passed over, and the stop at b keeps late from being reached.
    runtime.scene().VisitObjects(false, [&](SceneObject& o) {
        seen.push_back(o.name());
        return o.name() != "b";  // stops
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(SceneObjectTags, TagsLayersAndMasks) {
    Runtime runtime;
    SceneObject* camera = runtime.CreateObject("cam");
    EXPECT_EQ(camera->tag(), "Untagged");
    camera->SetTag("MainCamera");
    EXPECT_TRUE(camera->CompareTag("MainCamera"));
    EXPECT_EQ(runtime.scene().FindWithTag("MainCamera"), camera);
    // The camera is the only object in the scene and has just been given another tag, so nothing
    // is left under the default one.
    EXPECT_EQ(runtime.scene().FindObjectsWithTag("Untagged").size(), 0u);

    Log::Capture capture;
    // Layers run from 0 to 31. A value outside is refused with one error and the object keeps the
    // layer it had.
    camera->SetLayer(32);
    EXPECT_EQ(camera->layer(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    camera->SetLayer(31);
    EXPECT_EQ(camera->layer(), 31);

    LayerMask::SetLayerName(8, "Cars");
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    const LayerMask mask = LayerMask::GetMask({"Default", "Cars"});
    // One bit for each layer: 1 for layer 0 plus 256 for layer 8 gives 257.
    EXPECT_EQ(mask.value, (1 << 0) | (1 << 8));
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(9));
    // An unknown layer name gives -1, so a mask must answer false for it instead of shifting by a
    // negative amount.
    EXPECT_FALSE(mask.Contains(-1));
    // Layer 31 is the top bit of a 32-bit mask, the place where a signed shift or comparison would
    // go wrong.
    EXPECT_TRUE(LayerMask::Of({31}).Contains(31));
    EXPECT_TRUE(LayerMask::Everything().Contains(31));
}

TEST(SceneObjectDormant, ObjectsOfADormantSceneRunNoHooksUntilLoaded) {
    testing::HookLog log;
    // Built before any runtime exists: a scene can be filled on its own and handed over later.
    auto scene = std::make_unique<Scene>("Loading", 3);
    SceneObject* o = scene->CreateObject("o");
    o->AddComponent<testing::Probe>(&log, "P");
    SceneObject* gone = scene->CreateObject("gone");
    Ref<SceneObject> goneRef(gone);
    Destroy(gone);  // nothing ran there: deleted at once
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(scene->RootObjects().size(), 1u);
    EXPECT_TRUE(log.empty());

    Runtime runtime;
    runtime.LoadScene(std::move(scene));
    EXPECT_EQ(log, (testing::HookLog{"P.Awake", "P.OnEnable"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct Buyable {
    virtual ~Buyable() = default;
    virtual int Cost() const = 0;
};
// Buyable is the second base, so a Buyable pointer does not hold the address of the Component
// part. A handle made from one still has to follow the life of the whole component.
class Shop : public Component, public Buyable {
public:
    int Cost() const override { return 500; }
};

TEST(RefHandle, ConvertsComparesAndReachesInterfaces) {
    Runtime runtime;
    Shop* shop = runtime.CreateObject("shop")->AddComponent<Shop>();
    Ref<Shop> typed(shop);
    Ref<Component> base = typed;
    Ref<Buyable> item(static_cast<Buyable*>(shop));  // an interface finds the object behind it
    EXPECT_TRUE(item);
    EXPECT_EQ(item->Cost(), 500);
    EXPECT_TRUE(base == typed);
    // Handles of unrelated types are compared by the object they refer to, not by the address each
    // holds.
    EXPECT_TRUE(item == typed);
    Ref<Shop> other(runtime.CreateObject("other")->AddComponent<Shop>());
    EXPECT_FALSE(other == typed);

    // Handles read as null from this call on, although the object itself is not deleted until the
    // frame below has run.
    Destroy(shop);
    EXPECT_FALSE(item);
    EXPECT_FALSE(base);
    EXPECT_EQ(item.Get(), nullptr);
    EXPECT_TRUE(typed == nullptr);
    EXPECT_FALSE(other == typed);
    Destroy(other);
    // Two dead handles are equal even if they once referred to different objects, since both now
    // count as null. While one was still alive they differed.
    EXPECT_TRUE(other == typed);  // both gone
    runtime.RunFrame();
    EXPECT_FALSE(typed);  // still safe to ask after the object is deleted
    EXPECT_EQ(Ref<Shop>().Get(), nullptr);
}

#ifndef NDEBUG
// Debug builds stop at a handle used after its object is gone, instead of reading through null.
TEST(RefHandleDeathTest, DereferencingADeadHandleStopsDebugBuilds) {
    // In this style the test program is started afresh for each death check, so the child does not
    // inherit a forked copy of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so its runtime and its abort leave this one untouched.
    // The last argument is a pattern looked for in what the child writes to stderr.
    EXPECT_DEATH(
        {
            Runtime runtime;
            Ref<Shop> shop(runtime.CreateObject("shop")->AddComponent<Shop>());
            Destroy(shop.Get());
            (void)shop->Cost();
        },
        "Ref dereferenced after its object was destroyed");
    // The same stop for a handle that never referred to anything, this time through the star
    // operator instead of the arrow.
    EXPECT_DEATH(
        {
            Ref<Shop> none;
            (void)(*none).Cost();
        },
        "Ref dereferenced");
}
#endif

}  // namespace
}  // namespace engine
