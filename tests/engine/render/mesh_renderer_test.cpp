/*
 * Exercises renderers as components in a live scene: who owns the materials they draw, how their
 * world bounds stay current, and when they report being seen or lost from view. A renderer starts
 * with shared materials and replaces a slot with a private clone once that slot is asked for as
 * its own. Its bounds combine the mesh in the MeshFilter on the same object with the object's
 * transform. UpdateVisibility tests those boxes against the camera's view and notifies the
 * components beside each renderer whose state changed, so objects must be placed before it is
 * called. The last test creates the components by name through the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_display.h"

namespace engine {
namespace {

// Keeps the notifications in the order they arrive, so a repeated one shows up as an extra entry.
struct VisibilityProbe : Component {
    std::vector<std::string> seen;
    void OnBecameVisible() override { seen.push_back("visible"); }
    void OnBecameInvisible() override { seen.push_back("invisible"); }
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty list of its
// own objects and with unmodified paint and glass.
class RenderMeshRendererTest : public ::testing::Test {
protected:
    // Materials go in through the shared list, so the renderer returned owns none of them yet.
    MeshRenderer* NewRenderer(const char* name, MeshRenderer::MaterialList materials) {
        auto* renderer = runtime.scene().CreateObject(name)->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterials(std::move(materials));
        return renderer;
    }

    Runtime runtime;
    std::shared_ptr<Material> paint = Material::Create("Paint", "ColorMask/Standard");
    std::shared_ptr<Material> glass = Material::Create("Glass", "Transparent/Diffuse");
};

TEST_F(RenderMeshRendererTest, OwnCopyIsMadeOnFirstAccessAndNeverShared) {
    paint->SetMainColor({1, 0, 0, 1});
    MeshRenderer* car = NewRenderer("Car", {paint, glass});
    MeshRenderer* rival = NewRenderer("Rival", {paint, glass});
    EXPECT_EQ(car->sharedMaterial(), paint);  // reading the shared list clones nothing
    EXPECT_FALSE(car->OwnsMaterial(0));

    // This first access clones slot 0 and puts the clone in the renderer's list; slot 1 stays
    // shared until it is asked for.
    auto own = car->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, paint);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    EXPECT_EQ(own->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(car->material(), own);           // later accesses give the same copy
    EXPECT_EQ(car->sharedMaterials()[0], own); // and it is what the renderer draws
    EXPECT_EQ(car->sharedMaterials()[1], glass);

    own->SetMainColor({0, 0, 1, 1});
    EXPECT_EQ(paint->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(rival->sharedMaterial(), paint);
    // The rival clones paint for itself, so two renderers that began with the same material end up
    // with different copies.
    EXPECT_NE(rival->material(), own);

    // Writing the list back with one slot replaced keeps the untouched own copy.
    auto list = car->sharedMaterials();
    // The list is a local copy, so nothing changes in the renderer until it is set again. Slot 0
    // still holds the owned clone, which is how the renderer can recognise it and keep it as its
    // own.
    list[1] = Material::Create("Tint", "Transparent/Diffuse");
    car->SetSharedMaterials(list);
    EXPECT_EQ(car->material(), own);
    EXPECT_FALSE(car->OwnsMaterial(1));

    // Going back to shared materials drops the copy; the next access clones afresh.
    car->SetSharedMaterials({paint});
    EXPECT_EQ(car->sharedMaterial(), paint);
    // The local pointer keeps the old clone alive, so a fresh one cannot turn up at the same
    // address and make this comparison fail by chance.
    EXPECT_NE(car->material(), own);
}

TEST_F(RenderMeshRendererTest, MaterialsClonesEverySlotOnceAndAdoptsGivenOnes) {
    MeshRenderer* car = NewRenderer("Car", {paint, nullptr, glass});
    const auto first = car->materials();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->name(), "Paint (Instance)");
    // An empty slot stays null and keeps its place, so indices still match the sub-meshes'
    // material slots.
    EXPECT_EQ(first[1], nullptr);
    EXPECT_EQ(first[2]->name(), "Glass (Instance)");
    EXPECT_EQ(car->materials(), first);

    auto chosen = Material::Create("Chrome", "Standard");
    car->SetMaterials({chosen});
    EXPECT_EQ(car->material(), chosen);  // given as its own: not cloned again
    car->SetMaterial(paint);
    // After being given as the renderer's own, paint itself comes back, not a clone; writing
    // through it would change paint for everyone else holding it.
    EXPECT_EQ(car->material(), paint);
    EXPECT_EQ(NewRenderer("Empty", {})->material(), nullptr);
}

TEST_F(RenderMeshRendererTest, AnInstantiatedCarMakesItsOwnCopies) {
    MeshRenderer* car = NewRenderer("Car", {paint});
    auto own = car->material();
    // The copy takes over the material pointers but not the ownership, so its first access clones
    // again instead of handing out the original's private material.
    MeshRenderer* copy = Instantiate(*car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sharedMaterial(), own);  // draws what the original drew
    EXPECT_FALSE(copy->OwnsMaterial(0));
    auto copyOwn = copy->material();
    EXPECT_NE(copyOwn, own);
    copyOwn->SetMainColor(Color::Black());
    // Paint never had a colour set in this test, so the original's clone still reads as the white
    // default after the copy turns black.
    EXPECT_EQ(own->color(), Color::White());
}

TEST_F(RenderMeshRendererTest, VisibilityChangesNotifyOnceAndBoundsFollowTheTransform) {
    SceneObject* object = runtime.scene().CreateObject("Box");
    auto* probe = object->AddComponent<VisibilityProbe>();
    auto* renderer = object->AddComponent<MeshRenderer>();
    // Three calls give two notifications, because only a change of state is reported and the
    // second call changes nothing.
    renderer->SetVisible(true);
    renderer->SetVisible(true);
    renderer->SetVisible(false);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"visible", "invisible"}));

    // There is no MeshFilter yet, so the box has no size. The filter is added after the renderer
    // and must still be picked up by the next read.
    EXPECT_EQ(renderer->bounds().size(), Vector3::Zero());
    object->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Box({2, 1, 4});
    object->transform().SetPosition({10, 0, 0});
    // A quarter turn about Y swaps the X and Z sizes: 2 x 1 x 4 becomes 4 x 1 x 2.
    object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    const Bounds b = renderer->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 4.0f, 1e-4f);  // the long side now lies along X
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
}

TEST_F(RenderMeshRendererTest, KeptBoundsFollowTheParentTheMeshAndItsBounds) {
    SceneObject* parent = runtime.scene().CreateObject("Car");
    SceneObject* object = runtime.scene().CreateObject("Body", parent);
    auto* filter = object->AddComponent<MeshFilter>();
    filter->sharedMesh = MeshBuilder::Box({2, 2, 2});
    auto* renderer = object->AddComponent<MeshRenderer>();
    // This first read gives the renderer a result to keep; each read below follows one kind of
    // change that must make that result stale.
    EXPECT_NEAR(renderer->bounds().center.x, 0.0f, 1e-5f);
    // Only the parent moves. The child's local position is untouched, so the change has to reach
    // it through the hierarchy.
    parent->transform().SetPosition({5, 0, 0});
    EXPECT_NEAR(renderer->bounds().center.x, 5.0f, 1e-5f) << "the parent moved";
    parent->transform().SetPosition({6, 0, 0});
    parent->transform().SetPosition({7, 0, 0});  // twice without a read in between
    EXPECT_NEAR(renderer->bounds().center.x, 7.0f, 1e-5f);
    filter->sharedMesh = MeshBuilder::Box({4, 2, 2});
    EXPECT_NEAR(renderer->bounds().size().x, 4.0f, 1e-5f) << "another mesh";
    // The mesh object stays the same while its contents change, so comparing mesh pointers is not
    // enough. The new vertex at x = 10 with the parent at x = 7 puts the right edge at 17.
    filter->sharedMesh->positions.push_back({10, 0, 0});
    filter->sharedMesh->RecalculateBounds();
    EXPECT_NEAR(renderer->bounds().max().x, 17.0f, 1e-5f) << "the mesh's bounds changed";
    MeshRenderer* copy = Instantiate(*renderer, Vector3{0, 0, 50}, Quaternion::Identity());
    EXPECT_NEAR(copy->bounds().center.z, 50.0f, 1e-5f) << "a copy works out its own bounds";
    filter->sharedMesh = nullptr;
    // Without a mesh the box shrinks to a point at the object's world position, which is the
    // parent's 7 on X.
    EXPECT_EQ(renderer->bounds(), Bounds({7, 0, 0}, Vector3::Zero())) << "no mesh";
}

TEST_F(RenderMeshRendererTest, VisibilityTestsTheBoxAgainstEachPlaneOfTheView) {
    // A 60-degree camera at the origin looking along +Z with a square view, near 1, far 100:
    // at distance 10 the view reaches 10 x tan(30) = 5.77 to each side.
    SceneObject* cameraObject = runtime.scene().CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 100;
    // Each box is tested by its extent, not its centre: the one at z = 110 with depth 30 starts at
    // 95, inside the far plane at 100. The box around the camera has all eight corners outside the
    // view, since at z = 25 the view reaches only 14.4 sideways and the corners lie at 25. A test
    // that looked for a corner in view would wrongly drop it.
    const struct {
        const char* name;
        Vector3 at;
        Vector3 size;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 120}, {1, 1, 1}, false},
        {"reaching back over the far plane", {0, 0, 110}, {30, 30, 30}, true},
        {"before the near plane", {0, 0, 0.2f}, {0.2f, 0.2f, 0.2f}, false},
        {"left of the view", {-7.5f, 0, 10}, {2, 2, 2}, false},
        {"straddling the left edge", {-6.5f, 0, 10}, {2, 2, 2}, true},
        {"above the view", {0, 8, 10}, {2, 2, 2}, false},
        {"straddling the bottom edge", {0, -6.5f, 10}, {2, 2, 2}, true},
        {"around the camera", {0, 0, 0}, {50, 50, 50}, true},
    };
    std::vector<MeshRenderer*> renderers;
    for (const auto& c : cases) {
        SceneObject* o = runtime.scene().CreateObject(c.name);
        o->transform().SetPosition(c.at);
        o->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Box(c.size);
        renderers.push_back(o->AddComponent<MeshRenderer>());
    }
    // The second argument is the aspect ratio; 1 gives the square view that the distances above
    // assume.
    UpdateVisibility(runtime, 1.0f);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(renderers[i]->isVisible(), cases[i].visible) << cases[i].name;
}

// Several probes write to one list, so the order between objects becomes visible. The list pointer
// must be set before the first visibility update, because the callback uses it unchecked.
struct OrderProbe : Component {
    std::vector<std::string>* log = nullptr;
    Ref<SceneObject> destroyOnVisible;
    void OnBecameVisible() override {
        log->push_back(gameObject().name());
        if (destroyOnVisible) Destroy(destroyOnVisible.Get());
    }
};

TEST_F(RenderMeshRendererTest, VisibilityIsReportedInHierarchyOrderSkippingWhatANotificationDestroyed) {
    SceneObject* cameraObject = runtime.scene().CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    std::vector<std::string> log;
    auto add = [&](const char* name) {
        SceneObject* o = runtime.scene().CreateObject(name);
        o->transform().SetPosition({0, 0, 10});
        o->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Box({1, 1, 1});
        o->AddComponent<MeshRenderer>();
        o->AddComponent<OrderProbe>()->log = &log;
        return o;
    };
    // Objects are created in the reverse of the expected order, so reporting in creation order
    // would fail the check.
    SceneObject* c = add("C");
    SceneObject* b = add("B");
    SceneObject* a = add("A");
    a->transform().SetAsFirstSibling();
    c->transform().SetAsLastSibling();  // roots: A, the camera, B, C; added as C, B, A
    UpdateVisibility(runtime, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));

    // Out of view and back: B's notification destroys C, which then hears nothing.
    log.clear();
    b->GetComponent<OrderProbe>()->destroyOnVisible = Ref<SceneObject>(c);
    // A notification needs a change of state, so the objects first leave the view and an update
    // records that. The probe ignores becoming invisible, and the list stays empty until they
    // return.
    for (SceneObject* o : {a, b, c}) o->transform().SetPosition({0, 0, -10});
    UpdateVisibility(runtime, 1.0f);
    for (SceneObject* o : {a, b, c}) o->transform().SetPosition({0, 0, 10});
    UpdateVisibility(runtime, 1.0f);
    // C was back in view as well, but B comes before it in the hierarchy and destroys it during
    // the same update.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST(RenderComponents, ContentCreatesThemByName) {
    Runtime runtime;
    SceneObject* object = runtime.scene().CreateObject("Lamp");
    // The component type appears only in the body, so it cannot be deduced from the argument; that
    // is why the calls below name the operator explicitly.
    auto expect = [&]<class T>(const char* name) {
        Component* created = ComponentRegistry::Create(*object, name);
        // A dynamic_cast of null gives null, so this one check catches both an unknown name and a
        // component of the wrong type. It does not stop the test, hence the guard before the
        // pointer is used.
        EXPECT_NE(dynamic_cast<T*>(created), nullptr) << name;
        if (created) {
            EXPECT_EQ(created->Type().name, name);
        }
    };
    expect.operator()<MeshFilter>("MeshFilter");
    expect.operator()<MeshRenderer>("MeshRenderer");
    expect.operator()<Light>("Light");
    expect.operator()<LensFlare>("LensFlare");
    expect.operator()<TextDisplay>("TextDisplay");
    expect.operator()<Camera>("Camera");
}

}  // namespace
}  // namespace engine
