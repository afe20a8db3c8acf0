#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class SceneObject;

/// Copies of templates that live a fixed time, kept switched off afterwards for the next spawn of
/// the same template: an effect made on every hit makes objects only until the pool holds as
/// many copies as are ever alive at once. Objects made in code (a one-shot sound) are kept the
/// same way under a kind of their own. A copy goes with its scene like any object.
class TemplatePool : public WorldSystem {
public:
    /// A copy of `tmpl` placed at `position` and switched on for `seconds` of game time; an idle
    /// copy is reused when there is one. Without a pool in `world` a fresh copy is made and
    /// destroyed after `seconds`. nullptr when the template cannot be made.
    static SceneObject* Spawn(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds);
    /// The same for objects `make` builds in code, kept under `kind` (a name no template path
    /// has): an idle one of that kind switched on again, else `make()`'s. The caller sets it up
    /// afresh either way.
    template <class Make>
    static SceneObject* SpawnMade(World& world, const std::string& kind, float seconds, Make&& make) {
        TemplatePool* pool = world.GetSystem<TemplatePool>();
        if (pool)
            if (SceneObject* idle = pool->Reuse(world, kind, seconds)) {
                idle->SetActive(true);
                return idle;
            }
        SceneObject* made = make();
        if (!made) return nullptr;
        if (pool)
            pool->Keep(world, kind, *made, seconds);
        else
            world.Destroy(made, seconds);
        return made;
    }

    /// The copies of `tmpl` the pool holds, busy or idle.
    size_t CopiesOf(const TemplateRef& tmpl) const;
    /// The objects of `kind` the pool holds, busy or idle.
    size_t CopiesOf(const std::string& kind) const;

    /// Switches off the copies whose time is up and forgets destroyed ones.
    void EndFrame(World& world) override;

private:
    struct Copy {
        Ref<SceneObject> object;
        double until = 0;
        bool busy = false;
    };
    SceneObject* Take(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds);
    /// An idle object of `key`, now busy for `seconds` (still switched off), or nullptr.
    SceneObject* Reuse(World& world, const std::string& key, float seconds);
    /// Holds `object`, switched on and busy for `seconds`, under `key`.
    void Keep(World& world, const std::string& key, SceneObject& object, float seconds);
    std::unordered_map<std::string, std::vector<Copy>> copies_;
};

}  // namespace parapet
