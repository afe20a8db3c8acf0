#include "engine/services/AnalyticsRecorder.h"

#include <algorithm>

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
    Notify(record);
}

void AnalyticsRecorder::Record(std::string_view service, std::string_view name) {
    Write(service, name, NoParams());
    // The record itself is made only for someone who reads it.
    if (!capture_ && listeners_.empty()) return;
    AnalyticsRecord record{std::string(service), std::string(name)};
    if (capture_) captured_.push_back(record);
    Notify(record);
}

void AnalyticsRecorder::Notify(const AnalyticsRecord& record) {
    if (listeners_.empty()) return;
    // Listeners added meanwhile wait for the next record; removed ones are only marked until
    // the outermost call is done, so the list never moves under a running listener.
    ++notifying_;
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (listeners_[i].first != 0) listeners_[i].second(record);
    if (--notifying_ > 0) return;
    std::erase_if(listeners_, [](const auto& l) { return l.first == 0; });
    for (auto& added : added_) listeners_.push_back(std::move(added));
    added_.clear();
}

int AnalyticsRecorder::AddListener(Listener listener) {
    const int id = nextListenerId_++;
    (notifying_ > 0 ? added_ : listeners_).emplace_back(id, std::move(listener));
    return id;
}

void AnalyticsRecorder::RemoveListener(int id) {
    std::erase_if(added_, [id](const auto& l) { return l.first == id; });
    for (auto& l : listeners_)
        if (l.first == id) l.first = 0;
    if (notifying_ == 0) std::erase_if(listeners_, [](const auto& l) { return l.first == 0; });
}

}  // namespace parapet
