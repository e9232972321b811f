#include "engine/core/content_fields.h"

namespace engine::detail {

namespace {
// Constant-initialised, so a hook set from another file's static initialiser is never reset.
AssetFieldHooks assetFieldHooks;
}  // namespace

void SetAssetFieldHooks(AssetFieldHooks hooks) { assetFieldHooks = hooks; }

std::shared_ptr<void> LoadAssetForField(std::type_index type, std::string_view path, std::string& error) {
    if (!assetFieldHooks.load) {
        error = "no asset store is linked in to load '" + std::string(path) + "'";
        return nullptr;
    }
    return assetFieldHooks.load(type, path, error);
}

std::string AssetPathOf(const void* asset) {
    return assetFieldHooks.pathOf ? assetFieldHooks.pathOf(asset) : std::string();
}

}  // namespace engine::detail
