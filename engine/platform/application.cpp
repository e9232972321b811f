/*
 * Holds the application's process-wide state and hands web addresses to an external opener
 * program. Quit only raises a flag, which the main loop has to poll through QuitRequested. Pause
 * and focus changes are recorded first and then passed on to the current runtime, if there is one.
 * OpenURL checks the address, stops there in headless mode, and otherwise starts the opener
 * without waiting for it. The store page address is put together from a base address and an
 * identifier, each taken from code, the environment or a default, in that order.
 */
#include "engine/platform/application.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"

// POSIX leaves this declaration to the program. It must stay outside the namespace, or it would
// name a different variable and fail to link.
extern char** environ;

namespace engine {
namespace {
constexpr const char* LOG = "platform";

constexpr const char* DEFAULT_IDENTIFIER = "com.camber.game";
constexpr const char* DEFAULT_STORE_ADDRESS = "https://play.example.invalid";
constexpr const char* DEFAULT_OPENER = "xdg-open";

struct State {
    bool quitRequested = false;
    bool headless = false;
    bool paused = false;
    bool focused = true;
    std::string opener = DEFAULT_OPENER;
    // Optional rather than plain strings, so that an empty value set in code still counts as set.
    std::optional<std::string> identifier;    // set in code; else environment, else default
    std::optional<std::string> storeAddress;
};

// A local static is built on first use, so it is ready even when called during static
// initialisation.
State& S() {
    static State state;
    return state;
}

// Replaces the whole state with a fresh one, including the opener and values set in code. New
// fields in State are covered without a change here.
const ProcessState::Registration relaunch{[] { S() = State(); }};

// A variable that is set but empty counts as missing. Nothing is cached, so each call reads the
// environment again.
std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(fallback);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters: tolower is undefined for negative values, which bytes above 0x7f would
        // give where char is signed.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Starts the opener with the address as its only argument and reaps it in the background, so
// that no finished opener lingers as a zombie. Returns false when it could not be started.
bool Spawn(const std::string& program, const std::string& url) {
    // The argument list ends with a null pointer, as POSIX requires. No shell is involved, so an &
    // in the address reaches the opener unchanged.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno,
    // hence strerror(rc) below.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::ErrorFormat(LOG, "Cannot start {0} to open {1}: {2}", Quote(program), Quote(url), std::strerror(rc));
        return false;
    }
    // The pid is captured by value because this function returns before the thread is done. The
    // exit status is dropped, so true means the opener started, not that it showed the page.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR; only then is it tried again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

void Application::Quit() { S().quitRequested = true; }
bool Application::QuitRequested() { return S().quitRequested; }

void Application::SetHeadless(bool headless) { S().headless = headless; }

// An empty name restores the default opener.
void Application::SetUrlOpener(std::string program) {
    S().opener = program.empty() ? std::string(DEFAULT_OPENER) : std::move(program);
}

bool Application::IsOpenableUrl(std::string_view url) {
    size_t schemeLength = 0;
    // The length of the matched prefix, which is also the index of the first host character.
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        // Compared as unsigned, so bytes of UTF-8 text above 0x7f pass; as signed values they
        // would be negative and count as control characters.
        if (u <= 0x20 || u == 0x7f) return false;  // blanks and control characters
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    // Copied because the opener needs a null-terminated string, which a string_view does not
    // promise.
    std::string text(url);
    if (!IsOpenableUrl(text)) {
        Log::ErrorFormat(LOG, "Refused to open {0}: only http:// and https:// addresses are opened",
                         Quote(text));
        return false;
    }
    // Comes after the check, so headless runs refuse the same addresses as normal ones. Accepted
    // ones report success though nothing is started.
    if (S().headless) {
        Log::InfoFormat(LOG, "OpenURL {0} (headless, not opened)", Quote(text));
        return true;
    }
    Log::InfoFormat(LOG, "OpenURL {0}", Quote(text));
    return Spawn(S().opener, text);
}

std::string Application::identifier() {
    if (S().identifier) return *S().identifier;
    return FromEnvironment("CAMBER_APP_ID", DEFAULT_IDENTIFIER);
}
void Application::SetIdentifier(std::string identifier) { S().identifier = std::move(identifier); }

std::string Application::storeAddress() {
    if (S().storeAddress) return *S().storeAddress;
    return FromEnvironment("CAMBER_STORE_ADDRESS", DEFAULT_STORE_ADDRESS);
}
void Application::SetStoreAddress(std::string address) { S().storeAddress = std::move(address); }

std::string Application::StorePageUrl() {
    std::string address = storeAddress();
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Encoding keeps the identifier inside its parameter: "a&b" becomes "a%26b" and cannot begin a
    // second one.
    return address + "/store/apps/details?id=" + UrlEncode(identifier());
}

// Keeps the unreserved characters of URLs and escapes the rest byte by byte, so a UTF-8 "é" (C3
// A9) becomes "%C3%A9".
std::string Application::UrlEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // Explicit ranges rather than isalnum, whose answer depends on the locale.
        bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High half first, then low: '/' is 0x2F and gives "%2F". The unsigned byte keeps both
            // indices within 0 to 15.
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 0x0f]);
        }
    }
    return out;
}

void Application::NotifyPause(bool paused) {
    // Set before the runtime is told, so a handler that asks Paused() already sees the new value.
    // NotifyFocus keeps the same order.
    S().paused = paused;
    if (Runtime* runtime = Runtime::Current()) runtime->SendApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
    S().focused = focused;
    if (Runtime* runtime = Runtime::Current()) runtime->SendApplicationFocus(focused);
}

bool Application::Paused() { return S().paused; }
bool Application::Focused() { return S().focused; }

}  // namespace engine
