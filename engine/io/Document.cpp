#include "engine/io/Document.h"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Registry.h"

namespace parapet {
namespace {

constexpr int kMaxTemplateDepth = 16;

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

class Builder {
public:
    Builder(World& world, ContentLibrary& library) : world_(world), library_(library) {}

    SceneObject* Object(const Json& doc, SceneObject* parent, LoadScope& scope, int depth);
    LoadContext& Context() { return context_; }
    /// A scene's changes to objects its includes built: {"#id" or "#id/Child": changes}.
    void ApplySceneOverrides(const Json& overrides, LoadScope& scope);
    /// The document whose objects are being built, for content errors.
    void SetDocument(std::string name) { document_ = std::move(name); }
    /// Resolves the references and then, when the library holds documents to the field roles,
    /// reports each required field of the built components that has no usable value.
    void Finish();

private:
    SceneObject* ObjectUnchecked(const Json& doc, SceneObject* parent, LoadScope& scope, int depth);
    void ApplyProperties(SceneObject& o, const Json& doc, LoadScope& scope);
    void ApplyComponents(SceneObject& o, const Json& components, LoadScope& scope);
    void LoadFields(Component& c, const TypeInfo& info, const Json& fields, LoadScope& scope);
    void ApplyOverrides(SceneObject& root, const Json& overrides, LoadScope& scope);
    std::string Where(const Component& c) const;

    struct Built {
        Ref<Component> component;
        const TypeInfo* info;
        std::string document;
    };

    World& world_;
    ContentLibrary& library_;
    LoadContext context_;
    std::string document_;
    std::vector<Built> built_;
    /// Required references that content wrote, so one that is still empty names nothing it can use.
    std::set<std::pair<const Component*, const FieldInfo*>> written_;
};

std::string Builder::Where(const Component& c) const {
    return fmt::format("{}: {}: {}", document_, c.gameObject().Path(), c.TypeName());
}

void Builder::Finish() {
    context_.RunFixups();
    if (!library_.checksFieldRoles) built_.clear();
    TemplateExists exists = [this](const std::string& name) {
        const Json* doc = library_.Exists(name) ? library_.Load(name) : nullptr;
        return doc && doc->contains("root");
    };
    for (const Built& b : built_) {
        Component* c = b.component.Get();
        if (!c) continue;
        for (const FieldInfo& f : b.info->fields) {
            if (f.role != FieldRole::Required) continue;
            std::string problem = f.problem(*c, exists);
            if (problem.empty()) continue;
            if (problem == "unset" && written_.count({c, &f})) problem = "dangling (its reference names nothing it can use)";
            context_.Error(fmt::format("{}: {}: {}.{} is required but {}", b.document, c->gameObject().Path(), b.info->name,
                                       f.name, problem));
        }
    }
    built_.clear();
    written_.clear();
}

void Builder::LoadFields(Component& c, const TypeInfo& info, const Json& fields, LoadScope& scope) {
    for (auto& [key, value] : fields.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            c.SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = info.FindField(key);
        if (!field) {
            context_.Error(fmt::format("{} has no field \"{}\"", info.name, key));
            continue;
        }
        if (field->role == FieldRole::State && library_.checksFieldRoles) {
            context_.Error(fmt::format("{}.{} is runtime state that content cannot set", Where(c), key));
            continue;
        }
        if (field->role == FieldRole::Required) {
            if (value.is_string() && value.get<std::string>().starts_with('#'))
                written_.insert({&c, field});
            else
                written_.erase({&c, field});
        }
        try {
            field->load(c, value, scope);
        } catch (const std::exception& ex) {
            context_.Error(fmt::format("{}.{}: {}", info.name, key, ex.what()));
        }
    }
}

void Builder::ApplyComponents(SceneObject& o, const Json& components, LoadScope& scope) {
    if (!components.is_array()) return;
    for (auto& cj : components) {
        std::string type = cj.value("type", "");
        const TypeInfo* info = ComponentRegistry::Get().Find(type);
        if (!info) {
            context_.Error(fmt::format("{}: unknown component type \"{}\"", o.name, type));
            continue;
        }
        Component* c = info->add(o);
        built_.push_back({Ref<Component>(c), info, document_});
        scope.self = &o;
        LoadFields(*c, *info, cj, scope);
    }
}

void Builder::ApplyProperties(SceneObject& o, const Json& doc, LoadScope& scope) {
    if (doc.contains("name")) o.name = doc["name"].get<std::string>();
    if (doc.contains("tag")) o.tag = doc["tag"].get<std::string>();
    if (doc.contains("layer")) o.SetLayer(doc["layer"].get<int>());
    if (doc.contains("keep")) o.keepAcrossScenes = doc["keep"].get<bool>();
    if (doc.contains("position")) o.transform.SetLocalPosition(ReadVec3(doc["position"], Vec3(0)));
    if (doc.contains("rotation")) o.transform.SetLocalEulerAngles(ReadVec3(doc["rotation"], Vec3(0)));
    if (doc.contains("scale")) o.transform.SetLocalScale(ReadVec3(doc["scale"], Vec3(1)));
    if (doc.contains("id")) scope.AddId(doc["id"].get<std::string>(), &o);
    if (doc.contains("active")) o.SetActive(doc["active"].get<bool>());
}

void Builder::ApplyOverrides(SceneObject& root, const Json& overrides, LoadScope& scope) {
    if (!overrides.is_object()) return;
    for (auto& [path, changes] : overrides.items()) {
        SceneObject* target = path.empty() ? &root : root.FindChild(path);
        if (!target) {
            context_.Error(fmt::format("{}: the override path \"{}\" names no child", root.name, path));
            continue;
        }
        for (auto& [key, value] : changes.items()) {
            if (key == "active") {
                target->SetActive(value.get<bool>());
            } else if (key == "name" || key == "tag" || key == "layer" || key == "position" || key == "rotation" ||
                       key == "scale") {
                ApplyProperties(*target, Json{{key, value}}, scope);
            } else {
                Component* c = target->GetComponentByName(key);
                const TypeInfo* info = ComponentRegistry::Get().Find(key);
                if (!c || !info) {
                    context_.Error(fmt::format("{}: no component \"{}\" to override", target->Path(), key));
                    continue;
                }
                scope.self = target;
                LoadFields(*c, *info, value, scope);
            }
        }
    }
}

void Builder::ApplySceneOverrides(const Json& overrides, LoadScope& scope) {
    if (!overrides.is_object()) {
        context_.Error("a scene's overrides are not a JSON object");
        return;
    }
    for (auto& [ref, changes] : overrides.items()) {
        SceneObject* target = nullptr;
        Component* component = nullptr;
        if (!scope.Resolve(ref, target, component) || !target || component) {
            context_.Error(fmt::format("the scene override \"{}\" names no object", ref));
            continue;
        }
        ApplyOverrides(*target, Json{{"", changes}}, scope);
    }
}

SceneObject* Builder::Object(const Json& doc, SceneObject* parent, LoadScope& scope, int depth) {
    try {
        return ObjectUnchecked(doc, parent, scope, depth);
    } catch (const std::exception& ex) {
        context_.Error(fmt::format("an object entry is malformed: {}", ex.what()));
        return nullptr;
    }
}

SceneObject* Builder::ObjectUnchecked(const Json& doc, SceneObject* parent, LoadScope& scope, int depth) {
    if (!doc.is_object()) {
        context_.Error("an object entry is not a JSON object");
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (doc.contains("template")) {
        if (depth >= kMaxTemplateDepth) {
            context_.Error("templates nest too deeply (a template that contains itself?)");
            return nullptr;
        }
        std::string name = doc["template"].get<std::string>();
        const Json* tmpl = library_.Load(name);
        if (!tmpl || !tmpl->contains("root")) {
            context_.Error(fmt::format("the template \"{}\" cannot be used", name));
            return nullptr;
        }
        LoadScope& inner = context_.NewScope(nullptr);
        std::string outer = std::exchange(document_, name);
        o = Object((*tmpl)["root"], parent, inner, depth + 1);
        document_ = outer;
        if (!o) return nullptr;
        ApplyProperties(*o, doc, scope);
        if (doc.contains("overrides")) ApplyOverrides(*o, doc["overrides"], scope);
    } else {
        o = world_.CreateObject(doc.value("name", "Object"), parent);
        ApplyProperties(*o, doc, scope);
    }
    if (doc.contains("components")) ApplyComponents(*o, doc["components"], scope);
    if (doc.contains("children"))
        for (auto& child : doc["children"]) Object(child, o, scope, depth);
    return o;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

const Json* ContentLibrary::Load(std::string_view name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return &it->second;
    if (!SafeName(name)) {
        Log::Error(fmt::format("The content name \"{}\" is not inside the content folder", name));
        return nullptr;
    }
    std::filesystem::path path = root_ / (std::string(name) + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("The content document {} cannot be read", path.string()));
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(fmt::format("The content document {} is not valid JSON", path.string()));
        return nullptr;
    }
    return &cache_.emplace(std::string(name), std::move(doc)).first->second;
}

void ContentLibrary::Put(std::string name, Json document) { cache_[std::move(name)] = std::move(document); }

bool ContentLibrary::Exists(std::string_view name) const {
    if (cache_.find(name) != cache_.end()) return true;
    std::error_code ec;
    return SafeName(name) && std::filesystem::is_regular_file(root_ / (std::string(name) + ".json"), ec);
}

bool BuildScene(World& world, ContentLibrary& library, const Json& scene, std::string_view name) {
    Builder builder(world, library);
    LoadScope& scope = builder.Context().NewScope(nullptr);
    world.BeginBatch();
    std::vector<std::pair<std::string, const Json*>> documents;
    if (scene.contains("include"))
        for (auto& include : scene["include"]) {
            const Json* included = library.Load(include.get<std::string>());
            if (included)
                documents.emplace_back(include.get<std::string>(), included);
            else
                builder.Context().Error("the included scene " + include.dump() + " cannot be used");
        }
    documents.emplace_back(name.empty() ? "scene" : std::string(name), &scene);
    for (auto& [docName, doc] : documents) {
        builder.SetDocument(docName);
        if (doc->contains("objects"))
            for (auto& o : (*doc)["objects"]) builder.Object(o, nullptr, scope, 0);
    }
    // Overrides come after every document's objects, so a level can change what its base built.
    for (auto& [docName, doc] : documents) {
        builder.SetDocument(docName);
        if (doc->contains("overrides")) builder.ApplySceneOverrides((*doc)["overrides"], scope);
    }
    builder.Finish();
    world.EndBatch();
    if (builder.Context().ErrorCount() > 0)
        Log::Error(fmt::format("The scene had {} content errors", builder.Context().ErrorCount()));
    return builder.Context().ErrorCount() == 0;
}

SceneObject* BuildObject(World& world, ContentLibrary& library, const Json& object, SceneObject* parent) {
    Builder builder(world, library);
    LoadScope& scope = builder.Context().NewScope(nullptr);
    world.BeginBatch();
    builder.SetDocument(object.is_object() ? object.value("name", "object") : "object");
    SceneObject* o = builder.Object(object, parent, scope, 0);
    builder.Finish();
    world.EndBatch();
    return o;
}

namespace {
SceneObject* InstantiateImpl(const TemplateRef& tmpl, const Vec3* position, const Quat* rotation, SceneObject* parent) {
    World* world = World::Current();
    ContentLibrary* library = world ? world->GetSystem<ContentLibrary>() : nullptr;
    if (!library) {
        Log::Error("Instantiate needs a world with a content library");
        return nullptr;
    }
    Builder builder(*world, *library);
    LoadScope& scope = builder.Context().NewScope(nullptr);
    world->BeginBatch();
    builder.SetDocument(tmpl.path);
    SceneObject* o = builder.Object(Json{{"template", tmpl.path}}, parent, scope, 0);
    if (o && position) o->transform.SetPosition(*position);
    if (o && rotation) o->transform.SetRotation(*rotation);
    builder.Finish();
    world->EndBatch();
    return o;
}
}  // namespace

SceneObject* Instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
    return InstantiateImpl(tmpl, &position, &rotation, parent);
}

SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent) {
    return InstantiateImpl(tmpl, nullptr, nullptr, parent);
}

Json DumpObject(const SceneObject& object, bool withChildren) {
    Json j = Json::object();
    j["name"] = object.name;
    j["tag"] = object.tag;
    j["layer"] = object.Layer();
    j["active"] = object.ActiveSelf();
    j["position"] = FieldCodec<Vec3>::Dump(object.transform.LocalPosition());
    j["rotation"] = FieldCodec<Vec3>::Dump(object.transform.LocalEulerAngles());
    j["scale"] = FieldCodec<Vec3>::Dump(object.transform.LocalScale());
    Json comps = Json::array();
    for (auto& c : object.Components())
        comps.push_back(DumpComponent(*c));
    j["components"] = comps;
    if (withChildren) {
        Json children = Json::array();
        for (SceneObject* child : object.Children()) children.push_back(DumpObject(*child, true));
        j["children"] = children;
    }
    return j;
}

void UseDocumentScenes(World& world, ContentLibrary& library) {
    ContentLibrary* lib = &library;
    world.Scenes().SetBuilder([lib](World& w, int index) {
        const auto& list = w.Scenes().BuildList();
        const std::string& name = list.at(static_cast<size_t>(index));
        const Json* doc = lib->Load(name);
        if (!doc) return false;
        return BuildScene(w, *lib, *doc, name);
    });
}

}  // namespace parapet
