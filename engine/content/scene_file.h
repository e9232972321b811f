#pragma once
// Scenes and object templates from content files.
//
// A scene file (content/scenes/<Name>.json) and an object template (any content path) share one
// form, a list of objects in parent-before-child order:
//
//   {"objects": [
//     {"id": "logo", "name": "Logo", "parent": "canvas", "active": true, "tag": "", "layer": 5,
//      "transform": {"position": {"x": 0, "y": 1, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0},
//                    "scale": {"x": 1, "y": 1, "z": 1}},
//      "components": [{"type": "ScreenFader", "fields": {"fadeTime": 0.5,
//                                                        "target": {"ref": "panel", "component": "CanvasGroup"}}}]}
//   ]}
//
// Only "id" and "name" are required. "rotation" is local Euler angles in degrees. A field that
// refers to an object or component is {"ref": "id"} (the object, or its first component of the
// field's type) or {"ref": "id", "component": "TypeName"}; references are resolved once every
// object of the file exists, so they may point forwards. An asset field is {"asset": "path"}.
//
// An object may instantiate another file of the same form: {"id": "track", "name": "Track",
// "template": "templates/Track/Oval"} gets that file's objects below it (its root objects become the
// object's children, so the object's transform places them all). The template's ids are known as
// "track/<id>" (its own references resolve inside it; the including file may name "track/wp0").
// Templates may include templates; a file that includes itself, directly or through others, is an
// error, as is a missing template file.
//
// A file with an error gives no scene and one message naming the file, the object and the field.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/assets.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {

struct SceneLoadResult {
    std::unique_ptr<Scene> scene;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Builds a dormant scene from the objects of a JSON text (file names the text in messages).
SceneLoadResult BuildSceneFromText(std::string_view text, const std::string& file, std::string sceneName,
                                   int buildIndex);
// Reads content/<path>.json into a dormant scene.
SceneLoadResult LoadSceneFile(const std::string& path, std::string sceneName, int buildIndex);

// An object template: its objects kept in a scene that never runs; Instantiate copies the root.
class ObjectTemplate {
public:
    explicit ObjectTemplate(std::unique_ptr<Scene> holder) : holder_(std::move(holder)) {}
    // The first root object of the file.
    SceneObject* root() const;
    const Scene& holder() const { return *holder_; }

private:
    std::unique_ptr<Scene> holder_;
};

// The scenes of the game by build index, from content/build.json: {"scenes": ["Start", "Garage"]},
// each the name of content/scenes/<Name>.json.
class BuildList {
public:
    // Reads build.json on first use (again after a simulated relaunch).
    static int Count();
    static std::string NameOf(int buildIndex);  // "" when out of range
    static int IndexOf(std::string_view name);  // -1 when absent
    // The scene of a build index or name, loaded now; an error is logged and gives nullptr.
    static std::unique_ptr<Scene> Load(int buildIndex);
    static std::unique_ptr<Scene> Load(std::string_view name);
    // An error reading build.json, or "".
    static std::string Error();
};

}  // namespace engine
