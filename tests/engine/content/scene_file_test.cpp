/*
 * Writes JSON scenes, templates, assets and build lists into a temporary content folder, loads
 * them through the engine, and checks the resulting objects or the error text. The fixture points
 * the engine's content root at that folder, and the component and data types registered at the top
 * give the JSON something to name. Text enters either directly through BuildSceneFromText or from
 * files through BuildList, LoadSceneFile and Assets::Load. A loaded scene is moved into a Runtime
 * before its objects are looked up by path. The build list is remembered once read, so tests that
 * write build.json simulate a relaunch before reading it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/assets.h"
#include "support/temp_folder.h"
#include "engine/content/scene_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/process_state.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace {

// Tuning.json sets laps to 5 and says nothing about the title, so after a load laps must differ
// from its default while the title must still be the default.
struct LoaderTuning {
    int laps = 3;
    std::string title = "untitled";
    // Passes the members as lvalues, so a visitor can write loaded values straight into them. The
    // strings are the keys found under "fields" in the JSON.
    template <class F> void Fields(F&& f) {
        f("laps", laps);
        f("title", title);
    }
};

// The component that references point at. Its default weight of 1 differs from the 2.5 that kScene
// gives Beta, so reading 2.5 through a reference shows that the field was loaded and that the
// reference reached Beta, not Gamma.
class LoaderTarget : public engine::Component {
public:
    float weight = 1.0f;
    template <class F> void Fields(F&& f) { f("weight", weight); }
};

// Has one field for each of several kinds the loader must fill: a number, a reference to an
// object, a reference to a component, a list of references and a shared asset.
class LoaderProbe : public engine::Component {
public:
    int count = 0;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<LoaderTarget> target;
    // An entry may name the component type beside the id or leave it out. kScene does both, and
    // both must end at the object's LoaderTarget.
    std::vector<engine::Ref<LoaderTarget>> targets;
    std::shared_ptr<LoaderTuning> tuning;
    // Not listed in Fields, so it is not loaded from the JSON. It turns true only through Awake,
    // which tells a running component from one in a dormant template.
    bool awoke = false;
    void Awake() override { awoke = true; }
    template <class F> void Fields(F&& f) {
        f("count", count);
        f("other", other);
        f("target", target);
        f("targets", targets);
        f("tuning", tuning);
    }
};

// Registration makes these names usable as "type" in the JSON. A name that is not registered, such
// as NoSuchThing below, makes the load fail.
ENGINE_COMPONENT(LoaderTarget);
ENGINE_COMPONENT(LoaderProbe);
ENGINE_DATA_ASSET(LoaderTuning);

// The content root is normally the temporary folder itself. The last test moves it one level down,
// so that a file can lie outside the content root and still be inside the temporary folder.
class ContentFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.Path();
        engine::SetContentRoot(root_);
    }
    // Drops the path to this test's folder, so that later tests in the same process do not inherit
    // it.
    void TearDown() override {
        engine::SetContentRoot({});
    }
    void Write(const std::string& relative, const std::string& text) {
        auto path = root_ / relative;
        // An ofstream does not create folders, so "scenes/Track.json" needs its "scenes" folder
        // first.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the caller loads it. An existing file is replaced.
        std::ofstream(path) << text;
    }
    camber_test::TempFolder temp_;
    // Base path for Write. A test that changes it must also call SetContentRoot again, because the
    // engine is told the path separately.
    std::filesystem::path root_;
};

// Alpha's references point at b and c, which come later in the list, so they cannot be resolved
// while Alpha itself is being read. The expected tree is Alpha with its child Beta, and Gamma as
// an inactive root.
const char* kScene = R"({"objects": [
  {"id": "a", "name": "Alpha", "transform": {"position": {"x": 1, "y": 2, "z": 3}, "rotation": {"x": 0, "y": 90, "z": 0}},
   "components": [{"type": "LoaderProbe", "fields": {
       "count": 7, "other": {"ref": "b"}, "target": {"ref": "b"},
       "targets": [{"ref": "b", "component": "LoaderTarget"}, {"ref": "c"}],
       "tuning": {"asset": "resources/Tuning"}}}]},
  {"id": "b", "name": "Beta", "parent": "a", "tag": "Player", "layer": 8,
   "components": [{"type": "LoaderTarget", "fields": {"weight": 2.5}}]},
  {"id": "c", "name": "Gamma", "active": false, "components": [{"type": "LoaderTarget"}]}
]})";

// Takes the full route: build.json lists the name, BuildList reads scenes/Track.json, and the
// runtime takes over the scene. Values from kScene are then looked up in the running objects.
TEST_F(ContentFolder, BuildsObjectsComponentsReferencesAndAssets) {
    Write("resources/Tuning.json", R"({"type": "LoaderTuning", "fields": {"laps": 5}})");
    Write("scenes/Track.json", kScene);
    Write("build.json", R"({"scenes": ["Track"]})");
    engine::ProcessState::SimulateRelaunch();  // forget any build list read before

    // Capturing starts before the load, so a failed load can show its first message and the error
    // count at the end covers both loading and starting the scene.
    engine::Log::Capture log;
    engine::Runtime runtime;
    auto scene = engine::BuildList::Load("Track");
    ASSERT_TRUE(scene) << (log.Entries().empty() ? "" : log.Entries()[0].message);
    runtime.LoadScene(std::move(scene));

    engine::SceneObject* alpha = runtime.Find("Alpha");
    ASSERT_TRUE(alpha);
    auto* probe = alpha->GetComponent<LoaderProbe>();
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->awoke);
    EXPECT_EQ(probe->count, 7);
    // Paths are made of names, not ids: the object "b" under "a" is found as Alpha/Beta.
    engine::SceneObject* beta = runtime.Find("Alpha/Beta");
    ASSERT_TRUE(beta);
    // The type of the field decides what a reference means. The same {"ref": "b"} gives the object
    // itself in `other` and the LoaderTarget on it in `target`.
    EXPECT_EQ(probe->other.Get(), beta);
    ASSERT_TRUE(probe->target);
    EXPECT_FLOAT_EQ(probe->target->weight, 2.5f);
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[0].Get(), probe->target.Get());
    EXPECT_TRUE(probe->targets[1]);  // on an inactive object: references reach it all the same
    ASSERT_TRUE(probe->tuning);
    EXPECT_EQ(probe->tuning->laps, 5);
    EXPECT_EQ(probe->tuning->title, "untitled");  // absent fields keep their defaults
    // The path in the JSON starts at the content folder and the one given to Resources::Load
    // starts at its resources folder, so "resources/Tuning" and "Tuning" name the same file.
    // Comparing the pointers checks for the same instance, not just equal values.
    EXPECT_EQ(probe->tuning, engine::Resources::Load<LoaderTuning>("Tuning"));  // cached, shared
    EXPECT_EQ(beta->tag(), "Player");
    EXPECT_EQ(beta->layer(), 8);
    EXPECT_FLOAT_EQ(alpha->transform().position().x, 1.0f);
    EXPECT_NEAR(alpha->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(probe->targets[1]->gameObject().activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Feeds in broken texts one at a time. The checks look for fragments and not for whole messages,
// so the wording may change as long as an error still leads to the place that caused it.
TEST_F(ContentFolder, ErrorsNameTheFileTheObjectAndTheField) {
    // Valid JSON, but with a string where an int belongs. One case below refers to this asset, and
    // its error has to lead from bad.json and 'X' through the tuning field to laps in Tuning.json.
    Write("resources/Tuning.json", R"({"type": "LoaderTuning", "fields": {"laps": "many"}})");
    struct Case {
        const char* text;
        // Every fragment has to occur somewhere in the error; their order does not matter.
        std::vector<const char*> mentions;
    };
    // Some cases turn on a fine point. A reference to "x" names a known object, but X has no
    // LoaderTarget, hence "no component". A duplicate id is reported on the second object, 'Y'.
    // Layer 40 is refused, while layer 8 loads in kScene.
    const Case cases[] = {
        {"not json", {"bad.json", "JSON error"}},
        {R"({"things": []})", {"bad.json", "objects"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "NoSuchThing"}]}]})",
         {"bad.json", "'X'", "NoSuchThing"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "LoaderProbe", "fields": {"count": "seven"}}]}]})",
         {"bad.json", "'X'", "LoaderProbe", "count"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "LoaderProbe", "fields": {"other": {"ref": "nobody"}}}]}]})",
         {"bad.json", "'X'", "nobody"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "LoaderProbe", "fields": {"target": {"ref": "x"}}}]}]})",
         {"bad.json", "'X'", "no component"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "LoaderProbe", "fields": {"tuning": {"asset": "resources/Tuning"}}}]}]})",
         {"bad.json", "'X'", "tuning", "Tuning.json", "laps"}},
        {R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "LoaderProbe", "fields": {"tuning": {"asset": "../../etc/passwd"}}}]}]})",
         {"bad.json", "tuning", "inside the content folder"}},
        {R"({"objects": [{"id": "x", "name": "X"}, {"id": "x", "name": "Y"}]})", {"bad.json", "'Y'", "twice"}},
        {R"({"objects": [{"id": "x", "name": "X", "parent": "later"}]})", {"bad.json", "'X'", "parent"}},
        {R"({"objects": [{"id": "x", "name": "X", "layer": 40}]})", {"bad.json", "'X'", "layer"}},
        {R"({"objects": [{"id": "x", "name": "X", "transform": {"position": {"x": "left"}}}]})",
         {"bad.json", "'X'", "transform.position"}},
    };
    for (const auto& c : cases) {
        // The path is only a label here: no bad.json is written, and the text comes from memory.
        engine::SceneLoadResult r = engine::BuildSceneFromText(c.text, "content/scenes/bad.json", "Bad", 3);
        EXPECT_FALSE(r.ok()) << c.text;
        // A failed load must not hand back a half-built scene beside its error.
        EXPECT_FALSE(r.scene) << c.text;
        for (const char* m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << r.error << " lacks " << m;
    }
}

// The probe in Pair refers to its own child by id. In a copy that reference must lead to the
// copy's Kid; otherwise every copy would share the template's one.
TEST_F(ContentFolder, TemplatesInstantiateWithInternalReferencesRemapped) {
    Write("templates/Pair.json", R"({"objects": [
      {"id": "root", "name": "Pair", "components": [{"type": "LoaderProbe", "fields": {"target": {"ref": "kid"}}}]},
      {"id": "kid", "name": "Kid", "parent": "root", "components": [{"type": "LoaderTarget"}]}]})");
    // Instantiate is not told which scene to use, so a runtime must exist to receive the copy.
    engine::Runtime runtime;
    auto pair = engine::Assets::Load<engine::ObjectTemplate>("templates/Pair");
    ASSERT_TRUE(pair && pair->root());
    engine::SceneObject* copy = engine::Instantiate(*pair->root());
    ASSERT_TRUE(copy);
    auto* probe = copy->GetComponent<LoaderProbe>();
    ASSERT_TRUE(probe && probe->target);
    // If Kid is not found, the expected value becomes nullptr and the check fails, instead of the
    // test crashing on a null pointer.
    EXPECT_EQ(&probe->target->gameObject(), copy->transform().Find("Kid") ? &copy->transform().Find("Kid")->gameObject() : nullptr);
    EXPECT_TRUE(probe->awoke);
    EXPECT_FALSE(pair->root()->GetComponent<LoaderProbe>()->awoke);  // the template itself never runs
}

// A scene object with "template" gets the template's objects below it; their ids are known as
// "<object id>/<id>", both to the template's own references and to the including file.
TEST_F(ContentFolder, SceneObjectsInstantiateTemplateFiles) {
    // Base stands at height 1 with Cap below it. The reference to plain "cap" has to work in each
    // instance, although the scene will contain several caps.
    Write("templates/Post.json", R"({"objects": [
      {"id": "base", "name": "Base", "transform": {"position": {"x": 0, "y": 1, "z": 0}},
       "components": [{"type": "LoaderProbe", "fields": {"target": {"ref": "cap"}}}]},
      {"id": "cap", "name": "Cap", "parent": "base", "components": [{"type": "LoaderTarget", "fields": {"weight": 3}}]}]})");
    // A template including another: ids nest.
    Write("templates/Fence.json", R"({"objects": [
      {"id": "left", "name": "Left", "template": "templates/Post"},
      {"id": "rail", "name": "Rail", "components": [{"type": "LoaderProbe", "fields": {"target": {"ref": "left/cap"}}}]}]})");
    // Post ends up in this scene three times, under a, b and fence/left. The last cap's id joins
    // the scene's "fence", the Fence template's "left" and Post's own "cap". Its path by name also
    // passes through the parent object: Fence/Left/Base/Cap.
    engine::SceneLoadResult r = engine::BuildSceneFromText(R"({"objects": [
      {"id": "a", "name": "PostA", "template": "templates/Post", "transform": {"position": {"x": 10, "y": 0, "z": 0}}},
      {"id": "b", "name": "PostB", "template": "templates/Post"},
      {"id": "fence", "name": "Fence", "template": "templates/Fence"},
      {"id": "reader", "name": "Reader", "components": [{"type": "LoaderProbe", "fields": {
          "targets": [{"ref": "a/cap"}, {"ref": "b/cap"}, {"ref": "fence/left/cap"}]}}]}]})",
                                                           "content/scenes/Posts.json", "Posts", 0);
    ASSERT_TRUE(r.ok()) << r.error;
    engine::Runtime runtime;
    runtime.LoadScene(std::move(r.scene));

    engine::SceneObject* baseA = runtime.Find("PostA/Base");
    engine::SceneObject* baseB = runtime.Find("PostB/Base");
    ASSERT_TRUE(baseA && baseB);
    // The instancing object's transform places the template's objects.
    EXPECT_FLOAT_EQ(baseA->transform().position().x, 10.0f);
    // World positions add up both levels: x is 10 from PostA plus 0 from Base, and y is 0 plus 1.
    EXPECT_FLOAT_EQ(baseA->transform().position().y, 1.0f);
    // Each instance's references stay inside that instance.
    auto* probeA = baseA->GetComponent<LoaderProbe>();
    auto* probeB = baseB->GetComponent<LoaderProbe>();
    ASSERT_TRUE(probeA->target && probeB->target);
    EXPECT_EQ(&probeA->target->gameObject(), runtime.Find("PostA/Base/Cap"));
    EXPECT_EQ(&probeB->target->gameObject(), runtime.Find("PostB/Base/Cap"));
    // The rail's reference was written inside Fence.json as "left/cap", without the "fence/"
    // prefix that the scene file needs for the same object.
    auto* rail = runtime.Find("Fence/Rail")->GetComponent<LoaderProbe>();
    ASSERT_TRUE(rail->target);
    EXPECT_EQ(&rail->target->gameObject(), runtime.Find("Fence/Left/Base/Cap"));
    auto* reader = runtime.Find("Reader")->GetComponent<LoaderProbe>();
    ASSERT_EQ(reader->targets.size(), 3u);
    // The prefixed ids used by the scene must reach the very components that the templates' own
    // short ids reached.
    EXPECT_EQ(reader->targets[0].Get(), probeA->target.Get());
    EXPECT_EQ(reader->targets[1].Get(), probeB->target.Get());
    EXPECT_EQ(reader->targets[2].Get(), rail->target.Get());
}

// Covers failures that come in through "template": missing files, inclusion cycles, bad paths, a
// wrong value type, errors within the template file, and ids that clash or are not visible.
TEST_F(ContentFolder, TemplateInstancingErrors) {
    // Loop and LoopBack include each other, so looking only for a file that names itself would
    // miss this cycle. Self.json below is the direct case.
    Write("templates/Loop.json", R"({"objects": [{"id": "l", "name": "L", "template": "templates/LoopBack"}]})");
    Write("templates/LoopBack.json", R"({"objects": [{"id": "l", "name": "L", "template": "templates/Loop"}]})");
    Write("templates/Post.json", R"({"objects": [{"id": "base", "name": "Base"}]})");
    Write("templates/Broken.json", R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    Write("scenes/Self.json", R"({"objects": [{"id": "me", "name": "Me", "template": "scenes/Self"}]})");
    struct Case {
        const char* text;
        std::vector<const char*> mentions;
    };
    // The last case has a clash although no id is written twice: instancing Post under "t" already
    // creates "t/base", so the explicit object with that id is the second use.
    const Case cases[] = {
        {R"({"objects": [{"id": "t", "name": "T", "template": "templates/Missing"}]})",
         {"bad.json", "'T'", "template", "templates/Missing"}},
        {R"({"objects": [{"id": "t", "name": "T", "template": "templates/Loop"}]})", {"templates/Loop", "includes itself"}},
        {R"({"objects": [{"id": "t", "name": "T", "template": "../../etc/passwd"}]})", {"'T'", "inside the content folder"}},
        {R"({"objects": [{"id": "t", "name": "T", "template": 3}]})", {"'T'", "template"}},
        {R"({"objects": [{"id": "t", "name": "T", "template": "templates/Broken"}]})", {"Broken.json", "NoSuchThing"}},
        // Ids of an instance are its own: the template's "base" is not the including file's.
        {R"({"objects": [{"id": "t", "name": "T", "template": "templates/Post"},
                         {"id": "r", "name": "R", "components": [{"type": "LoaderProbe", "fields": {"other": {"ref": "base"}}}]}]})",
         {"'R'", "base"}},
        {R"({"objects": [{"id": "t", "name": "T", "template": "templates/Post"}, {"id": "t/base", "name": "Clash"}]})",
         {"'Clash'", "twice"}},
    };
    for (const auto& c : cases) {
        engine::SceneLoadResult r = engine::BuildSceneFromText(c.text, "content/scenes/bad.json", "Bad", 3);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_FALSE(r.scene) << c.text;
        for (const char* m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << r.error << " lacks " << m;
    }
    // Loaded as a file, so the scene itself is the first link of the cycle. The cases above start
    // from a text that is not part of the loop.
    engine::SceneLoadResult self = engine::LoadSceneFile("scenes/Self", "Self", 0);
    EXPECT_FALSE(self.ok());
    EXPECT_NE(self.error.find("includes itself"), std::string::npos) << self.error;
}

}  // namespace

namespace {

TEST_F(ContentFolder, SceneNamesStayInsideTheContentFolderAndFoldersAreNotFiles) {
    // A scene outside the content folder that a bad name would reach.
    std::filesystem::create_directories(temp_ / "content");
    // With the root moved down, "../../Outside" seen from content/scenes leads to a file that
    // really exists. A refusal therefore comes from the check on the name and not from a missing
    // file.
    root_ = temp_ / "content";
    engine::SetContentRoot(root_);
    std::ofstream(temp_ / "Outside.json") << R"({"objects": [{"id": "o", "name": "Outside"}]})";
    Write("scenes/Track.json", R"({"objects": [{"id": "t", "name": "Track"}]})");
    // A folder with a scene's file name: testing only whether the path exists would take it for
    // the scene.
    std::filesystem::create_directories(root_ / "scenes" / "Folder.json");

    struct Case {
        const char* buildList;
        const char* errorHas;  // nullptr: the list reads
    };
    // One bad name voids the whole list: Track is valid in the first case, yet the count must be
    // 0. The third name reads ..\..\Outside once the JSON escapes are resolved, and is refused
    // even where a backslash is an ordinary character in file names. A folder does not spoil the
    // list, since it only matters on loading.
    const Case cases[] = {
        {R"({"scenes": ["Track", "../../Outside"]})", "is not a path inside the content folder"},
        {R"({"scenes": ["/etc/Outside"]})", "is not a path inside the content folder"},
        {R"({"scenes": ["..\\..\\Outside"]})", "is not a path inside the content folder"},
        {R"({"scenes": ["Track", "Folder"]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildList);
        // Without this, Count could answer from the build list of the previous case.
        engine::ProcessState::SimulateRelaunch();
        engine::SetContentRoot(root_);
        Write("build.json", c.buildList);
        engine::Log::Capture log;
        if (c.errorHas) {
            EXPECT_EQ(engine::BuildList::Count(), 0);
            EXPECT_NE(engine::BuildList::Error().find(c.errorHas), std::string::npos) << engine::BuildList::Error();
            continue;
        }
        ASSERT_EQ(engine::BuildList::Count(), 2) << engine::BuildList::Error();
        EXPECT_TRUE(engine::BuildList::Load(0));
        // Index 1 is the folder. It is listed, but loading it fails with a logged message, while
        // index 0 still loads.
        EXPECT_FALSE(engine::BuildList::Load(1));
        EXPECT_TRUE(log.Contains("content/scenes/Folder.json: is a folder, not a file"));
    }

    // build.json itself as a folder.
    engine::ProcessState::SimulateRelaunch();
    // The loop left a file of this name, which has to go before a folder can take its place.
    std::filesystem::remove(root_ / "build.json");
    std::filesystem::create_directories(root_ / "build.json");
    engine::Log::Capture log;
    EXPECT_EQ(engine::BuildList::Count(), 0);
    EXPECT_EQ(engine::BuildList::Error(), "content/build.json: is a folder, not a file");
    // Forgets the failed list, so that later tests do not see it.
    engine::ProcessState::SimulateRelaunch();
}

}  // namespace
