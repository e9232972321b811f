#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_display.h"

namespace engine {
namespace {

struct VisibilityProbe : Component {
    std::vector<std::string> seen;
    void OnBecameVisible() override { seen.push_back("visible"); }
    void OnBecameInvisible() override { seen.push_back("invisible"); }
};

class RenderMeshRendererTest : public ::testing::Test {
protected:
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
    EXPECT_NE(rival->material(), own);

    // Writing the list back with one slot replaced keeps the untouched own copy.
    auto list = car->sharedMaterials();
    list[1] = Material::Create("Tint", "Transparent/Diffuse");
    car->SetSharedMaterials(list);
    EXPECT_EQ(car->material(), own);
    EXPECT_FALSE(car->OwnsMaterial(1));

    // Going back to shared materials drops the copy; the next access clones afresh.
    car->SetSharedMaterials({paint});
    EXPECT_EQ(car->sharedMaterial(), paint);
    EXPECT_NE(car->material(), own);
}

TEST_F(RenderMeshRendererTest, MaterialsClonesEverySlotOnceAndAdoptsGivenOnes) {
    MeshRenderer* car = NewRenderer("Car", {paint, nullptr, glass});
    const auto first = car->materials();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->name(), "Paint (Instance)");
    EXPECT_EQ(first[1], nullptr);
    EXPECT_EQ(first[2]->name(), "Glass (Instance)");
    EXPECT_EQ(car->materials(), first);

    auto chosen = Material::Create("Chrome", "Standard");
    car->SetMaterials({chosen});
    EXPECT_EQ(car->material(), chosen);  // given as its own: not cloned again
    car->SetMaterial(paint);
    EXPECT_EQ(car->material(), paint);
    EXPECT_EQ(NewRenderer("Empty", {})->material(), nullptr);
}

TEST_F(RenderMeshRendererTest, AnInstantiatedCarMakesItsOwnCopies) {
    MeshRenderer* car = NewRenderer("Car", {paint});
    auto own = car->material();
    MeshRenderer* copy = Instantiate(*car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sharedMaterial(), own);  // draws what the original drew
    EXPECT_FALSE(copy->OwnsMaterial(0));
    auto copyOwn = copy->material();
    EXPECT_NE(copyOwn, own);
    copyOwn->SetMainColor(Color::Black());
    EXPECT_EQ(own->color(), Color::White());
}

TEST_F(RenderMeshRendererTest, VisibilityChangesNotifyOnceAndBoundsFollowTheTransform) {
    SceneObject* object = runtime.scene().CreateObject("Box");
    auto* probe = object->AddComponent<VisibilityProbe>();
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetVisible(true);
    renderer->SetVisible(true);
    renderer->SetVisible(false);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"visible", "invisible"}));

    EXPECT_EQ(renderer->bounds().size(), Vector3::Zero());
    object->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Box({2, 1, 4});
    object->transform().SetPosition({10, 0, 0});
    object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    const Bounds b = renderer->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 4.0f, 1e-4f);  // the long side now lies along X
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
}

TEST(RenderComponents, ContentCreatesThemByName) {
    Runtime runtime;
    SceneObject* object = runtime.scene().CreateObject("Lamp");
    auto expect = [&]<class T>(const char* name) {
        Component* created = ComponentRegistry::Create(*object, name);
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
