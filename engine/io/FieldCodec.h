#pragma once
#include <cmath>
#include <climits>
#include <functional>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/LoadScope.h"
#include "engine/math/MathUtil.h"

namespace parapet {

/// A template named by its document ("templates/Bullet"), as a field of a component.
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
};

/// How a field type reads from and writes to content JSON. Specialise it for new field types.
template <class V, class Enable = void>
struct FieldCodec;

/// Whether a template document of that name exists.
using TemplateExists = std::function<bool(const std::string&)>;

/// Why a value of a required field cannot be used ("" when it can). Specialised for the field
/// types that can be required: references, templates and lists of them.
template <class V>
struct RequiredValue;

template <class T>
struct RequiredValue<Ref<T>> {
    static std::string Problem(const Ref<T>& v, const TemplateExists&) { return v ? "" : "unset"; }
};

template <>
struct RequiredValue<TemplateRef> {
    static std::string Problem(const TemplateRef& v, const TemplateExists& exists) {
        if (v.Empty()) return "unset";
        return exists(v.path) ? "" : "\"" + v.path + "\" names no template";
    }
};

template <class V>
struct RequiredValue<std::vector<V>> {
    static std::string Problem(const std::vector<V>& v, const TemplateExists& exists) {
        if (v.empty()) return "empty";
        for (size_t i = 0; i < v.size(); ++i)
            if (std::string p = RequiredValue<V>::Problem(v[i], exists); !p.empty())
                return "entry " + std::to_string(i) + (p == "unset" ? " is unset" : ": " + p);
        return "";
    }
};

/// A float as JSON with its shortest decimal form, so dumps read 0.2 rather than 0.2000000029.
nlohmann::json FloatJson(float v);

/// A content value of the wrong type or out of range. `at` is the JSON pointer of the value
/// below the field that was being read ("" for the field itself, "/2" for its third entry).
class ContentValueError : public std::runtime_error {
public:
    explicit ContentValueError(const std::string& problem, std::string at = {})
        : std::runtime_error(problem), at(std::move(at)) {}
    /// The same error one level further out: `segment` is the member or index that held the value.
    ContentValueError Within(const std::string& segment) const { return ContentValueError(what(), "/" + segment + at); }
    std::string at;
};

/// A short description of a value for content errors: `the text "yes"`, `the number 1e+20`.
std::string DescribeJson(const nlohmann::json& j);

/// Checked reads of content values: each throws ContentValueError for a value of the wrong type
/// or one out of range, so that no number is converted to a type that cannot hold it. Whole-number
/// reads truncate a fraction, after the range check.
long long ContentInteger(const nlohmann::json& j, long long min, long long max);
inline int ContentInt(const nlohmann::json& j, int min = INT_MIN, int max = INT_MAX) {
    return static_cast<int>(ContentInteger(j, min, max));
}
float ContentFloat(const nlohmann::json& j);
double ContentDouble(const nlohmann::json& j);
bool ContentBool(const nlohmann::json& j);
std::string ContentString(const nlohmann::json& j);

/// Reads entry `i` of a list with `read`, naming the entry in an error.
template <class F>
auto ContentEntry(const nlohmann::json& list, size_t i, F read) {
    try {
        return read(list[i]);
    } catch (const ContentValueError& e) {
        throw e.Within(std::to_string(i));
    }
}

template <>
struct FieldCodec<int> {
    static void Load(int& v, const nlohmann::json& j, LoadScope&) { v = ContentInt(j); }
    static nlohmann::json Dump(const int& v) { return v; }
};
template <>
struct FieldCodec<long> {
    static void Load(long& v, const nlohmann::json& j, LoadScope&) { v = static_cast<long>(ContentInteger(j, LONG_MIN, LONG_MAX)); }
    static nlohmann::json Dump(const long& v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static void Load(bool& v, const nlohmann::json& j, LoadScope&) { v = ContentBool(j); }
    static nlohmann::json Dump(const bool& v) { return v; }
};
template <>
struct FieldCodec<double> {
    static void Load(double& v, const nlohmann::json& j, LoadScope&) { v = ContentDouble(j); }
    static nlohmann::json Dump(const double& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void Load(std::string& v, const nlohmann::json& j, LoadScope&) { v = ContentString(j); }
    static nlohmann::json Dump(const std::string& v) { return v; }
};

template <>
struct FieldCodec<float> {
    static void Load(float& v, const nlohmann::json& j, LoadScope&) { v = ContentFloat(j); }
    static nlohmann::json Dump(const float& v) { return FloatJson(v); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& v, const nlohmann::json& j, LoadScope&) { v = static_cast<E>(ContentInt(j)); }
    static nlohmann::json Dump(const E& v) { return static_cast<int>(v); }
};

/// Throws unless `j` is a list.
inline void ContentList(const nlohmann::json& j) {
    if (!j.is_array()) throw ContentValueError("wants a list, not " + DescribeJson(j));
}

template <int N>
struct VecCodec {
    template <class V>
    static void Load(V& v, const nlohmann::json& j) {
        if (!j.is_array()) throw ContentValueError("wants a list of " + std::to_string(N) + " numbers, not " + DescribeJson(j));
        for (int i = 0; i < N && i < static_cast<int>(j.size()); ++i)
            v[i] = ContentEntry(j, static_cast<size_t>(i), ContentFloat);
    }
    template <class V>
    static nlohmann::json Dump(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(FloatJson(v[i]));
        return a;
    }
};
template <>
struct FieldCodec<Vec2> {
    static void Load(Vec2& v, const nlohmann::json& j, LoadScope&) { VecCodec<2>::Load(v, j); }
    static nlohmann::json Dump(const Vec2& v) { return VecCodec<2>::Dump(v); }
};
template <>
struct FieldCodec<Vec3> {
    static void Load(Vec3& v, const nlohmann::json& j, LoadScope&) { VecCodec<3>::Load(v, j); }
    static nlohmann::json Dump(const Vec3& v) { return VecCodec<3>::Dump(v); }
};
template <>
struct FieldCodec<Vec4> {
    static void Load(Vec4& v, const nlohmann::json& j, LoadScope&) { VecCodec<4>::Load(v, j); }
    static nlohmann::json Dump(const Vec4& v) { return VecCodec<4>::Dump(v); }
};
/// Rotations are written as Euler degrees [pitch, yaw, roll].
template <>
struct FieldCodec<Quat> {
    static void Load(Quat& v, const nlohmann::json& j, LoadScope&) {
        Vec3 e{0};
        VecCodec<3>::Load(e, j);
        v = FromEuler(e);
    }
    static nlohmann::json Dump(const Quat& v) { return VecCodec<3>::Dump(ToEuler(v)); }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Load(TemplateRef& v, const nlohmann::json& j, LoadScope&) { v.path = j.is_null() ? "" : ContentString(j); }
    static nlohmann::json Dump(const TemplateRef& v) { return v.path; }
};

/// "#id" text of a reference for dumps.
nlohmann::json RefJson(const SceneObject* object, const Component* component);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& v, const nlohmann::json& j, LoadScope& scope) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        Ref<T>* target = &v;
        scope.DeferRef(ContentString(j), [target](SceneObject* o, Component* c) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = o;
            } else {
                T* t = c ? dynamic_cast<T*>(c) : nullptr;
                if (!t && o) t = o->GetComponent<T>();
                *target = t;
            }
        });
    }
    static nlohmann::json Dump(const Ref<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return RefJson(t, nullptr);
        else
            return RefJson(&t->gameObject(), t);
    }
};

/// Lists of references resolve each element by its index once the document is built; a later
/// load of the same list (an instance's override) may change its length, so a pending element
/// of an earlier load that no longer exists is skipped rather than written through a stale pointer.
template <class T>
struct FieldCodec<std::vector<Ref<T>>> {
    static void Load(std::vector<Ref<T>>& v, const nlohmann::json& j, LoadScope& scope) {
        ContentList(j);
        v.clear();
        v.resize(j.size());
        std::vector<Ref<T>>* list = &v;
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_null()) continue;
            scope.DeferRef(ContentEntry(j, i, ContentString), [list, i](SceneObject* o, Component* c) {
                if (i >= list->size()) return;
                if constexpr (std::is_same_v<T, SceneObject>) {
                    (*list)[i] = o;
                } else {
                    T* t = c ? dynamic_cast<T*>(c) : nullptr;
                    if (!t && o) t = o->GetComponent<T>();
                    (*list)[i] = t;
                }
            });
        }
    }
    static nlohmann::json Dump(const std::vector<Ref<T>>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<Ref<T>>::Dump(e));
        return a;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Load(std::vector<V>& v, const nlohmann::json& j, LoadScope& scope) {
        ContentList(j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ContentEntry(j, i, [&](const nlohmann::json& e) { FieldCodec<V>::Load(v[i], e, scope); return 0; });
    }
    static nlohmann::json Dump(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::Dump(e));
        return a;
    }
};

}  // namespace parapet
