#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

using Json = nlohmann::json;

/// The content folder: scene and template documents by name ("scenes/Start" is
/// <root>/scenes/Start.json), parsed once and kept. A name must stay inside the folder.
class ContentLibrary : public WorldSystem {
public:
    explicit ContentLibrary(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    /// The parsed document, or nullptr after logging why (missing, unreadable, not JSON, a name
    /// outside the folder).
    const Json* Load(std::string_view name);
    /// Adds or replaces a document in memory (tests, downloaded level content).
    void Put(std::string name, Json document);
    /// Whether a document of that name is in memory or in the folder (nothing is logged).
    bool Exists(std::string_view name) const;
    /// Whether builds hold documents to the field roles: a required field without a usable value
    /// and runtime state set by a document are content errors. On for content; small behaviour
    /// fixtures, which stage a situation, switch it off.
    bool checksFieldRoles = true;

private:
    std::filesystem::path root_;
    std::map<std::string, Json, std::less<>> cache_;
};

/// Document form of an object:
///   {"id": "gm", "name": "GameManager", "tag": "Untagged", "layer": 0, "active": true,
///    "keep": false, "position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z],
///    "components": [{"type": "GameManager", "enabled": true, "field": value, ...}],
///    "children": [ ...objects... ],
///    "template": "templates/Soldier",           (an instance: the template's root, then this)
///    "overrides": {"Body/Head": {"active": false, "Health": {"totalHealth": 50}}}}
/// A scene is {"include": ["scenes/LevelBase"], "objects": [ ...objects... ],
///   "overrides": {"#gm": {"GameManager": {"enemyCount": [3, 4]}}}}: its overrides change objects
/// any of its documents built, by reference, after all objects exist; a template is
/// {"root": object}. Transforms are local to the parent.

/// Builds a scene document into the world (the includes first). Returns false when the document
/// had errors (they are logged; what could be built stays): among them a runtime-state field that
/// content set, and a required field that no document gave a usable value. `name` names the scene
/// in those errors.
bool BuildScene(World& world, ContentLibrary& library, const Json& scene, std::string_view name = {});
/// Builds one object document (with its own id scope) under `parent`.
SceneObject* BuildObject(World& world, ContentLibrary& library, const Json& object, SceneObject* parent = nullptr);

/// A fresh copy of a template at a world pose, under `parent` if given. Its creation steps have
/// run when this returns. nullptr (logged) when the template cannot be built.
SceneObject* Instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
/// A fresh copy keeping the template's own pose, local to `parent`.
SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent = nullptr);

/// State of an object as JSON: name, tag, layer, active, local pose, components, children.
Json DumpObject(const SceneObject& object, bool withChildren = true);

/// Makes the scene manager build scenes from the build list's documents.
void UseDocumentScenes(World& world, ContentLibrary& library);

}  // namespace parapet
