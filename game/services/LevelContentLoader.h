#pragma once
#include <string>

#include "engine/core/Component.h"

namespace parapet {

/// Fetches the level's content from the remote asset catalogue by "Level_" + slot on the
/// scene's first frame, places it and starts the battle; a failed load shows the loader's asset
/// error pop-up.
class LevelContentLoader : public Behaviour {
public:
    std::string levelContentKey;

    void OnFirstFrame() override;

    /// "Level_" + the level slot of `level`.
    static std::string KeyForLevel(int level);
};

}  // namespace parapet
