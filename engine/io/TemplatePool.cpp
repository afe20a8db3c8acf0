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

SceneObject* TemplatePool::Take(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds) {
    std::vector<Copy>& copies = copies_[tmpl.path];
    const double until = world.clock.time + static_cast<double>(seconds);
    for (Copy& c : copies) {
        SceneObject* o = c.object.Get();
        if (c.busy || !o || o->IsDestroyed()) continue;
        o->transform.SetPositionAndRotation(position, rotation);
        o->SetActive(true);
        c.busy = true;
        c.until = until;
        return o;
    }
    SceneObject* made = Instantiate(tmpl, position, rotation);
    if (!made) return nullptr;
    made->SetActive(true);
    copies.push_back({Ref<SceneObject>(made), until, true});
    return made;
}

size_t TemplatePool::CopiesOf(const TemplateRef& tmpl) const {
    auto it = copies_.find(tmpl.path);
    return it == copies_.end() ? 0 : it->second.size();
}

void TemplatePool::EndFrame(World& world) {
    for (auto& [path, copies] : copies_) {
        std::erase_if(copies, [](const Copy& c) { return !c.object || c.object->IsDestroyed(); });
        for (Copy& c : copies) {
            if (!c.busy || world.clock.time < c.until) continue;
            c.busy = false;
            c.object->SetActive(false);
        }
    }
}

}  // namespace parapet
