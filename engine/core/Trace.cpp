#include "engine/core/Trace.h"

#include <cmath>

#include "engine/core/World.h"

namespace parapet {

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    written_ = 0;
    cut_ = false;
    // Line-buffered, so a run that is killed still leaves every whole line it recorded.
    if (file_) std::setvbuf(file_, nullptr, _IOLBF, 1 << 16);
    return file_ != nullptr;
}

void Trace::Record(const std::string& kind, nlohmann::json members) {
    // Members in a fixed order: frame, time, kind, then the event's own.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
    World* world = World::Current();
    ordered["frame"] = world ? world->clock.frameCount : 0;
    // Rounded to microseconds so the text does not depend on float printing noise.
    double t = world ? world->clock.time : 0.0;
    ordered["time"] = std::round(t * 1e6) / 1e6;
    ordered["kind"] = kind;
    if (members.is_object())
        for (auto& [k, v] : members.items()) ordered[k] = v;
    if (file_ && !cut_) {
        std::string text = ordered.dump();
        nlohmann::ordered_json note = nlohmann::ordered_json::object();
        note["frame"] = ordered["frame"];
        note["time"] = ordered["time"];
        note["kind"] = "log";
        note["level"] = "error";
        note["text"] = "The trace reached its size cap of " + std::to_string(cap_) + " bytes; later records are left out";
        std::string noteText = note.dump();
        // Room is kept for the note, so a trace that stops short says so within its cap.
        if (written_ + static_cast<long long>(text.size() + noteText.size()) + 2 > cap_) {
            cut_ = true;
            text = std::move(noteText);
        }
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        written_ += static_cast<long long>(text.size()) + 1;
    }
    if (keep_) records_.emplace_back(ordered);
}

std::vector<nlohmann::json> Trace::OfKind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& r : records_)
        if (r["kind"] == kind) out.push_back(r);
    return out;
}

void Trace::Flush() {
    if (file_) std::fflush(file_);
}

}  // namespace parapet
