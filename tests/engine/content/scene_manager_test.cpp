/*
 * Tests scene switches in a running engine: asynchronous loads with their progress and activation
 * gate, loads that fail, and an immediate load requested from inside a frame. The fixture writes
 * three scenes and a build list into a temporary folder, creates a runtime and loads One, so each
 * test starts there and asks SceneManager for another scene. The tests then run frames to move the
 * load along and watch which scene is active. The scene Broken is in the list but names an
 * unregistered component type, so it cannot be built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"

namespace {

// Calls the immediate load from inside a frame and notes what it saw right after the call.
struct CallerNotes {
    bool called = false;
    bool result = false;
    std::string sceneAfterCall;
};

class SceneManagerCaller : public engine::Component {
public:
    std::string target;
    // Belongs to the test, because the component's scene has been replaced by the time the results
    // are read. It must be set before the first Update.
    CallerNotes* notes = nullptr;
    void Update() override {
        // Update runs every frame; the flag limits the load to the first one, so the notes keep
        // what that call saw.
        if (notes->called) return;
        notes->called = true;
        notes->result = engine::SceneManager::LoadScene(target);
        notes->sceneAfterCall = engine::SceneManager::GetActiveScene().name;
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a folder.
        // Anything left by an aborted run is removed first.
        root_ = std::filesystem::temp_directory_path() /
                ("camber-scenes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        Write("build.json", R"({"scenes": ["One", "Two", "Broken"]})");
        Write("scenes/One.json", R"({"objects": [{"id": "a", "name": "InOne"}]})");
        Write("scenes/Two.json", R"({"objects": [{"id": "b", "name": "InTwo"}]})");
        Write("scenes/Broken.json", R"({"objects": [{"id": "c", "name": "X", "components": [{"type": "NoSuchType"}]}]})");
        engine::SetContentRoot(root_);
        engine::ProcessState::SimulateRelaunch();  // forget any build list read before
        runtimeHolder_ = std::make_unique<engine::Runtime>();
        // Outside a frame the load takes effect at once, as the next check shows. If either
        // assertion fails, gtest skips the test body.
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "One");
    }
    void TearDown() override {
        // The runtime goes first, while its content is still in place, and the folder is deleted
        // last.
        runtimeHolder_.reset();
        engine::SetContentRoot({});
        engine::ProcessState::SimulateRelaunch();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& relative, const std::string& text) {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    engine::Runtime& runtime() { return *runtimeHolder_; }

    std::filesystem::path root_;
    std::unique_ptr<engine::Runtime> runtimeHolder_;
};

// Progress must read 1 for at least one frame while One is still active, so that a loading screen
// can show a full bar before the switch.
TEST_F(SceneManagerTest, AsyncLoadShowsFullProgressForAFrameBeforeTheSwitch) {
    auto op = engine::SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);

    float last = 0.0f;
    int framesAtFullInOldScene = 0;
    int frames = 0;
    // The limit of 100 frames turns a load that never ends into a failed assertion instead of a
    // hang.
    while (!op->isDone() && frames < 100) {
        runtime().RunFrame();
        ++frames;
        EXPECT_GE(op->progress(), last) << "progress went back at frame " << frames;
        last = op->progress();
        if (!op->isDone() && op->progress() == 1.0f) {
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "One");
            ++framesAtFullInOldScene;
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->error().empty()) << op->error();
    EXPECT_GE(framesAtFullInOldScene, 1);
    EXPECT_GT(frames, engine::SceneManager::LOAD_FRAMES);  // spread over frames, not at once
    engine::SceneInfo active = engine::SceneManager::GetActiveScene();
    EXPECT_EQ(active.name, "Two");
    EXPECT_EQ(active.buildIndex, 1);
    EXPECT_TRUE(runtime().Find("InTwo"));
    EXPECT_FALSE(runtime().Find("InOne"));
}

TEST_F(SceneManagerTest, ActivationWaitsAtNinetyPercentUntilAllowed) {
    auto op = engine::SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // Sixty frames let the load reach the gate and show that it stays there: with activation held
    // back, progress stops at 0.9.
    runtime().RunFrames(60);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "One");

    op->allowSceneActivation = true;
    runtime().RunFrames(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Two");
}

TEST_F(SceneManagerTest, FailedAsyncLoadsEndWithAnErrorAndKeepTheScene) {
    // The list has the indices 0 to 2, so -1 and 3 are out of range and 2 is Broken. Even then an
    // operation is returned, and it reports the failure through isDone and error.
    for (int index : {-1, 3, 2}) {  // before the list, past its end, a file that does not build
        SCOPED_TRACE(index);
        engine::Log::Capture log;
        auto op = engine::SceneManager::LoadSceneAsync(index);
        runtime().RunFrames(20);
        EXPECT_TRUE(op->isDone());
        EXPECT_FALSE(op->error().empty());
        EXPECT_TRUE(log.Contains("Loading the scene at build index"));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "One");
    }
}

TEST_F(SceneManagerTest, ImmediateLoadInsideAFrameSwitchesAtTheSwitchPoint) {
    CallerNotes notes;
    auto* caller = runtime().CreateObject("Caller")->AddComponent<SceneManagerCaller>();
    caller->target = "Two";
    caller->notes = &notes;
    // One frame shows both halves: the call returns true while One is still active, and the switch
    // to Two follows before the frame ends.
    runtime().RunFrame();
    EXPECT_TRUE(notes.result);
    EXPECT_EQ(notes.sceneAfterCall, "One");  // the caller's frame went on in its own scene
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Two");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);

    engine::Log::Capture log;
    // An unknown name and the unbuildable Broken both return false. The current scene must
    // survive, so it may not be given up before the new one has been built.
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(engine::SceneManager::LoadScene(2));
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Two");
}

}  // namespace
