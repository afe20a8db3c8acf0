#include "engine/services/AnalyticsRecorder.h"

#include <algorithm>
#include <utility>

namespace parapet {
namespace {

std::string Dump(const nlohmann::json& value) {
    // Text from the game is not checked for UTF-8 on the way in; a bad byte must not throw here.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// Appends `text` as a JSON string, exactly as Dump would write it. Plain printable ASCII, the
/// usual case, is copied as it is; anything else goes through the JSON library.
void AppendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
        out += Dump(nlohmann::json(std::string(text)));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

const nlohmann::json& NoParams() {
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& stateDir)
    : writer_(stateDir.empty() ? std::filesystem::path() : stateDir / "analytics") {}

void AnalyticsRecorder::Write(std::string_view service, std::string_view name, const nlohmann::json& params) {
    // Written by hand so the line reads service, name, params, like the trace; into one buffer
    // that keeps its memory from call to call.
    line_.clear();
    line_ += R"({"service":)";
    AppendJsonString(line_, service);
    line_ += R"(,"name":)";
    AppendJsonString(line_, name);
    line_ += R"(,"params":)";
    if (params.empty())
        line_ += "{}";
    else
        line_ += Dump(params);
    line_ += '}';
    writer_.Append(service, line_);
}

void AnalyticsRecorder::Record(AnalyticsRecord record) {
    if (!record.params.is_object()) record.params = nlohmann::json::object();
    Write(record.service, record.name, record.params);
    if (capture_) captured_.push_back(record);
    listeners_.Call(record);
}

void AnalyticsRecorder::Record(std::string_view service, std::string_view name) {
    Write(service, name, NoParams());
    // The record itself is made only for someone who reads it.
    if (!capture_ && listeners_.Empty()) return;
    AnalyticsRecord record{std::string(service), std::string(name)};
    if (capture_) captured_.push_back(record);
    listeners_.Call(record);
}

int AnalyticsRecorder::AddListener(Listener listener) { return listeners_.Add(std::move(listener)); }

void AnalyticsRecorder::RemoveListener(int id) { listeners_.Remove(id); }

}  // namespace parapet
