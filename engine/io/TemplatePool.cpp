/*
 * Lends out scene objects for a limited time and keeps them for reuse. Spawn passes to Take, which
 * asks Reuse for an idle copy and otherwise instantiates one and registers it with Keep. EndFrame
 * makes expired copies idle again, so it must run for reuse to happen. Busy flags and expiry times
 * live in `copies_`, keyed by template path or kind.
 */
#include "engine/io/TemplatePool.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/io/Document.h"

namespace parapet {

SceneObject* TemplatePool::Spawn(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds) {
    if (tmpl.Empty()) return nullptr;
    if (TemplatePool* pool = world.GetSystem<TemplatePool>()) return pool->Take(world, tmpl, position, rotation, seconds);
    SceneObject* copy = Instantiate(tmpl, position, rotation);
    if (copy) world.Destroy(copy, seconds);
    return copy;
}

SceneObject* TemplatePool::Reuse(World& world, const std::string& key, float seconds) {
    auto found = copies_.find(key);
    if (found == copies_.end()) return nullptr;
    for (Copy& c : found->second) {
        SceneObject* o = c.object.Get();
        // Destroyed objects stay listed until the next EndFrame, so they are skipped here.
        if (c.busy || !o || o->IsDestroyed()) continue;
        // Marked busy before the caller switches it on, so a spawn triggered by that activation
        // cannot pick the same copy.
        c.busy = true;
        c.until = world.clock.time + static_cast<double>(seconds);
        return o;
    }
    return nullptr;
}

void TemplatePool::Keep(World& world, const std::string& key, SceneObject& object, float seconds) {
    object.SetActive(true);
    copies_[key].push_back({Ref<SceneObject>(&object), world.clock.time + static_cast<double>(seconds), true});
}

SceneObject* TemplatePool::Take(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds) {
    if (SceneObject* o = Reuse(world, tmpl.path, seconds)) {
        // Placed before it is switched on, so what starts on activation starts there.
        o->transform.SetPositionAndRotation(position, rotation);
        o->SetActive(true);
        return o;
    }
    SceneObject* made = Instantiate(tmpl, position, rotation);
    if (!made) return nullptr;
    Keep(world, tmpl.path, *made, seconds);
    return made;
}

size_t TemplatePool::CopiesOf(const TemplateRef& tmpl) const { return CopiesOf(tmpl.path); }

size_t TemplatePool::CopiesOf(const std::string& kind) const {
    auto it = copies_.find(kind);
    // The count can include destroyed copies that EndFrame has not yet removed.
    return it == copies_.end() ? 0 : it->second.size();
}

void TemplatePool::EndFrame(World& world) {
    for (auto& [path, copies] : copies_) {
        // Dead entries go first, because the loop below dereferences each expired object.
        std::erase_if(copies, [](const Copy& c) { return !c.object || c.object->IsDestroyed(); });
        for (Copy& c : copies) {
            // A copy taken at time 10 for 2 seconds is switched off by the first EndFrame at time
            // 12 or later.
            if (!c.busy || world.clock.time < c.until) continue;
            c.busy = false;
            c.object->SetActive(false);
        }
    }
}

}  // namespace parapet
