/*
 * Compares each character with explicit ASCII ranges, so the locale plays no part and the bytes of
 * a UTF-8 "é" fail.
 */
#include "engine/services/AssetKey.h"

namespace parapet {

bool IsValidAssetKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxAssetKeyLength) return false;
    for (const char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace parapet
