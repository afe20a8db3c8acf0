#pragma once
#include <array>
#include <string>

namespace parapet {

/// What one quality level asks of the renderer.
struct QualityLevel {
    std::string name;
    float resolutionScale = 1;  ///< fraction of the window's pixels rendered, 0 to 1
    int particleBudget = 0;     ///< most live particles over all systems
    bool shadows = false;
    int shadowMapSize = 0;      ///< texels per side; 0 when shadows are off
    int msaaSamples = 0;        ///< 0 = no multisampling
};

/// The engine's quality settings: five levels from 0 (weakest devices) to 4, the current level,
/// the vertical-sync count and the engine's own frame-rate cap. The renderer reads them each frame;
/// one process-wide instance. Main thread only.
class QualityLevels {
public:
    static constexpr int kCount = 5;

    static QualityLevels& Current();

    /// The five levels, weakest first: "Very Low", "Low", "Medium", "High", "Very High".
    static const std::array<QualityLevel, kCount>& Levels();
    /// A level by index, clamped to 0..4.
    static const QualityLevel& At(int level);

    int Level() const { return level_; }
    const QualityLevel& Settings() const { return At(level_); }
    /// Changes the level (clamped to 0..4). With `applyExpensiveChanges` the renderer rebuilds
    /// what a change needs (shadow maps, multisampled targets) at once, which may stall a frame;
    /// without it those changes wait for the renderer's next natural rebuild.
    void SetLevel(int level, bool applyExpensiveChanges = true);
    /// Whether the last SetLevel asked for the expensive changes at once.
    bool ExpensiveChangesApplied() const { return expensiveApplied_; }
    /// Level changes so far; the renderer compares it with its own count to notice a change.
    int Changes() const { return changes_; }

    /// 0 = no vertical sync, 1 = every refresh, 2 = every second refresh.
    int vSyncCount = 1;
    /// Frames per second the engine caps itself at; -1 = no cap of its own.
    int targetFrameRate = -1;

    /// Back to the start-up values (tests).
    void Reset();

private:
    int level_ = kCount - 1;
    bool expensiveApplied_ = false;
    int changes_ = 0;
};

}  // namespace parapet
