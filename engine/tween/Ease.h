#pragma once

namespace parapet {

/// How a tween's progress maps to its value. A tween that is not given an ease uses kDefaultEase
/// (OutQuad: fast start, gentle arrival); moves that must keep a constant speed ask for Linear.
/// InBack and OutBack overshoot: values leave [0, 1] near the start or the end.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InBack, OutBack };

inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress for `t` in [0, 1]: 0 at t = 0 and 1 at t = 1 for every ease.
float Evaluate(Ease ease, float t);

}  // namespace parapet
