/*
 * Maps progression and design calls onto records; Initialize() sets a flag that the other calls do
 * not check.
 */
#include "engine/services/ProgressionAnalytics.h"

namespace parapet {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

void ProgressionAnalytics::Initialize() {
    initialized_ = true;
    recorder_.Record(kService, "initialize");
}

void ProgressionAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    // The progression string becomes the record's name, so Start and Complete of "L_7" differ only
    // in the parameter.
    recorder_.Record({kService, progression, {{"status", ProgressionStatusName(status)}}});
}

void ProgressionAnalytics::AddDesignEvent(const std::string& name) { recorder_.Record(kService, name); }

}  // namespace parapet
