/*
 * Reads a script of timed JSON lines and plays it into the world frame by frame. Parse checks the
 * lines with Check and stores them in file order, so Apply can read their members without testing
 * them again. BeginFrame moves next_ through the entries as they fall due and Apply sends them on:
 * pointer and key lines become events queued in Input, the others go to the handler. This system
 * has to run before Input in a frame for its events to count in that same frame.
 */
#include "engine/input/ScriptedInput.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include <cmath>

#include "engine/input/Input.h"

namespace parapet {
namespace {

// A kind added here without a branch of its own in Check falls into the last one, which wants a
// non-empty string naming an object.
constexpr const char* kKinds[] = {"pointer", "key", "click", "aim", "drag", "dump", "focus", "quit", "pad"};

// False for anything but a string, so callers can pass the null that entry.value() yields for a
// missing member.
bool IsOneOf(const nlohmann::json& v, std::initializer_list<const char*> options) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    for (const char* o : options)
        if (s == o) return true;
    return false;
}

// The member is looked up with contains first because operator[] on a const JSON object must not
// be given a missing key.
bool IsFraction(const nlohmann::json& entry, const char* field) {
    if (!entry.contains(field) || !entry[field].is_number()) return false;
    double v = entry[field].get<double>();
    return v >= 0.0 && v <= 1.0;
}

/// What is wrong with one parsed line, or empty when it is fine.
std::string Check(const nlohmann::json& entry) {
    if (!entry.is_object()) return "a line must be a JSON object";
    bool hasAt = entry.contains("at"), hasFrame = entry.contains("frame");
    // Equal flags cover both mistakes at once: neither member given, or both.
    if (hasAt == hasFrame) return "needs exactly one of \"at\" (game seconds) or \"frame\"";
    if (hasAt && !(entry["at"].is_number() && entry["at"].get<double>() >= 0))
        return "\"at\" must be a number of seconds, 0 or more";
    // A number written with a decimal point, such as 3.0, is parsed as floating point and refused
    // here.
    if (hasFrame && !(entry["frame"].is_number_integer() && entry["frame"].get<long>() >= 0))
        return "\"frame\" must be a whole number, 0 or more";

    std::string kind;
    // The loop runs on after the first match so that a line with two actions is refused instead of
    // one being picked silently.
    for (const char* k : kKinds) {
        if (!entry.contains(k)) continue;
        if (!kind.empty()) return fmt::format("has both \"{}\" and \"{}\"; one action per line", kind, k);
        kind = k;
    }
    if (kind.empty()) return "has no action (pointer, key, click, aim, drag, dump, focus, pad or quit)";

    const auto& v = entry[kind];
    if (kind == "pointer") {
        if (!IsOneOf(v, {"down", "move", "up"})) return "\"pointer\" must be \"down\", \"move\" or \"up\"";
        // Only an "up" may leave out the point, and then both halves of it: a lone "x" or "y"
        // fails the test below. Apply counts on this when it reads "y" after finding "x".
        bool needsPoint = v != "up" || entry.contains("x") || entry.contains("y");
        if (needsPoint && !(IsFraction(entry, "x") && IsFraction(entry, "y")))
            return "\"x\" and \"y\" must be numbers from 0 to 1 (fractions of the screen, y down)";
    } else if (kind == "key") {
        if (!v.is_string() || !Input::IsKeyName(v.get_ref<const std::string&>()))
            return fmt::format("unknown key {} (names are case-sensitive: \"D\", \"Space\", \"Escape\", \"Alpha1\" ...)",
                               v.dump());
        if (!IsOneOf(entry.value("action", nlohmann::json()), {"press", "release", "tap"}))
            return "\"action\" must be \"press\", \"release\" or \"tap\"";
    } else if (kind == "focus") {
        if (!IsOneOf(v, {"lost", "gained", "pause", "resume"}))
            return "\"focus\" must be \"lost\", \"gained\", \"pause\" or \"resume\"";
    } else if (kind == "pad") {
        if (!IsOneOf(v, {"attach", "detach", "button", "axis", "aim"}))
            return "\"pad\" must be \"attach\", \"detach\", \"button\", \"axis\" or \"aim\"";
        if (v == "button" && !(IsOneOf(entry.value("button", nlohmann::json()),
                                       {"a", "b", "x", "y", "start", "back", "leftshoulder", "rightshoulder", "up",
                                        "down", "left", "right"}) &&
                               IsOneOf(entry.value("action", nlohmann::json()), {"press", "release", "tap"})))
            return "a pad \"button\" line needs \"button\" (a, b, x, y, start, back, leftshoulder, rightshoulder, "
                   "up, down, left, right) and \"action\" (press, release or tap)";
        if (v == "axis" && !(IsOneOf(entry.value("axis", nlohmann::json()),
                                     {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}) &&
                             entry.contains("value") && entry["value"].is_number() &&
                             std::abs(entry["value"].get<double>()) <= 1.0))
            return "a pad \"axis\" line needs \"axis\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger) "
                   "and a \"value\" from -1 to 1";
        if (v == "aim" && !(entry.contains("target") && entry["target"].is_string() && entry.contains("seconds") &&
                            entry["seconds"].is_number() && entry["seconds"].get<double>() > 0))
            return "a pad \"aim\" line needs \"target\" (an object) and \"seconds\" above 0";
    } else if (kind == "drag" && entry.contains("seconds") &&
               !(entry["seconds"].is_number() && entry["seconds"].get<double>() > 0)) {
        return "\"seconds\" must be a number above 0";
    } else if (kind != "quit") {
        // A drag arrives here too when its "seconds" is good or left out, since the branch above
        // catches only a bad one; its target is checked like that of click, aim and dump.
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return fmt::format("\"{}\" must name an object", kind);
    }
    return {};
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot read the script", path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error, path);
}

// Stops at the first bad line and returns nullptr, so a script is never partly loaded; `error` is
// left untouched on success.
std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string& error,
                                                    std::string_view sourceName) {
    auto script = std::make_unique<ScriptedInput>();
    int lineNumber = 0;
    size_t pos = 0;
    // With <= the last line is read even without a newline after it. Text that ends in a newline
    // gives one more, empty line, which is skipped, and empty text gives a script with no entries.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Files are read in binary, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;

        // With exceptions turned off, a syntax error comes back as a discarded value, which is
        // tested next.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        std::string problem =
            entry.is_discarded() ? std::string("not valid JSON") : Check(entry);
        if (!problem.empty()) {
            error = fmt::format("{}:{}: {}", sourceName, lineNumber, problem);
            return nullptr;
        }
        Entry e;
        e.line = lineNumber;
        e.byFrame = entry.contains("frame");
        if (e.byFrame)
            e.frame = entry["frame"].get<long>();
        else
            e.at = entry["at"].get<double>();
        // Moved last, because the time fields above are still read from `entry`.
        e.json = std::move(entry);
        script->entries_.push_back(std::move(e));
    }
    return script;
}

void ScriptedInput::BeginFrame(World& world) {
    Input* input = world.GetSystem<Input>();
    // Input stamps StateFrame in its own BeginFrame, so a match with the clock means it has
    // already run this frame. The error is logged once, and only while lines remain.
    if (input && input->StateFrame() == world.clock.frameCount && !warnedOrder_ && next_ < entries_.size()) {
        warnedOrder_ = true;
        Log::Error("ScriptedInput runs after Input: its inputs take effect one frame late");
    }
    // The same tolerance as the scheduler's waits, so "at": 0.5 lands on the frame whose time is 0.5.
    const double now = world.clock.time + 1e-6;
    while (next_ < entries_.size()) {
        const Entry& e = entries_[next_];
        bool due = e.byFrame ? e.frame <= world.clock.frameCount : e.at <= now;
        // A line that is not due holds back those below it: with "at": 2 above "at": 1, both are
        // applied at 2 seconds.
        if (!due) break;
        // Advanced before Apply, so a handler that asks Remaining or Finished sees this line as
        // done.
        ++next_;
        Apply(world, e);
    }
}

void ScriptedInput::Apply(World& world, const Entry& entry) {
    const nlohmann::json& j = entry.json;
    Input* input = world.GetSystem<Input>();
    if (j.contains("pointer")) {
        if (!input) return;
        const std::string& what = j["pointer"].get_ref<const std::string&>();
        // Fractions become pixels when the line is applied, with the screen size of that moment:
        // 0.5 on a width of 1280 gives 640. An "up" without a point reuses the last position.
        if (j.contains("x"))
            lastPointer_ = Vec2(j["x"].get<float>() * static_cast<float>(Screen::width),
                          j["y"].get<float>() * static_cast<float>(Screen::height));
        PointerKind kind = what == "down" ? PointerKind::Down : what == "move" ? PointerKind::Move : PointerKind::Up;
        input->InjectPointer(kind, lastPointer_);
    } else if (j.contains("key")) {
        if (!input) return;
        const std::string& key = j["key"].get_ref<const std::string&>();
        const std::string& action = j["action"].get_ref<const std::string&>();
        // A tap passes both tests and queues press and release together, so Input reports the key
        // as down and up in one frame and never as held.
        if (action != "release") input->InjectKey(key, true);
        if (action != "press") input->InjectKey(key, false);
    } else if (handler_) {
        // The handler gets the whole line, its timing member included; without a handler the line
        // is dropped.
        handler_(j);
    }
}

}  // namespace parapet
