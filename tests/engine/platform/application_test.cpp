/*
 * Tests which addresses may be opened and how they reach an external program, how the store page
 * address is built, and how pause, focus and quit are passed on. An address must first pass the
 * IsOpenableUrl rules; then it is only logged in headless mode, or handed to the opener, which
 * runs as its own process. Application keeps its settings in static state, so the fixture resets
 * them around each test.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "support/temp_folder.h"

namespace {

using engine::Application;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the calling environment would replace the default identifier or
        // store address that the store page test expects first.
        unsetenv("CAMBER_APP_ID");
        unsetenv("CAMBER_STORE_ADDRESS");
        engine::ProcessState::SimulateRelaunch();
    }
    void TearDown() override {
        unsetenv("CAMBER_APP_ID");
        unsetenv("CAMBER_STORE_ADDRESS");
        engine::ProcessState::SimulateRelaunch();
    }
};

TEST_F(ApplicationTest, OnlyWebAddressesCanBeOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.example.invalid/store/apps/details?id=com.camber.game", true},
        {"http://example.invalid", true},
        {"HTTPS://EXAMPLE.INVALID/", true},
        {"https://", false},                       // no host
        {"https:///etc/passwd", false},            // no host
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.invalid", false},
        {"--help https://example.invalid", false},  // would be an option of the opener
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.openable) << c.url;

    // Headless keeps the test from starting a program whatever happens. The refusal is still
    // expected, so the address check has to come before the headless shortcut.
    Application::SetHeadless(true);
    engine::Log::Capture log;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("Refused to open"));
}

TEST_F(ApplicationTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    camber_test::TempFolder folder;
    const std::filesystem::path out = folder / "args.txt";
    const std::filesystem::path script = folder / "opener.sh";
    // The script writes its argument count, a bar and its first argument. A shell that split or
    // expanded the address would change the count or the text.
    camber_test::WriteBytes(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out.string() + "'\n");
    // Without the execute bit the script could not be started as a program.
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    Application::SetUrlOpener(script.string());

    // Every character a shell would act on.
    const std::string url = "https://example.invalid/a;touch${IFS}x|y&z`id`$(id)'q'\"r\"?id=1&b=2";
    ASSERT_TRUE(Application::IsOpenableUrl(url));
    engine::Log::Capture log;
    ASSERT_TRUE(Application::OpenURL(url));
    // The opener runs in its own process: wait (up to 10 s on a busy machine) for its whole line.
    const std::string expected = "1|" + url;
    for (int i = 0; i < 1000 && camber_test::ReadBytes(out) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(camber_test::ReadBytes(out), expected);
}

TEST_F(ApplicationTest, HeadlessAddressesAreOnlyLogged) {
    // An opener that cannot start shows that headless mode launches nothing: the same address
    // succeeds while headless and fails once headless is off.
    Application::SetUrlOpener("/nonexistent/opener");
    engine::Log::Capture log;
    Application::SetHeadless(true);
    EXPECT_TRUE(Application::OpenURL("https://example.invalid/page"));
    EXPECT_TRUE(log.Contains("https://example.invalid/page"));
    Application::SetHeadless(false);
    EXPECT_FALSE(Application::OpenURL("https://example.invalid/page"));  // the opener cannot start
    EXPECT_TRUE(log.Contains("Cannot start"));
}

TEST_F(ApplicationTest, StorePageComesFromTheSettings) {
    EXPECT_EQ(Application::identifier(), "com.camber.game");
    EXPECT_EQ(Application::StorePageUrl(), "https://play.example.invalid/store/apps/details?id=com.camber.game");

    setenv("CAMBER_APP_ID", "com.other game&x=1", 1);
    setenv("CAMBER_STORE_ADDRESS", "https://store.test/", 1);
    // The address's trailing slash is not doubled. In the identifier the space becomes %20, &
    // becomes %26 and = becomes %3D, so it cannot add a query parameter of its own.
    EXPECT_EQ(Application::StorePageUrl(), "https://store.test/store/apps/details?id=com.other%20game%26x%3D1");

    Application::SetIdentifier("org.set");
    Application::SetStoreAddress("http://shop.test");
    // Both environment variables are still set here, so this also shows that values set in code
    // win over them.
    EXPECT_EQ(Application::StorePageUrl(), "http://shop.test/store/apps/details?id=org.set");
    EXPECT_TRUE(Application::IsOpenableUrl(Application::StorePageUrl()));
}

// Adds one letter per callback, upper case for true and lower case for false, so a single string
// shows both the values and their order.
class PauseRecorder : public engine::Component {
public:
    std::string seen;
    void OnApplicationPause(bool paused) override { seen += paused ? "P" : "p"; }
    void OnApplicationFocus(bool focused) override { seen += focused ? "F" : "f"; }
};

TEST_F(ApplicationTest, PauseAndFocusReachComponentsAndQuitIsResetOnRelaunch) {
    engine::Runtime runtime;
    auto* recorder = runtime.scene().CreateObject("Recorder")->AddComponent<PauseRecorder>();
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    Application::NotifyPause(false);
    EXPECT_EQ(recorder->seen, "PfFp");
    EXPECT_FALSE(Application::Paused());

    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    // A quit request left over from the previous run would end the relaunched game at once.
    engine::ProcessState::SimulateRelaunch();
    EXPECT_FALSE(Application::QuitRequested());
}

}  // namespace
