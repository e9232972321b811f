#include "engine/content/scene_file.h"

#include <unordered_map>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/quote.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace engine {
namespace {
constexpr const char* LOG = "content";

std::string Describe(const std::string& file, const std::string& objectName, const std::string& id) {
    return file + ": object '" + objectName + "' (id " + id + ")";
}

// Reads a Vector3 member of the transform block; false with a message (".member: what") when it
// is malformed.
bool ReadVector(const JsonValue& transform, const char* name, Vector3& out, std::string& error) {
    const JsonValue* v = transform.Find(name);
    if (!v) return true;
    error = Json::ReadInto(*v, out);
    if (!error.empty()) {
        error = std::string(".") + name + ": " + error;
        return false;
    }
    return true;
}

// An object's header fields after its id, name and parent. Each reader takes the authored value
// and returns an empty text, or what is wrong: ": what" for the field itself, ".member: what" for
// a member of it.
struct HeaderField {
    const char* name;
    std::string (*read)(const JsonValue& value, SceneObject& object, bool& active);
};

const HeaderField HEADER_FIELDS[] = {
    {"active",
     [](const JsonValue& value, SceneObject&, bool& active) -> std::string {
         if (!value.IsBool()) return ": expected true or false";
         active = value.AsBool();
         return {};
     }},
    {"tag",
     [](const JsonValue& value, SceneObject& object, bool&) -> std::string {
         if (!value.IsString()) return ": expected a text";
         object.SetTag(std::string(value.AsString()));
         return {};
     }},
    {"layer",
     [](const JsonValue& value, SceneObject& object, bool&) -> std::string {
         int layer = -1;
         std::string e = Json::ReadInto(value, layer);
         if (!e.empty() || layer < 0 || layer > 31) return ": expected a whole number 0..31";
         object.SetLayer(layer);
         return {};
     }},
    {"transform",
     [](const JsonValue& value, SceneObject& object, bool&) -> std::string {
         if (!value.IsObject()) return ": expected an object";
         Vector3 pos = object.transform().localPosition();
         Vector3 euler{};
         Vector3 scale = object.transform().localScale();
         std::string e;
         if (!ReadVector(value, "position", pos, e) || !ReadVector(value, "rotation", euler, e) ||
             !ReadVector(value, "scale", scale, e))
             return e;
         object.transform().SetLocalPosition(pos);
         object.transform().SetLocalRotation(Quaternion::Euler(euler));
         object.transform().SetLocalScale(scale);
         return {};
     }},
};

// Reads the header fields of one object into it; returns the error, or an empty text.
std::string ReadHeader(const JsonValue& item, SceneObject& object, const std::string& where, bool& active) {
    for (const HeaderField& field : HEADER_FIELDS) {
        const JsonValue* value = item.Find(field.name);
        if (!value) continue;
        std::string e = field.read(*value, object, active);
        if (!e.empty()) return where + ", field " + field.name + e;
    }
    return {};
}

struct ObjectEntry {
    SceneObject* object = nullptr;
    std::string name;
};

// Adds and reads the components of one object; returns the error, or an empty text.
std::string ReadComponents(const JsonValue& item, SceneObject& object, const std::string& where,
                           detail::SceneReadContext& context) {
    if (const JsonValue* comps = item.Find("components")) {
        if (!comps->IsArray()) return where + ", field components: expected a list";
        for (const JsonValue& c : comps->Items()) {
            const JsonValue* type = c.IsObject() ? c.Find("type") : nullptr;
            if (!type || !type->IsString()) return where + ": a component needs a \"type\"";
            std::string typeName(type->AsString());
            const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
            if (!entry || !entry->create) return where + ": unknown component type '" + typeName + "'";
            Component* component = entry->create(object);
            if (!component) return where + ": component '" + typeName + "' cannot be created";
            if (const JsonValue* fields = c.Find("fields")) {
                if (!fields->IsObject()) return where + ", component " + typeName + ": \"fields\" must be an object";
                context.where = where + ", component " + typeName;
                if (!entry->readFields)
                    return context.where + ": this type has no authored fields";
                std::string e = entry->readFields(*component, *fields, &context);
                if (!e.empty()) return context.where + ", field " + e;
            }
        }
    }
    return {};
}

// Points every object and component reference at what it names, now that all objects exist;
// returns the error, or an empty text.
std::string LinkReferences(detail::SceneReadContext& context,
                           const std::unordered_map<std::string, ObjectEntry>& byId) {
    for (auto& p : context.pending) {
        auto it = byId.find(p.id);
        if (it == byId.end()) return p.where + ": the reference names no object with the id '" + p.id + "'";
        Component* target = nullptr;
        if (!p.componentType.empty()) {
            target = ComponentRegistry::GetComponent(*it->second.object, p.componentType);
            if (!target) return p.where + ": object '" + p.id + "' has no " + p.componentType;
        }
        if (!p.assign(*it->second.object, target))
            return p.where + ": object '" + p.id + "' has no component of the type this field needs";
    }
    return {};
}

}  // namespace

namespace {

// What one scene build shares across the files it reads: the scene, every object by its full id,
// the references still to link and the authored active flags.
struct SceneBuild {
    Scene* scene = nullptr;
    std::unordered_map<std::string, ObjectEntry> byId;
    detail::SceneReadContext context;
    // Objects are made inactive while their components are added and read, then given their
    // authored active flag, so that nothing about a half-read object is ever visible.
    std::vector<std::pair<SceneObject*, bool>> activeFlags;
    // The template files being read, outermost first, to refuse a template that includes itself.
    std::vector<std::string> templateStack;
};

// Deeper than this, a chain of templates is taken for a mistake rather than a design.
constexpr size_t MAX_TEMPLATE_DEPTH = 16;

std::string ReadObjectList(const JsonValue& objects, const std::string& file, const std::string& prefix,
                           SceneObject* rootParent, SceneBuild& build);

// An object with a "template" field gets the objects of that template file as its children: the
// template's root objects hang below it, and every id of the template is known in this file as
// "<this object's id>/<its id>" (also inside the template, so its own references stay its own).
std::string InstantiateTemplate(const JsonValue& value, const std::string& where, const std::string& fullId,
                                SceneObject& object, SceneBuild& build) {
    if (!value.IsString() || !IsContentPath(value.AsString()))
        return where + ", field template: expected a path inside the content folder";
    std::string path(value.AsString());
    for (const std::string& open : build.templateStack)
        if (open == path) return where + ", field template: " + Quote(path) + " includes itself";
    if (build.templateStack.size() >= MAX_TEMPLATE_DEPTH)
        return where + ", field template: templates nested more than " + std::to_string(MAX_TEMPLATE_DEPTH) + " deep";
    std::string templateFile = "content/" + path + ".json";
    const std::filesystem::path filePath = ContentRoot() / (path + ".json");
    std::string text, error;
    if (!ReadContentFile(filePath, text, error))
        return where + ", field template: " + templateFile + ": " + ContentReadFailure(filePath);
    JsonParseResult parsed = Json::Parse(text);
    if (!parsed.ok()) return where + ", field template: " + templateFile + ": " + parsed.error;
    const JsonValue* objects = parsed.value.IsObject() ? parsed.value.Find("objects") : nullptr;
    if (!objects || !objects->IsArray())
        return where + ", field template: " + templateFile + ": expected {\"objects\": [...]}";
    build.templateStack.push_back(path);
    std::string e = ReadObjectList(*objects, templateFile, fullId + "/", &object, build);
    build.templateStack.pop_back();
    return e;
}

// Reads the objects of one file into the build. Ids and references of the file are taken relative
// to prefix; objects without a parent hang below rootParent.
std::string ReadObjectList(const JsonValue& objects, const std::string& file, const std::string& prefix,
                           SceneObject* rootParent, SceneBuild& build) {
    size_t position = 0;
    for (const JsonValue& item : objects.Items()) {
        std::string at = file + ": objects[" + std::to_string(position++) + "]";
        if (!item.IsObject()) return at + ": expected an object";
        const JsonValue* id = item.Find("id");
        const JsonValue* name = item.Find("name");
        if (!id || !id->IsString() || id->AsString().empty()) return at + ": \"id\" must be a non-empty text";
        if (!name || !name->IsString()) return at + ": \"name\" must be a text";
        std::string idText(id->AsString());
        std::string fullId = prefix + idText;
        std::string nameText(name->AsString());
        std::string where = Describe(file, nameText, idText);
        if (build.byId.count(fullId)) return where + ": the id is used twice";

        SceneObject* parent = rootParent;
        if (const JsonValue* p = item.Find("parent"); p && !p->IsNull()) {
            if (!p->IsString()) return where + ", field parent: expected an id";
            if (!p->AsString().empty()) {
                auto it = build.byId.find(prefix + std::string(p->AsString()));
                if (it == build.byId.end())
                    return where + ", field parent: no earlier object has the id '" + std::string(p->AsString()) + "'";
                parent = it->second.object;
            }
        }
        SceneObject* object = build.scene->CreateObject(nameText, parent);
        build.byId[fullId] = {object, nameText};
        bool active = true;
        // Inactive while its header and components are read; the authored flag comes at the end.
        object->SetActive(false);
        if (std::string e = ReadHeader(item, *object, where, active); !e.empty()) return e;
        build.activeFlags.emplace_back(object, active);
        size_t firstPending = build.context.pending.size();
        if (std::string e = ReadComponents(item, *object, where, build.context); !e.empty()) return e;
        // The references of this file name ids of this file.
        for (size_t i = firstPending; i < build.context.pending.size(); ++i)
            build.context.pending[i].id = prefix + build.context.pending[i].id;
        if (const JsonValue* t = item.Find("template"); t && !t->IsNull())
            if (std::string e = InstantiateTemplate(*t, where, fullId, *object, build); !e.empty()) return e;
    }
    return {};
}

}  // namespace

SceneLoadResult BuildSceneFromText(std::string_view text, const std::string& file, std::string sceneName,
                                   int buildIndex) {
    SceneLoadResult result;
    auto fail = [&](std::string message) {
        result.scene.reset();
        result.error = std::move(message);
        return std::move(result);
    };
    JsonParseResult parsed = Json::Parse(text);
    if (!parsed.ok()) return fail(file + ": " + parsed.error);
    const JsonValue* objects = parsed.value.IsObject() ? parsed.value.Find("objects") : nullptr;
    if (!objects || !objects->IsArray()) return fail(file + ": expected {\"objects\": [...]}");

    auto scene = std::make_unique<Scene>(std::move(sceneName), buildIndex);
    SceneBuild build;
    build.scene = scene.get();
    build.context.file = file;
    // A scene read from content/<path>.json counts as open, so it cannot instantiate itself.
    if (file.rfind("content/", 0) == 0 && file.size() > 13 && file.ends_with(".json"))
        build.templateStack.push_back(file.substr(8, file.size() - 13));

    if (std::string e = ReadObjectList(*objects, file, "", nullptr, build); !e.empty()) return fail(std::move(e));
    if (std::string e = LinkReferences(build.context, build.byId); !e.empty()) return fail(std::move(e));
    // Children first, so activating a parent does not wake a child that must stay inactive.
    for (auto it = build.activeFlags.rbegin(); it != build.activeFlags.rend(); ++it)
        it->first->SetActive(it->second);

    result.scene = std::move(scene);
    return result;
}

SceneLoadResult LoadSceneFile(const std::string& path, std::string sceneName, int buildIndex) {
    std::string text, error;
    std::string where = "content/" + path + ".json";
    const std::filesystem::path file = ContentRoot() / (path + ".json");
    if (!ReadContentFile(file, text, error)) return {nullptr, where + ": " + ContentReadFailure(file)};
    return BuildSceneFromText(text, where, std::move(sceneName), buildIndex);
}

SceneObject* ObjectTemplate::root() const {
    const auto& roots = holder_->RootObjects();
    return roots.empty() ? nullptr : roots.front();
}

namespace {

const bool g_templateLoader = [] {
    Assets::RegisterLoader<ObjectTemplate>([](const std::string& path, std::string& error) -> std::shared_ptr<ObjectTemplate> {
        SceneLoadResult r = LoadSceneFile(path, "template " + path, -1);
        if (!r.ok()) {
            error = r.error;
            return nullptr;
        }
        if (r.scene->RootObjects().empty()) {
            error = "content/" + path + ".json: an object template needs at least one object";
            return nullptr;
        }
        return std::make_shared<ObjectTemplate>(std::move(r.scene));
    });
    return true;
}();

struct BuildListState {
    bool loaded = false;
    std::vector<std::string> names;
    std::string error;
};

BuildListState& ListState() {
    static BuildListState state;
    return state;
}

const ProcessState::Registration g_buildListReset{[] { ListState() = BuildListState{}; }};

BuildListState& LoadedList() {
    BuildListState& s = ListState();
    if (s.loaded) return s;
    s.loaded = true;
    std::string text, error;
    if (!ReadContentFile(ContentRoot() / "build.json", text, error)) {
        s.error = std::string("content/build.json: ") + ContentReadFailure(ContentRoot() / "build.json");
    } else {
        JsonParseResult parsed = Json::Parse(text);
        const JsonValue* scenes = parsed.ok() && parsed.value.IsObject() ? parsed.value.Find("scenes") : nullptr;
        if (!parsed.ok()) s.error = "content/build.json: " + parsed.error;
        else if (!scenes || !scenes->IsArray()) s.error = "content/build.json: expected {\"scenes\": [names]}";
        else {
            for (const JsonValue& n : scenes->Items()) {
                if (!n.IsString() || n.AsString().empty()) {
                    s.error = "content/build.json: every scene is a non-empty name";
                    s.names.clear();
                    break;
                }
                // A scene is read from scenes/<name>.json: the name is a path like any asset's.
                if (!IsContentPath(n.AsString())) {
                    s.error = "content/build.json: scene name " + Quote(n.AsString()) +
                              " is not a path inside the content folder";
                    s.names.clear();
                    break;
                }
                s.names.emplace_back(n.AsString());
            }
        }
    }
    if (!s.error.empty()) Log::Error(LOG, s.error);
    return s;
}

}  // namespace

int BuildList::Count() { return static_cast<int>(LoadedList().names.size()); }

std::string BuildList::NameOf(int buildIndex) {
    const auto& names = LoadedList().names;
    return buildIndex >= 0 && buildIndex < static_cast<int>(names.size()) ? names[buildIndex] : std::string();
}

int BuildList::IndexOf(std::string_view name) {
    const auto& names = LoadedList().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string BuildList::Error() { return LoadedList().error; }

std::unique_ptr<Scene> BuildList::Load(int buildIndex) {
    std::string name = NameOf(buildIndex);
    if (name.empty()) {
        Log::ErrorFormat(LOG, "No scene at build index {0} (the build list has {1})", buildIndex, Count());
        return nullptr;
    }
    SceneLoadResult r = LoadSceneFile("scenes/" + name, name, buildIndex);
    if (!r.ok()) {
        Log::Error(LOG, r.error);
        return nullptr;
    }
    return std::move(r.scene);
}

std::unique_ptr<Scene> BuildList::Load(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::ErrorFormat(LOG, "No scene named '{0}' in the build list", std::string(name));
        return nullptr;
    }
    return Load(index);
}

}  // namespace engine
