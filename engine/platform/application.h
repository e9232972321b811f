#pragma once
// Application: the services of the running program that the game asks of its platform: quitting,
// opening a web address in the system's browser, the application identifier and the store page,
// and the pause and focus notifications of the window.
//
//   engine::Application::OpenURL(engine::Application::StorePageUrl());
//   if (engine::Application::QuitRequested()) break;          // the main loop
//
// All of it is process-wide state, reset on a (simulated) relaunch.

#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    Application() = delete;

    // Asks the main loop to end after the current frame.
    static void Quit();
    static bool QuitRequested();

    // Opens an http:// or https:// address with the system opener, handed to it as one argument
    // (no shell ever sees the text). Anything else (another scheme, no host, blanks or control
    // characters) is refused and logged. Headless, the address is only logged. Returns true when
    // the address was accepted (passed on, or logged headless).
    static bool OpenURL(std::string_view url);
    // True for an address OpenURL accepts.
    static bool IsOpenableUrl(std::string_view url);

    // Headless runs (tests, automated play) never start other programs.
    static void SetHeadless(bool headless);

    // The program that opens addresses: "xdg-open" unless set (looked up on PATH when it has no
    // slash).
    static void SetUrlOpener(std::string program);

    // Settings: the application identifier (default "com.camber.game", or the environment's
    // CAMBER_APP_ID) and the store's address (default "https://play.example.invalid", or
    // CAMBER_STORE_ADDRESS). A setter overrides both.
    static std::string identifier();
    static void SetIdentifier(std::string identifier);
    static std::string storeAddress();
    static void SetStoreAddress(std::string address);
    // "<store address>/store/apps/details?id=<identifier, URL-encoded>".
    static std::string StorePageUrl();

    // Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~).
    static std::string UrlEncode(std::string_view text);

    // From the window layer: the game went to the background (or came back) and lost (or got)
    // the focus. Forwarded to the current runtime's components.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static bool Paused();
    static bool Focused();
};

}  // namespace engine
