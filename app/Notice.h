#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace parapet {

/// A short message to the player over every screen (a saved screenshot, the last run's crash
/// log): one line or two near the top of the window for a few seconds of real time, kept across
/// scene loads and never in the way of a press. A new notice replaces the one shown.
class NoticeBoard : public WorldSystem {
public:
    /// The notice's object; its label is "ScreenNotice/Panel/Label".
    static constexpr const char* kObjectName = "ScreenNotice";

    /// Shows `text` for `seconds` of unscaled time (a pause or the kill camera's slow motion does
    /// not hold it up).
    void Show(World& world, const std::string& text, double seconds);
    /// The text shown now, or empty.
    std::string Shown() const;

    void BeginFrame(World& world) override;

private:
    Ref<SceneObject> notice_;
    double hideAt_ = 0;
};

}  // namespace parapet
