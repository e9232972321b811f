/*
 * Finds the content folder, reads files from it and keeps one process-wide store of loaders and
 * loaded assets. A load looks in the cache, then checks the path, then runs the loader registered
 * for the type and records the result by path and by address. Loaders for data assets come back
 * here to read and check their JSON file below the current root. Loaders must be registered before
 * the first load of their type; clearing the cache leaves them in place.
 */
#include "engine/content/assets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/quote.h"

namespace engine {
namespace {
constexpr const char* LOG = "content";

struct AssetStore {
    std::filesystem::path rootOverride;
    std::unordered_map<std::type_index, Assets::Loader> loaders;
    // The type is part of the key, so one path can hold assets of different types.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // The reverse lookup for PathOf; ownership lies with the cache.
    std::unordered_map<const void*, std::string> paths;
};

// Built on first use, so static initialisers in other source files can register loaders whatever
// order they run in.
AssetStore& Store() {
    static AssetStore store;
    return store;
}

const ProcessState::Registration g_reset{[] { Assets::ClearCache(); }};

// A content path is relative and stays inside the content folder.
bool ValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole path parts: "cars/../x" is refused, while "cars/a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path FindContentRoot(const char* environment, const std::filesystem::path& executable,
                                      const std::filesystem::path& installedFromBin,
                                      const std::filesystem::path& sourceTree) {
    // Taken as it is, without a check that the folder exists.
    if (environment && *environment) return environment;
    if (!executable.empty()) {
        // An installed game: <prefix>/bin/camber reads <prefix>/share/camber, wherever the
        // prefix was put (or moved).
        std::filesystem::path installed = executable.parent_path() / installedFromBin;
        // With an error code, a missing build.json yields false instead of an exception, and the
        // source tree is used.
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed / "build.json", ec)) return installed.lexically_normal();
    }
    return sourceTree;
}

std::filesystem::path ContentRoot() {
    if (!Store().rootOverride.empty()) return Store().rootOverride;
    // Where the program itself lies does not change while it runs; look once.
    static const std::filesystem::path executable = [] {
        // If the link cannot be read, the empty path makes FindContentRoot skip the installed
        // folder.
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path() : self;
    }();
    return FindContentRoot(std::getenv("CAMBER_CONTENT_DIR"), executable, CAMBER_INSTALLED_CONTENT_DIR,
                           CAMBER_CONTENT_DIR);
}

void SetContentRoot(const std::filesystem::path& root) {
    Store().rootOverride = root;
    // Cached assets came from the previous folder and would otherwise still be returned for the
    // same paths.
    Assets::ClearCache();
}

bool IsContentPath(std::string_view path) { return ValidPath(path); }

// Meant for a file that has already failed to read: it only picks the reason and does not try the
// file itself.
const char* ContentReadFailure(const std::filesystem::path& file) {
    std::error_code error;
    // A folder opens as a stream that reads as empty: it would pass for an empty file.
    if (std::filesystem::is_directory(file, error)) return "is a folder, not a file";
    return "cannot be read";
}

// On failure text is left as it was; on success error is.
bool ReadContentFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code code;
    std::ifstream in;
    if (!std::filesystem::is_directory(file, code)) in.open(file, std::ios::binary);
    if (!in.is_open() || !in) {
        error = file.string() + ": " + ContentReadFailure(file);
        return false;
    }
    std::ostringstream buffer;
    // An empty file sets the fail bit on buffer, not on in, and still counts as read, with empty
    // text.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void Assets::RegisterLoader(std::type_index type, Loader loader) { Store().loaders[type] = std::move(loader); }

std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view path, std::string& error, bool log) {
    auto& store = Store();
    std::string key(path);
    auto cached = store.cache.find({type, key});
    // Comes before the path check, so an asset added by code is found under whatever path it was
    // given.
    if (cached != store.cache.end()) return cached->second;
    std::shared_ptr<void> asset;
    auto loader = store.loaders.find(type);
    if (!ValidPath(path)) {
        error = "asset path " + Quote(key) + " is not a path inside the content folder";
    } else if (loader == store.loaders.end()) {
        error = "asset '" + key + "': no loader for this kind of asset";
    } else {
        // A loader may load further assets through the field hooks, such as a material's texture;
        // those enter the cache before this one.
        asset = loader->second(key, error);
        if (!asset && error.empty()) error = "asset '" + key + "' could not be loaded";
    }
    // Failures are not cached, so the next request runs the loader again.
    if (!asset) {
        if (log) Log::Error(LOG, error);
        return nullptr;
    }
    store.cache[{type, key}] = asset;
    store.paths[asset.get()] = key;
    return asset;
}

void Assets::AddErased(std::type_index type, std::string path, std::shared_ptr<void> asset) {
    auto& store = Store();
    // Must come before the cache line, which moves both path and asset away.
    store.paths[asset.get()] = path;
    store.cache[{type, std::move(path)}] = std::move(asset);
}

std::string Assets::PathOf(const void* asset) {
    auto& paths = Store().paths;
    auto it = paths.find(asset);
    return it == paths.end() ? std::string() : it->second;
}

// Assets still held elsewhere stay alive, but PathOf no longer knows them and a new load makes a
// separate object.
void Assets::ClearCache() {
    Store().cache.clear();
    Store().paths.clear();
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::string text, error;
    if (!ValidPath(name)) {
        Log::Error(LOG, "resource name " + Quote(name) + " is not a path inside the content folder");
        return std::nullopt;
    }
    // Text is not cached: each call reads the file again. The name "Cars/List" reads
    // resources/Cars/List.txt.
    if (!ReadContentFile(ContentRoot() / "resources" / (std::string(name) + ".txt"), text, error)) {
        Log::Error(LOG, error);
        return std::nullopt;
    }
    return text;
}

namespace detail {

// Asset fields read and write through the asset store from the start of the program on.
const bool assetFieldHooksSet = [] {
    // Uses the variant that does not log, so a failed field hands its error text back to the
    // reader of the field.
    SetAssetFieldHooks({[](std::type_index type, std::string_view path, std::string& error) {
                            return Assets::TryLoadErased(type, path, error);
                        },
                        [](const void* asset) { return Assets::PathOf(asset); }});
    return true;
}();

// Returns an empty string on success, otherwise a message that starts with the content path. The
// path is not checked here; LoadErased does that before it runs a loader.
std::string ReadDataAssetFile(const std::string& path, std::string_view typeName,
                              const std::function<std::string(const JsonValue&, JsonReadContext&)>& read) {
    std::filesystem::path file = ContentRoot() / (path + ".json");
    std::string text, error;
    std::string where = "content/" + path + ".json";
    // Builds its own message from the short content path, in place of the full file path in error.
    if (!ReadContentFile(file, text, error)) return where + ": " + ContentReadFailure(file);
    JsonParseResult parsed = Json::Parse(text);
    if (!parsed.ok()) return where + ": " + parsed.error;
    const JsonValue& root = parsed.value;
    const JsonValue* type = root.IsObject() ? root.Find("type") : nullptr;
    if (!type || !type->IsString()) return where + ": expected {\"type\": \"" + std::string(typeName) + "\", \"fields\": {...}}";
    if (type->AsString() != typeName)
        return where + ": holds a " + std::string(type->AsString()) + ", not a " + std::string(typeName);
    const JsonValue* fields = root.Find("fields");
    // A file without "fields" is valid: read is not called and the record keeps its defaults.
    if (!fields) return {};
    ContentReadContext context;
    context.file = where;
    std::string fieldError = read(*fields, context);
    if (!fieldError.empty()) return where + ": field " + fieldError;
    return {};
}

}  // namespace detail
}  // namespace engine
