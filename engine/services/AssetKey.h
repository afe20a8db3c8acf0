#pragma once
#include <string_view>

namespace parapet {

/// Longest key the catalogue and the download cache accept.
inline constexpr std::size_t kMaxAssetKeyLength = 100;

/// A key names one file directly inside a catalogue or cache folder: 1 to kMaxAssetKeyLength
/// characters from A-Z, a-z, 0-9, '_' and '-'. So no separators, no "..", no hidden files.
bool IsValidAssetKey(std::string_view key);

}  // namespace parapet
