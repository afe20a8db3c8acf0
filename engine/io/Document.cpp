/*
 * Builds scene objects from JSON documents and dumps live objects back to JSON. BuildScene,
 * BuildObject and Instantiate follow one pattern: they create a Builder, open a batch on the
 * world, build objects recursively, let Finish resolve the references and then close the batch.
 * ContentLibrary supplies the documents by name and caches them. A wrong value is reported with
 * its document and JSON pointer while the build carries on with the rest, so one run can report
 * many errors.
 */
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

// Counts templates within templates, not children within children, and so ends a template that
// includes itself.
constexpr int kMaxTemplateDepth = 16;

// Accepts relative names made of plain parts, such as "levels/one". An empty name, a leading
// slash, a backslash, and empty, "." or ".." parts are refused, which keeps the joined path from
// climbing out of the root by its name.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // With <= the empty part after a trailing slash is examined too, so "levels/" is refused.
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
    // A longer list is accepted, and only its first three entries are read.
    if (!j.is_array() || j.size() < 3)
        throw ContentValueError("wants a list of 3 numbers, not " + DescribeJson(j));
    Vec3 v = fallback;
    for (size_t i = 0; i < 3; ++i) v[static_cast<int>(i)] = ContentEntry(j, i, ContentFloat);
    return v;
}

/// A member name as a JSON pointer segment ("~" and "/" escaped).
std::string Segment(std::string_view key) {
    // "Gun/Barrel" becomes "Gun~1Barrel"; unescaped, its slash would read as one more step of the
    // pointer.
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Holds the state of one build. document_ and pointer_ say where reading stands and serve only the
// error messages; built_ and written_ collect what Finish checks. Finish must run after the last
// object and override, because references may name objects that are built later.
class Builder {
public:
    Builder(World& world, ContentLibrary& library) : world_(world), library_(library) {}

    SceneObject* Object(const Json& doc, SceneObject* parent, LoadScope& scope, int depth);
    /// Builds each object of the list `doc[member]` (a content error when it is not a list).
    void Objects(const Json& doc, const char* member, SceneObject* parent, LoadScope& scope, int depth);
    LoadContext& Context() { return context_; }
    /// Reports a content error at the value being read: its document and JSON pointer.
    void ErrorHere(const std::string& problem, const std::string& below = {});
    /// Runs `read` with `segment` appended to the JSON pointer; a wrong value it meets is a content
    /// error there, and the rest of the document goes on.
    template <class F>
    void At(const std::string& segment, F read);
    /// A scene's changes to objects its includes built: {"#id" or "#id/Child": changes}.
    void ApplySceneOverrides(const Json& overrides, LoadScope& scope);
    /// The document whose objects are being built, for content errors.
    void SetDocument(std::string name) { document_ = std::move(name); }
    /// Resolves the references and then, when the library holds documents to the field roles,
    /// reports each required field of the built components that has no usable value.
    void Finish();

private:
    // May throw; Object wraps it and turns a throw into a reported error and a null result.
    SceneObject* ObjectUnchecked(const Json& doc, SceneObject* parent, LoadScope& scope, int depth);
    void ApplyProperties(SceneObject& o, const Json& doc, LoadScope& scope);
    void ApplyComponents(SceneObject& o, const Json& components, LoadScope& scope);
    void LoadFields(Component& c, const TypeInfo& info, const Json& fields, LoadScope& scope);
    void ApplyOverrides(SceneObject& root, const Json& overrides, LoadScope& scope);
    void ApplyChanges(SceneObject& target, const Json& changes, LoadScope& scope);
    std::string Where(const Component& c) const;

    struct Built {
        // Held as a Ref so that Finish can tell when the component no longer exists.
        Ref<Component> component;
        const TypeInfo* info;
        // Copied at build time, since document_ changes whenever a template is entered or left.
        std::string document;
    };

    World& world_;
    ContentLibrary& library_;
    LoadContext context_;
    std::string document_;
    /// JSON pointer segments, within document_, of the value being read.
    std::vector<std::string> pointer_;
    std::vector<Built> built_;
    /// Required references that content wrote, so one that is still empty names nothing it can use.
    std::set<std::pair<const Component*, const FieldInfo*>> written_;
};

// Segments "root", "components" and "0" give "/root/components/0". `below` adds a position inside
// the value being read, and with neither present the pointer is shown as "/".
void Builder::ErrorHere(const std::string& problem, const std::string& below) {
    std::string pointer;
    for (const std::string& segment : pointer_) pointer += "/" + segment;
    if (pointer.empty() && below.empty()) pointer = "/";
    context_.Error(fmt::format("{}: {}{}: {}", document_.empty() ? "document" : document_, pointer, below, problem));
}

template <class F>
void Builder::At(const std::string& segment, F read) {
    // The segment stays on the stack until the catch blocks have run, so the error carries the
    // full path, and it is popped on the failing path as well, which keeps the stack balanced for
    // the next value.
    pointer_.push_back(segment);
    try {
        read();
    } catch (const ContentValueError& e) {
        // This error also knows where inside the value it arose, and that part is appended to the
        // pointer.
        ErrorHere(e.what(), e.at);
    } catch (const std::exception& e) {
        ErrorHere(e.what());
    }
    pointer_.pop_back();
}

void Builder::Objects(const Json& doc, const char* member, SceneObject* parent, LoadScope& scope, int depth) {
    if (!doc.contains(member)) return;
    At(member, [&] {
        const Json& list = doc[member];
        ContentList(list);
        // The entries run in an At of their own, so a bad one is reported under its index and the
        // following ones are still built.
        for (size_t i = 0; i < list.size(); ++i) At(std::to_string(i), [&] { Object(list[i], parent, scope, depth); });
    });
}

std::string Builder::Where(const Component& c) const {
    return fmt::format("{}: {}: {}", document_, c.gameObject().Path(), c.TypeName());
}

void Builder::Finish() {
    // References are resolved first; otherwise the check below would report required references as
    // unset that were only waiting for their target.
    context_.RunFixups();
    // With the list emptied, the loop below has nothing to check when the library does not use
    // field roles.
    if (!library_.checksFieldRoles) built_.clear();
    // Exists is asked before Load because Load logs an error for a document it cannot find, while
    // here a missing template is just an answer. A document without "root" does not count as a
    // template.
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
            // Separates a reference that was never written from one that was written as "#id" but
            // is still empty after the fixups, so the author of the content knows to look at the
            // name.
            if (problem == "unset" && written_.count({c, &f})) problem = "dangling (its reference names nothing it can use)";
            context_.Error(fmt::format("{}: {}: {}.{} is required but {}", b.document, c->gameObject().Path(), b.info->name,
                                       f.name, problem));
        }
    }
    built_.clear();
    // The pairs hold raw component pointers that mean something only for this build.
    written_.clear();
}

// Serves new components as well as overrides, so a field may be loaded more than once and the last
// value wins. Members that cannot be used are reported and skipped one by one.
void Builder::LoadFields(Component& c, const TypeInfo& info, const Json& fields, LoadScope& scope) {
    for (auto& item : fields.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        // ApplyComponents has already used "type" to choose the component, so it is no field here.
        if (key == "type") continue;
        if (key == "enabled") {
            At(key, [&] { c.SetEnabled(ContentBool(value)); });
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
        // Tracks the latest write only: an override that replaces a "#id" with another kind of
        // value takes the field out again, and Finish then describes it by its plain problem.
        if (field->role == FieldRole::Required) {
            if (value.is_string() && value.get<std::string>().starts_with('#'))
                written_.insert({&c, field});
            else
                written_.erase({&c, field});
        }
        At(Segment(key), [&] {
            try {
                field->load(c, value, scope);
            } catch (const ContentValueError& e) {
                // Thrown again with the type and field in front and the inner position kept; the
                // At around it adds the document and pointer.
                throw ContentValueError(fmt::format("{}.{}: {}", info.name, key, e.what()), e.at);
            } catch (const nlohmann::json::exception& e) {
                throw ContentValueError(fmt::format("{}.{}: {}", info.name, key, e.what()));
            }
        });
    }
}

void Builder::ApplyComponents(SceneObject& o, const Json& components, LoadScope& scope) {
    ContentList(components);
    for (size_t i = 0; i < components.size(); ++i) At(std::to_string(i), [&] {
        const Json& cj = components[i];
        if (!cj.is_object()) throw ContentValueError("a component wants an object, not " + DescribeJson(cj));
        std::optional<std::string> type;
        // A missing "type" is read as null, which ContentString refuses, so both a missing and a
        // wrong type are reported at ".../type". `type` then stays empty and the component is
        // skipped.
        At("type", [&] { type = ContentString(cj.contains("type") ? cj["type"] : Json()); });
        if (!type) return;
        const TypeInfo* info = ComponentRegistry::Get().Find(*type);
        if (!info) {
            context_.Error(fmt::format("{}: unknown component type \"{}\"", o.name, *type));
            return;
        }
        Component* c = info->add(o);
        // Recorded before its fields are loaded, so Finish also checks a component some of whose
        // fields failed.
        built_.push_back({Ref<Component>(c), info, document_});
        // The scope is shared by many objects, so self has to be set again before the fields of
        // each component are loaded.
        scope.self = &o;
        LoadFields(*c, *info, cj, scope);
    });
}

void Builder::ApplyProperties(SceneObject& o, const Json& doc, LoadScope& scope) {
    // A property that is absent is left alone, and one with a wrong value is reported without
    // stopping the others. The order of the calls below decides the order of effects, not the
    // order of members in the document.
    auto property = [&](const char* key, auto apply) {
        if (doc.contains(key)) At(key, [&] { apply(doc[key]); });
    };
    property("name", [&](const Json& v) { o.name = ContentString(v); });
    property("tag", [&](const Json& v) { o.tag = ContentString(v); });
    property("layer", [&](const Json& v) { o.SetLayer(ContentInt(v, 0, 31)); });
    property("keep", [&](const Json& v) { o.keepAcrossScenes = ContentBool(v); });
    property("position", [&](const Json& v) { o.transform.SetLocalPosition(ReadVec3(v, Vec3(0))); });
    property("rotation", [&](const Json& v) { o.transform.SetLocalEulerAngles(ReadVec3(v, Vec3(0))); });
    property("scale", [&](const Json& v) { o.transform.SetLocalScale(ReadVec3(v, Vec3(1))); });
    // The id goes into the scope of the document being read. For a template instance that is the
    // scope of the using document, while ids inside the template stay in the template's own scope.
    property("id", [&](const Json& v) { scope.AddId(ContentString(v), &o); });
    property("active", [&](const Json& v) { o.SetActive(ContentBool(v)); });
}

void Builder::ApplyOverrides(SceneObject& root, const Json& overrides, LoadScope& scope) {
    if (!overrides.is_object()) throw ContentValueError("overrides want an object, not " + DescribeJson(overrides));
    for (auto& item : overrides.items()) {
        const std::string& path = item.key();
        const Json& changes = item.value();
        // Paths are relative to the instance, and an empty path means its root.
        SceneObject* target = path.empty() ? &root : root.FindChild(path);
        if (!target) {
            context_.Error(fmt::format("{}: the override path \"{}\" names no child", root.name, path));
            continue;
        }
        auto apply = [&] {
            if (!changes.is_object()) throw ContentValueError("an override wants an object, not " + DescribeJson(changes));
            ApplyChanges(*target, changes, scope);
        };
        // The root adds no segment, so its errors are shown directly under "overrides".
        if (path.empty())
            apply();
        else
            At(Segment(path), apply);
    }
}

// Sorts the members of one override: the listed names are properties of the object, and the rest
// are taken as component type names. "id" and "keep" are not in the list, so they are looked up as
// components.
void Builder::ApplyChanges(SceneObject& target, const Json& changes, LoadScope& scope) {
    for (auto& item : changes.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        if (key == "active" || key == "name" || key == "tag" || key == "layer" || key == "position" ||
            key == "rotation" || key == "scale") {
            // Wrapped as an object with one member, so an override passes the same checks as a
            // property in the object's own entry.
            ApplyProperties(target, Json{{key, value}}, scope);
        } else {
            Component* c = target.GetComponentByName(key);
            const TypeInfo* info = ComponentRegistry::Get().Find(key);
            // Overrides change components that the object already has; they do not add new ones.
            if (!c || !info) {
                context_.Error(fmt::format("{}: no component \"{}\" to override", target.Path(), key));
                continue;
            }
            At(Segment(key), [&] {
                if (!value.is_object())
                    throw ContentValueError("a component's override wants an object, not " + DescribeJson(value));
                scope.self = &target;
                LoadFields(*c, *info, value, scope);
            });
        }
    }
}

void Builder::ApplySceneOverrides(const Json& overrides, LoadScope& scope) {
    At("overrides", [&] {
        if (!overrides.is_object()) throw ContentValueError("a scene's overrides want an object, not " + DescribeJson(overrides));
        for (auto& item : overrides.items()) {
            const std::string& ref = item.key();
            const Json& changes = item.value();
            SceneObject* target = nullptr;
            Component* component = nullptr;
            // Resolve may also find a component, but a scene override has to name an object, so
            // such a result counts as an error. The scope holds the ids of the scene and its
            // includes alike.
            if (!scope.Resolve(ref, target, component) || !target || component) {
                context_.Error(fmt::format("the scene override \"{}\" names no object", ref));
                continue;
            }
            At(Segment(ref), [&] {
                if (!changes.is_object()) throw ContentValueError("an override wants an object, not " + DescribeJson(changes));
                ApplyChanges(*target, changes, scope);
            });
        }
    });
}

// Nothing thrown as a standard exception leaves this method. BuildObject and InstantiateImpl call
// it without an At around it, and a throw passing through them would skip Finish and EndBatch.
SceneObject* Builder::Object(const Json& doc, SceneObject* parent, LoadScope& scope, int depth) {
    try {
        return ObjectUnchecked(doc, parent, scope, depth);
    } catch (const ContentValueError& e) {
        ErrorHere(e.what(), e.at);
    } catch (const std::exception& e) {
        ErrorHere(fmt::format("an object entry is malformed: {}", e.what()));
    }
    return nullptr;
}

// Makes the object either from a template or as a new empty one, then adds the entry's own
// components and children in both cases, so a template instance can be extended where it is used.
SceneObject* Builder::ObjectUnchecked(const Json& doc, SceneObject* parent, LoadScope& scope, int depth) {
    if (!doc.is_object()) {
        ErrorHere("an object entry wants an object, not " + DescribeJson(doc));
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (doc.contains("template")) {
        // With a limit of 16, a template that contains itself is built 16 levels deep, and the
        // next level is reported instead of built.
        if (depth >= kMaxTemplateDepth) {
            context_.Error("templates nest too deeply (a template that contains itself?)");
            return nullptr;
        }
        std::optional<std::string> name;
        At("template", [&] { name = ContentString(doc["template"]); });
        if (!name) return nullptr;
        const Json* tmpl = library_.Load(*name);
        if (!tmpl || !tmpl->is_object() || !tmpl->contains("root")) {
            ErrorHere(fmt::format("the template \"{}\" cannot be used", *name), "/template");
            return nullptr;
        }
        // A fresh scope per instance keeps the ids of two instances of the same template apart.
        LoadScope& inner = context_.NewScope(nullptr);
        // Errors inside the template should name its own document and start at "/root", so the
        // current place is put aside and restored before any return. That relies on Object
        // catching exceptions.
        std::string outer = std::exchange(document_, *name);
        std::vector<std::string> outerPointer = std::exchange(pointer_, {"root"});
        o = Object((*tmpl)["root"], parent, inner, depth + 1);
        document_ = outer;
        pointer_ = std::move(outerPointer);
        if (!o) return nullptr;
        // Applied after the template has built its object, so a name or position written at the
        // place of use replaces the template's.
        ApplyProperties(*o, doc, scope);
        if (doc.contains("overrides")) At("overrides", [&] { ApplyOverrides(*o, doc["overrides"], scope); });
    } else {
        o = world_.CreateObject("Object", parent);
        ApplyProperties(*o, doc, scope);
    }
    if (doc.contains("components")) At("components", [&] { ApplyComponents(*o, doc["components"], scope); });
    // Children keep the same depth, as they belong to the same document; only entering a template
    // raises it.
    Objects(doc, "children", o, scope, depth);
    return o;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

const Json* ContentLibrary::Load(std::string_view name) {
    // The cache is searched before the name is checked, so a document stored with Put is found
    // under whatever name it was given. The returned pointer refers to the cached document, which
    // the library owns.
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
    // Parsed without exceptions, so bad syntax gives a discarded value. Failures are not cached:
    // the next Load of this name reads the file again and logs again.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(fmt::format("The content document {} is not valid JSON", path.string()));
        return nullptr;
    }
    return &cache_.emplace(std::string(name), std::move(doc)).first->second;
}

// Replaces a document already cached under this name; a later Load returns this one without
// looking at the disk.
void ContentLibrary::Put(std::string name, Json document) { cache_[std::move(name)] = std::move(document); }

bool ContentLibrary::Exists(std::string_view name) const {
    if (cache_.find(name) != cache_.end()) return true;
    std::error_code ec;
    // The error_code overload makes a file system error read as "does not exist" instead of
    // throwing.
    return SafeName(name) && std::filesystem::is_regular_file(root_ / (std::string(name) + ".json"), ec);
}

// Returns false if there was any content error, but what could be built stays in the world;
// nothing is taken back.
bool BuildScene(World& world, ContentLibrary& library, const Json& scene, std::string_view name) {
    Builder builder(world, library);
    LoadScope& scope = builder.Context().NewScope(nullptr);
    world.BeginBatch();
    // Filled in build order: the includes as listed, then the scene itself. An "include" member
    // inside an included document is not followed.
    std::vector<std::pair<std::string, const Json*>> documents;
    const std::string sceneName = name.empty() ? "scene" : std::string(name);
    builder.SetDocument(sceneName);
    if (!scene.is_object()) {
        builder.ErrorHere("a scene wants an object, not " + DescribeJson(scene));
    } else if (scene.contains("include")) {
        builder.At("include", [&] {
            const Json& includes = scene["include"];
            ContentList(includes);
            for (size_t i = 0; i < includes.size(); ++i) builder.At(std::to_string(i), [&] {
                std::string include = ContentString(includes[i]);
                // An include that cannot be loaded is reported by the At around it and left out,
                // while the others and the scene are still built.
                const Json* included = library.Load(include);
                if (!included || !included->is_object())
                    throw ContentValueError("the included scene \"" + include + "\" cannot be used");
                documents.emplace_back(include, included);
            });
        });
    }
    if (scene.is_object()) documents.emplace_back(sceneName, &scene);
    // All documents share one scope, so an object in the scene can refer to an id from an include
    // and the other way round.
    for (auto& [docName, doc] : documents) {
        builder.SetDocument(docName);
        builder.Objects(*doc, "objects", nullptr, scope, 0);
    }
    // Overrides come after every document's objects, so a level can change what its base built.
    for (auto& [docName, doc] : documents) {
        builder.SetDocument(docName);
        if (doc->contains("overrides")) builder.ApplySceneOverrides((*doc)["overrides"], scope);
    }
    // Runs before the batch closes, so the references are filled in by the time EndBatch is
    // called.
    builder.Finish();
    world.EndBatch();
    if (builder.Context().ErrorCount() > 0)
        Log::Error(fmt::format("The scene had {} content errors", builder.Context().ErrorCount()));
    return builder.Context().ErrorCount() == 0;
}

// The result is null only when the object itself could not be made; errors in its fields,
// components or children are reported but still give an object.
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
// A null position or rotation means that the template's own value is kept.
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
    // The reference is wrapped as an object entry, so spawning at run time takes the same path as
    // a template named in a document, with the same depth limit and error reports.
    SceneObject* o = builder.Object(Json{{"template", tmpl.path}}, parent, scope, 0);
    // Set after the template's own transform, which it replaces, and before the batch ends.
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

// Writes the member names that ApplyProperties reads, but no "id", "keep" or "template": an object
// made from a template is written out in full.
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
    // Without children the member is left out, not written as an empty list; with them the dump
    // goes all the way down.
    if (withChildren) {
        Json children = Json::array();
        for (SceneObject* child : object.Children()) children.push_back(DumpObject(*child, true));
        j["children"] = children;
    }
    return j;
}

void UseDocumentScenes(World& world, ContentLibrary& library) {
    // The builder keeps this pointer, so the library has to live as long as the world may load
    // scenes.
    ContentLibrary* lib = &library;
    world.Scenes().SetBuilder([lib](World& w, int index) {
        const auto& list = w.Scenes().BuildList();
        const std::string& name = list.at(static_cast<size_t>(index));
        const Json* doc = lib->Load(name);
        // Load has already logged the reason, so false is enough to say that the scene was not
        // built.
        if (!doc) return false;
        return BuildScene(w, *lib, *doc, name);
    });
}

}  // namespace parapet
