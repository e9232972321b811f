#pragma once
// How content files write the two kinds of link a component or data asset can hold:
//   an asset     {"asset": "path"}                      (std::shared_ptr<T>, or null for none)
//   an object    {"ref": "id"} / {"ref": "id", "component": "TypeName"}   (engine::Ref<T>)
// Object references are only meaningful inside a scene or object template file; they are
// resolved once every object of the file exists (see scene_file.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/json/json.h"

namespace engine {
namespace detail {

// The asset form of fields goes through two hooks that the content module sets when it loads
// (engine/content/assets.cpp), so that core, which reads every field list, needs no asset code.
struct AssetFieldHooks {
    // The asset of that type at that content path, or null with error set.
    std::shared_ptr<void> (*load)(std::type_index type, std::string_view path, std::string& error) = nullptr;
    // The content path an asset was loaded from, "" for one made in code.
    std::string (*pathOf)(const void* asset) = nullptr;
};
void SetAssetFieldHooks(AssetFieldHooks hooks);

// Through the hooks; without them no asset loads (error says so) and every asset has no path.
std::shared_ptr<void> LoadAssetForField(std::type_index type, std::string_view path, std::string& error);
std::string AssetPathOf(const void* asset);

// The read context of content files.
struct ContentReadContext : JsonReadContext {
    std::string file;
};

// The context through which reference fields of a scene or template file find their targets.
struct SceneReadContext : ContentReadContext {
    struct Pending {
        std::string id;             // object id named by the reference
        std::string componentType;  // "" for "the object" or "the first component of the field's type"
        std::string where;          // object and component, for messages
        // Points the field at the target; false when the target is not of the field's type.
        std::function<bool(SceneObject&, Component*)> assign;
    };
    std::vector<Pending> pending;
    std::string where;  // the object and component being read
};

}  // namespace detail

template <class T>
struct JsonField<std::shared_ptr<T>> {
    static void Write(JsonWriter& writer, const std::shared_ptr<T>& asset) {
        std::string path = asset ? detail::AssetPathOf(asset.get()) : std::string();
        if (path.empty()) {
            writer.Null();
            return;
        }
        writer.StartObject();
        writer.Key("asset");
        writer.String(path);
        writer.EndObject();
    }
    static std::string Read(const JsonValue& value, std::shared_ptr<T>& asset, JsonReadContext*) {
        if (value.IsNull()) {
            asset.reset();
            return {};
        }
        const JsonValue* path = value.IsObject() ? value.Find("asset") : nullptr;
        if (!path || !path->IsString()) return "expected {\"asset\": \"path\"} or null";
        std::string error;
        using Plain = std::remove_cv_t<T>;
        asset = std::static_pointer_cast<T>(
            detail::LoadAssetForField(std::type_index(typeid(Plain)), path->AsString(), error));
        return asset ? std::string() : error;
    }
};

// The field must stay where it is until the file's references are resolved: the serializer
// fills lists in place, so fields inside lists qualify too.
template <class T>
struct JsonField<Ref<T>> {
    static void Write(JsonWriter& writer, const Ref<T>&) { writer.Null(); }
    static std::string Read(const JsonValue& value, Ref<T>& ref, JsonReadContext* context) {
        if (value.IsNull()) {
            ref.Reset();
            return {};
        }
        auto* scene = dynamic_cast<detail::SceneReadContext*>(context);
        if (!scene) return "object references can only be used in scenes and object templates";
        const JsonValue* id = value.IsObject() ? value.Find("ref") : nullptr;
        if (!id || !id->IsString()) return "expected {\"ref\": \"id\"} or null";
        const JsonValue* component = value.Find("component");
        if (component && !component->IsString()) return "\"component\" must be a type name";
        detail::SceneReadContext::Pending p;
        p.id = std::string(id->AsString());
        p.componentType = component ? std::string(component->AsString()) : std::string();
        p.where = scene->where;
        p.assign = [&ref](SceneObject& object, Component* c) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                ref = Ref<T>(&object);
                return true;
            } else {
                T* typed = c ? dynamic_cast<T*>(c) : object.template GetComponent<T>();
                if (!typed) return false;
                ref = Ref<T>(typed);
                return true;
            }
        };
        scene->pending.push_back(std::move(p));
        return {};
    }
};

}  // namespace engine
