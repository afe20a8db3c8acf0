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
/// many copies as are ever alive at once. A copy goes with its scene like any object.
class TemplatePool : public WorldSystem {
public:
    /// A copy of `tmpl` placed at `position` and switched on for `seconds` of game time; an idle
    /// copy is reused when there is one. Without a pool in `world` a fresh copy is made and
    /// destroyed after `seconds`. nullptr when the template cannot be made.
    static SceneObject* Spawn(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds);

    /// The copies of `tmpl` the pool holds, busy or idle.
    size_t CopiesOf(const TemplateRef& tmpl) const;

    /// Switches off the copies whose time is up and forgets destroyed ones.
    void EndFrame(World& world) override;

private:
    struct Copy {
        Ref<SceneObject> object;
        double until = 0;
        bool busy = false;
    };
    SceneObject* Take(World& world, const TemplateRef& tmpl, Vec3 position, Quat rotation, float seconds);
    std::unordered_map<std::string, std::vector<Copy>> copies_;
};

}  // namespace parapet
