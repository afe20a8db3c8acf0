#include "engine/services/AnalyticsRecorder.h"

namespace parapet {
namespace {

std::string Dump(const nlohmann::json& value) {
    // Text from the game is not checked for UTF-8 on the way in; a bad byte must not throw here.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Written by hand so the line reads service, name, params, like the trace.
std::string ToLine(const AnalyticsRecord& record) {
    return R"({"service":)" + Dump(record.service) + R"(,"name":)" + Dump(record.name) + R"(,"params":)" +
           Dump(record.params) + "}";
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& stateDir)
    : writer_(stateDir.empty() ? std::filesystem::path() : stateDir / "analytics") {}

void AnalyticsRecorder::Record(AnalyticsRecord record) {
    if (!record.params.is_object()) record.params = nlohmann::json::object();
    writer_.Append(record.service, ToLine(record));
    if (capture_) captured_.push_back(record);
    if (listeners_.empty()) return;
    // Copy first: a listener may remove itself or add another.
    auto copy = listeners_;
    for (auto& [id, listener] : copy) listener(record);
}

int AnalyticsRecorder::AddListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void AnalyticsRecorder::RemoveListener(int id) { listeners_.erase(id); }

}  // namespace parapet
