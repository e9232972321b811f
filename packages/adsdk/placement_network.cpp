/*
 * Takes each placement id from idle to loading to loaded and back to idle when it is shown.
 * Initialize must have succeeded first, since Load and Show both refuse until then. Each request
 * ends in an answer queued with Deliver, even an immediate refusal, so a listener is not called
 * from inside its own request. Timed steps run through After and look their placement up again by
 * id when they fire. The settings, metadata and placements share one process-wide State that a
 * reset replaces.
 */
#include "packages/adsdk/placement_network.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "packages/adsdk/simulation.h"

namespace adsdk {
namespace {

enum class LoadState { Idle, Loading, Loaded };

struct Placement {
    LoadState state = LoadState::Idle;
    std::vector<engine::Ref<ILoadListener>> waiting;  // answered when the load in progress ends
};

struct State {
    NetworkSettings settings;
    // The transparent comparator lets find take a string_view without building a string first;
    // placements uses it for the same reason.
    std::map<std::string, std::string, std::less<>> metaData;  // "category.key" -> value
    std::string gameId;
    bool testMode = false;
    bool initialized = false;
    std::map<std::string, Placement, std::less<>> placements;
};

State& S() {
    static State state;
    return state;
}

// Joins the two parts with a dot, so category "gdpr" and key "consent" are stored under
// "gdpr.consent". SetMetaData and MetaData must both go through here to meet on the same key.
std::string MetaKey(std::string_view category, std::string_view key) {
    std::string k(category);
    k.push_back('.');
    k.append(key);
    return k;
}

// Queues the result of a load that really ran or had already succeeded; refusals made before any
// load go through FailLoad. The weak handle is resolved when the answer is delivered, not when it
// is queued, so a listener destroyed in between is skipped.
void AnswerLoad(const engine::Ref<ILoadListener>& listener, const std::string& id, bool loaded) {
    detail::Deliver([listener, id, loaded] {
        ILoadListener* l = listener.Get();
        if (!l) return;
        if (loaded) l->OnPlacementLoaded(id);
        else l->OnPlacementLoadFailed(id, LoadError::NoFill, "No ad to fill placement " + id);
    });
}

void FailLoad(const engine::Ref<ILoadListener>& listener, const std::string& id, LoadError error,
              std::string message) {
    detail::Deliver([listener, id, error, message = std::move(message)] {
        if (ILoadListener* l = listener.Get()) l->OnPlacementLoadFailed(id, error, message);
    });
}

void FailShow(const engine::Ref<IShowListener>& listener, const std::string& id, ShowError error,
              std::string message) {
    detail::Deliver([listener, id, error, message = std::move(message)] {
        if (IShowListener* l = listener.Get()) l->OnPlacementShowFailure(id, error, message);
    });
}

// Failed leaves the switch and is returned at the end, which gives every path a value while the
// switch still names each enumerator. The ToString functions below follow the same pattern.
CompletionState StateOf(AdEnd end) {
    switch (end) {
        case AdEnd::Finished: return CompletionState::Completed;
        case AdEnd::Skipped: return CompletionState::Skipped;
        case AdEnd::Failed: break;
    }
    return CompletionState::Failed;
}

}  // namespace

const char* ToString(InitError error) {
    switch (error) {
        case InitError::InvalidGameId: return "InvalidGameId";
        case InitError::Internal: break;
    }
    return "Internal";
}

const char* ToString(LoadError error) {
    switch (error) {
        case LoadError::NotInitialized: return "NotInitialized";
        case LoadError::InvalidPlacement: return "InvalidPlacement";
        case LoadError::NoFill: break;
    }
    return "NoFill";
}

const char* ToString(ShowError error) {
    switch (error) {
        case ShowError::NotInitialized: return "NotInitialized";
        case ShowError::InvalidPlacement: return "InvalidPlacement";
        case ShowError::NotReady: return "NotReady";
        case ShowError::AlreadyShowing: break;
    }
    return "AlreadyShowing";
}

const char* ToString(CompletionState state) {
    switch (state) {
        case CompletionState::Completed: return "Completed";
        case CompletionState::Skipped: return "Skipped";
        case CompletionState::Failed: break;
    }
    return "Failed";
}

void PlacementNetwork::Configure(const NetworkSettings& settings) { S().settings = settings; }
const NetworkSettings& PlacementNetwork::Settings() { return S().settings; }

void PlacementNetwork::SetMetaData(std::string_view category, std::string_view key, std::string_view value) {
    S().metaData[MetaKey(category, key)] = std::string(value);
}

std::optional<std::string> PlacementNetwork::MetaData(std::string_view category, std::string_view key) {
    auto it = S().metaData.find(MetaKey(category, key));
    if (it == S().metaData.end()) return std::nullopt;
    return it->second;
}

// The game id and test mode change at once, but IsInitialized() turns true only when the timer
// fires. An empty id answers with a failure and leaves the flag as it was, so a network that is
// already running stays initialised.
void PlacementNetwork::Initialize(std::string_view gameId, bool testMode,
                                  engine::Ref<IInitializationListener> listener) {
    S().gameId = std::string(gameId);
    S().testMode = testMode;
    std::string id(gameId);
    detail::After(S().settings.initSeconds, [listener, id] {
        const bool ok = !id.empty();
        // Set in the timer, ahead of the queued answer, so that OnInitializationComplete can call
        // Load straight away without being refused.
        if (ok) S().initialized = true;
        detail::Deliver([listener, ok] {
            IInitializationListener* l = listener.Get();
            if (!l) return;
            if (ok) l->OnInitializationComplete();
            else l->OnInitializationFailed(InitError::InvalidGameId, "The game id is empty");
        });
    });
}

bool PlacementNetwork::IsInitialized() { return S().initialized; }
const std::string& PlacementNetwork::GameId() { return S().gameId; }
bool PlacementNetwork::TestMode() { return S().testMode; }

// One timer and one fill draw serve all callers that ask while a placement is loading. If two
// listeners load "video" half a second apart, both are answered when the first request's time is
// up, with the same result. A placement already loaded starts no timer and draws no fill.
void PlacementNetwork::Load(std::string_view placementId, engine::Ref<ILoadListener> listener) {
    std::string id(placementId);
    if (!S().initialized) {
        FailLoad(listener, id, LoadError::NotInitialized, "The network is not initialised");
        return;
    }
    if (id.empty()) {
        FailLoad(listener, id, LoadError::InvalidPlacement, "The placement id is empty");
        return;
    }
    Placement& placement = S().placements[id];
    switch (placement.state) {
        case LoadState::Loaded:
            AnswerLoad(listener, id, true);
            return;
        case LoadState::Loading:
            placement.waiting.push_back(std::move(listener));
            return;
        case LoadState::Idle:
            break;
    }
    placement.state = LoadState::Loading;
    placement.waiting.push_back(std::move(listener));
    detail::After(S().settings.loadSeconds, [id] {
        auto it = S().placements.find(id);
        // A reset drops the placements, so a timer from before it finds no entry, or one that is
        // not loading, and must leave it alone.
        if (it == S().placements.end() || it->second.state != LoadState::Loading) return;
        const bool filled = detail::DrawFill(S().settings);
        it->second.state = filled ? LoadState::Loaded : LoadState::Idle;
        // The list is taken out before answering so that the next load of this placement starts
        // with no old listeners. The clear is needed because a moved-from vector has no guaranteed
        // content.
        std::vector<engine::Ref<ILoadListener>> waiting = std::move(it->second.waiting);
        it->second.waiting.clear();
        for (const auto& l : waiting) AnswerLoad(l, id, filled);
    });
}

// Searches with find rather than the index operator, so asking about an unknown id adds no entry.
bool PlacementNetwork::IsLoaded(std::string_view placementId) {
    auto it = S().placements.find(placementId);
    return it != S().placements.end() && it->second.state == LoadState::Loaded;
}

// The checks run in a fixed order and the first that fails picks the error: with another ad on
// screen, a placement that is not loaded gets AlreadyShowing, not NotReady. No refusal touches the
// placement, so a loaded one can be shown later.
void PlacementNetwork::Show(std::string_view placementId, engine::Ref<IShowListener> listener) {
    std::string id(placementId);
    if (!S().initialized) return FailShow(listener, id, ShowError::NotInitialized, "The network is not initialised");
    if (id.empty()) return FailShow(listener, id, ShowError::InvalidPlacement, "The placement id is empty");
    if (CurrentAd()) return FailShow(listener, id, ShowError::AlreadyShowing, "Another ad is showing");
    if (!IsLoaded(id)) return FailShow(listener, id, ShowError::NotReady, "Placement " + id + " is not loaded");

    S().placements[id].state = LoadState::Idle;  // used up by this show
    // The callbacks keep their own copies of the listener handle and the id, because the ad
    // outlives this call. They only queue the answer, so ending or clicking an ad does not run
    // listener code on the spot.
    auto onEnd = [listener, id](AdEnd end) {
        const CompletionState state = StateOf(end);
        detail::Deliver([listener, id, state] {
            if (IShowListener* l = listener.Get()) l->OnPlacementShowComplete(id, state);
        });
    };
    auto onClick = [listener, id] {
        detail::Deliver([listener, id] {
            if (IShowListener* l = listener.Get()) l->OnPlacementShowClick(id);
        });
    };
    detail::ShowAd(std::make_unique<ActiveAd>(AdNetwork::Placement, AdFormat::PlacementVideo, id,
                                              S().settings.watchSeconds, S().settings.viewer, onEnd, onClick));
    detail::Deliver([listener, id] {
        if (IShowListener* l = listener.Get()) l->OnPlacementShowStart(id);
    });
}

// The ad on screen is shared by both networks, so its network has to be compared as well.
bool PlacementNetwork::IsShowing() {
    const ActiveAd* ad = CurrentAd();
    return ad && ad->network() == AdNetwork::Placement;
}

namespace detail {
void ResetPlacementNetwork() { S() = State(); }
}  // namespace detail

}  // namespace adsdk
