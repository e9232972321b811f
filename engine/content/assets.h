#pragma once
// Assets loaded by path from the content folder, shared and cached.
//
//   auto config = engine::Assets::Load<TuningConfig>("resources/Cars/Sedan/Tuning");
//   auto cars = engine::Resources::Load<CarSettings>("Cars");   // = "resources/Cars"
//
// A path names a file below the content folder without its extension; what a path turns into
// depends on the asset type asked for. Data assets (records with a Fields list) are JSON files
// {"type": "TypeName", "fields": {...}}; a type registers its loader once with
// ENGINE_DATA_ASSET(Type). Other asset kinds (object templates, materials, clips) register their
// own loaders with Assets::RegisterLoader. Every loaded asset stays cached for the process (a
// simulated relaunch clears the cache), so two loads of one path give the same object.
//
// In content, a field that holds an asset is written {"asset": "path"} (or null for none).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <typeindex>

#include "engine/core/content_fields.h"
#include "engine/core/component_registry.h"

namespace engine {

// The folder content is read from: the environment variable CAMBER_CONTENT_DIR when set; else,
// for an installed game, share/camber beside the program's bin folder (it holds build.json);
// else the source tree's content folder the game was built from (a program in its build tree).
std::filesystem::path ContentRoot();
// The same choice from its parts: the environment's value (nullptr or empty when unset), the
// running program's path (empty when unknown), the installed content folder relative to the
// program's folder ("../share/camber") and the source tree's content folder.
std::filesystem::path FindContentRoot(const char* environment, const std::filesystem::path& executable,
                                      const std::filesystem::path& installedFromBin,
                                      const std::filesystem::path& sourceTree);
// Overrides the content folder (tests point it at a fixture folder); empty restores the default.
void SetContentRoot(const std::filesystem::path& root);
// Reads a whole content file; false with a message naming the file when it cannot (a folder
// in the file's place is reported as such).
bool ReadContentFile(const std::filesystem::path& file, std::string& text, std::string& error);
// Why a content file that did not read could not be read: "is a folder, not a file" or
// "cannot be read".
const char* ContentReadFailure(const std::filesystem::path& file);
// True when the path is relative and stays inside the content folder (no "..", no "/" at the
// start, no backslashes). Asset paths, resource names and scene names must be.
bool IsContentPath(std::string_view path);

class Assets {
public:
    // Makes an asset of one type from a content path; returns nullptr and sets error on failure.
    using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;

    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> loader) {
        RegisterLoader(std::type_index(typeid(T)),
                       [loader](const std::string& path, std::string& error) -> std::shared_ptr<void> {
                           return loader(path, error);
                       });
    }

    // The asset, loaded on first use; nullptr (and one logged error) when it cannot be loaded.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        std::string error;
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, error, true));
    }
    // The same, giving the error text to the caller instead of logging it.
    template <class T>
    static std::shared_ptr<T> TryLoad(std::string_view path, std::string& error) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, error, false));
    }
    // The path an asset was loaded from, or "" for an asset made by code.
    static std::string PathOf(const void* asset);
    static std::shared_ptr<void> TryLoadErased(std::type_index type, std::string_view path, std::string& error) {
        return LoadErased(type, path, error, false);
    }
    // Registers an asset made by code under a path, so content can refer to it.
    template <class T>
    static void Add(std::string path, std::shared_ptr<T> asset) {
        AddErased(std::type_index(typeid(T)), std::move(path), std::move(asset));
    }
    static void ClearCache();

private:
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, std::string& error, bool log);
    static void AddErased(std::type_index type, std::string path, std::shared_ptr<void> asset);
};

// Assets below content/resources, loaded by name.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return Assets::Load<T>("resources/" + std::string(name));
    }
    // The text of content/resources/<name>.txt; nullopt (logged) when there is none.
    static std::optional<std::string> LoadText(std::string_view name);
};

namespace detail {
// Reads a data asset file into a record: {"type": "...", "fields": {...}}.
std::string ReadDataAssetFile(const std::string& path, std::string_view typeName,
                              const std::function<std::string(const JsonValue&, JsonReadContext&)>& read);
}  // namespace detail

template <class T>
bool RegisterDataAsset(std::string_view typeName) {
    std::string name(typeName);
    Assets::RegisterLoader<T>([name](const std::string& path, std::string& error) -> std::shared_ptr<T> {
        auto asset = std::make_shared<T>();
        error = detail::ReadDataAssetFile(path, name, [&](const JsonValue& fields, JsonReadContext& context) {
            return Json::ReadInto(fields, *asset, &context);
        });
        return error.empty() ? asset : nullptr;
    });
    return true;
}

}  // namespace engine

#define ENGINE_DATA_ASSET(TypeName)                                                   \
    static const bool ENGINE_DETAIL_CONCAT(engineDataAssetRegistered_, __LINE__) =   \
        ::engine::RegisterDataAsset<TypeName>(::engine::detail::UnqualifiedName(#TypeName))
