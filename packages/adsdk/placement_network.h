#pragma once
// The placement network: videos addressed by placement ids, answering through listeners.
//
//   adsdk::PlacementNetwork::SetMetaData("gdpr", "consent", "true");
//   adsdk::PlacementNetwork::Initialize("1234567", false, this);       // IInitializationListener
//   // ... OnInitializationComplete():
//   adsdk::PlacementNetwork::Load("video", this);                     // ILoadListener
//   // ... OnPlacementLoaded("video"):
//   adsdk::PlacementNetwork::Show("video", this);                     // IShowListener
//
// A listener is held as a weak handle: it must be implemented by a scene component, and one
// that is destroyed before the answer simply gets none. Answers come from adsdk::Tick. A loaded
// placement is used up by showing it; load it again for the next show.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "packages/adsdk/adsdk.h"

namespace adsdk {

enum class InitError { InvalidGameId, Internal };
enum class LoadError { NotInitialized, InvalidPlacement, NoFill };
enum class ShowError { NotInitialized, InvalidPlacement, NotReady, AlreadyShowing };
enum class CompletionState { Completed, Skipped, Failed };

const char* ToString(InitError error);
const char* ToString(LoadError error);
const char* ToString(ShowError error);
const char* ToString(CompletionState state);

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnPlacementLoaded(const std::string& placementId) = 0;
    virtual void OnPlacementLoadFailed(const std::string& placementId, LoadError error,
                                       const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnPlacementShowFailure(const std::string& placementId, ShowError error,
                                        const std::string& message) = 0;
    virtual void OnPlacementShowStart(const std::string& placementId) = 0;
    virtual void OnPlacementShowClick(const std::string& placementId) = 0;
    virtual void OnPlacementShowComplete(const std::string& placementId, CompletionState state) = 0;
};

class PlacementNetwork {
public:
    PlacementNetwork() = delete;

    static void Configure(const NetworkSettings& settings);
    static const NetworkSettings& Settings();

    // Kept for the rest of the run; a later value for the same category and key replaces it.
    static void SetMetaData(std::string_view category, std::string_view key, std::string_view value);
    static std::optional<std::string> MetaData(std::string_view category, std::string_view key);

    // Answers after the settings' init time: complete, or failed for an empty game id. Calling
    // it again answers again (and may change the game id).
    static void Initialize(std::string_view gameId, bool testMode, engine::Ref<IInitializationListener> listener);
    static bool IsInitialized();
    static const std::string& GameId();
    static bool TestMode();

    // Answers after the settings' load time: loaded when filled, else failed with NoFill. A load
    // of a placement that is loading or loaded answers when that one does.
    static void Load(std::string_view placementId, engine::Ref<ILoadListener> listener);
    static bool IsLoaded(std::string_view placementId);

    // Puts a loaded placement on screen: show start at the next Tick, completion when it ends;
    // a placement that cannot be shown answers a failure.
    static void Show(std::string_view placementId, engine::Ref<IShowListener> listener);
    // This network's ad is on screen.
    static bool IsShowing();
};

}  // namespace adsdk
