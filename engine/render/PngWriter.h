#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace parapet {

/// Writes an RGBA picture (rows top first, 4 bytes a pixel) as an opaque RGB PNG. False when the
/// size does not match the data or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace parapet
