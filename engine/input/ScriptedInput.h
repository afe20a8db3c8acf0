#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// Timed inputs for headless runs, read from JSON lines. Each line is an object with "at" (game
/// seconds since start) or "frame" (frame number; the first frame is 1) and exactly one of:
///   {"pointer": "down" | "move" | "up", "x": 0..1, "y": 0..1}  screen fraction, y down; "up" may
///                                                              leave out x and y (lifts in place)
///   {"key": "D", "action": "press" | "release" | "tap"}        key names as Input::KeyNames
///   {"click": "Start_Btn"}, {"aim": "Soldier_3/Head"}, {"dump": "GameManager"},
///   {"drag": "Soldier_3/Head", "seconds": 2} (the held pointer steered onto the object),
///   {"focus": "lost" | "gained" | "pause" | "resume"}, {"quit": true}
///   {"pad": "attach" | "detach"}                 a game controller plugged in or pulled out
///   {"pad": "button", "button": "start", "action": "press" | "release" | "tap"}   a, b, x, y, start,
///                                              back, leftshoulder, rightshoulder, up, down, left, right
///   {"pad": "axis", "axis": "righttrigger", "value": 1}   leftx, lefty, rightx, righty (-1..1, y
///                                              down), lefttrigger, righttrigger (0..1)
///   {"pad": "aim", "target": "Soldier_3/Head", "seconds": 2}   the right stick steered onto the
///                                              object while the trigger is held
/// Blank lines and lines starting with '#' are skipped.
///
/// A WorldSystem that must be added before Input: in its BeginFrame it applies, in file order,
/// every line that is due by this frame (its "at" is no later than the frame's game time, or its
/// "frame" no later than the frame number), so Input's BeginFrame sees them in the same frame. A
/// line is never applied before the lines above it. Pointer and key lines go to the world's
/// Input (dropped when it has none); the other lines go to the handler.
class ScriptedInput : public WorldSystem {
public:
    using Handler = std::function<void(const nlohmann::json& entry)>;

    /// Reads a script file. On failure returns nullptr and sets `error` to one line:
    /// "<path>:<line>: <what is wrong>".
    static std::unique_ptr<ScriptedInput> Load(const std::string& path, std::string& error);
    /// Parses script text; `sourceName` starts the error line.
    static std::unique_ptr<ScriptedInput> Parse(std::string_view text, std::string& error,
                                                std::string_view sourceName = "script");

    /// Receives the click, aim, dump, focus, pad and quit lines when they are due.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    void BeginFrame(World& world) override;

    /// Lines not applied yet.
    size_t Remaining() const { return entries_.size() - next_; }
    bool Finished() const { return Remaining() == 0; }

private:
    struct Entry {
        bool byFrame = false;
        double at = 0;
        long frame = 0;
        int line = 0;
        nlohmann::json json;
    };

    void Apply(World& world, const Entry& entry);

    std::vector<Entry> entries_;
    size_t next_ = 0;
    Handler handler_;
    bool warnedOrder_ = false;
    Vec2 lastPointer_{0.0f};  // pixels of the last pointer line, for an "up" in place
};

}  // namespace parapet
