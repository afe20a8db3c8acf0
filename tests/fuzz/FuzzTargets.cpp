/*
 * Runs raw bytes through the readers for scenes, input scripts, gun files and stored values. Input
 * that fails to parse ends a run early and quietly. Beyond surviving the input, three of the entry
 * points pass the reader's answer to Check, which traps when the result and its error text
 * disagree or a written record does not read back the same.
 */
#include "fuzz/FuzzTargets.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/MainThread.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Document.h"
#include "engine/store/SettingsStore.h"
#include "game/startup/GunDetails.h"

namespace parapet::fuzz {
namespace {

// The view does not copy the bytes and they have no terminating zero, so `data` must outlive it.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fault the fuzzer must report even where no sanitizer sees one.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

void Document(const std::uint8_t* data, std::size_t size) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(Text(data, size), nullptr, false);
    if (doc.is_discarded()) return;
    World world;
    auto library = std::make_unique<ContentLibrary>("/nonexistent-parapet-content");
    ContentLibrary* lib = library.get();
    world.AddSystem(std::move(library));
    // {"library": {"templates/T": {...}, "scenes/Base": {...}}, ...the scene...}: the documents the
    // scene may name by template or include.
    if (doc.is_object() && doc.contains("library") && doc["library"].is_object())
        for (auto& item : doc["library"].items()) lib->Put(item.key(), item.value());
    BuildScene(world, *lib, doc, "fuzz");
    for (SceneObject* root : world.Roots()) DumpObject(*root);
    world.DestroyAll();
    // The queue is shared and outlives this world, so it is emptied to keep one input's work out
    // of the next run.
    MainThreadQueue::Get().Clear();
}

void Script(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = ScriptedInput::Parse(Text(data, size), error);
    // A null script must come with a reason; a silent failure traps.
    Check(script != nullptr || !error.empty());
}

void GunFile(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    auto gun = GunDetails::FromJson(std::string(Text(data, size)), &problem);
    Check(gun.has_value() || !problem.empty());
    if (!gun) return;
    gun->Problem();
    // The writer's text reads back as the same record.
    auto back = GunDetails::FromJson(gun->ToJson());
    // Records are compared through their written text.
    Check(back && back->ToJson() == gun->ToJson());
}

void StoreValue(const std::uint8_t* data, std::size_t size) {
    // [type selector][int column type][text column type][8 bytes integer][8 bytes real][text...]
    if (size < 19) return;
    // The first byte wraps onto this list, so 7 picks index 2, the empty name.
    static const char* kTypes[] = {"int", "string", "", "INT", "float"};
    std::string type = kTypes[data[0] % 5];
    auto column = [&](std::uint8_t selector) {
        StoredColumn c;
        c.type = static_cast<StoredColumn::Type>(selector % 5);
        // memcpy, because the bytes at offsets 3 and 11 need not be aligned; both columns get the
        // same numbers and text and differ only in type.
        std::memcpy(&c.integer, data + 3, 8);
        std::memcpy(&c.real, data + 11, 8);
        c.text.assign(reinterpret_cast<const char*>(data + 19), size - 19);
        return c;
    };
    StoredValue v = DecodeStoredValue(type, column(data[1]), column(data[2]));
    // Holds in both directions: an invalid value must state a problem, and a valid one must not.
    Check((v.kind == StoredValue::Kind::Invalid) != v.problem.empty());
}

}  // namespace parapet::fuzz
