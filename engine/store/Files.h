#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace parapet {

/// Whether `path` is a regular file (or a link to one). Never throws.
bool FileExists(const std::filesystem::path& path);

/// The whole content of `path`; nullopt when it cannot be read. Never throws.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

/// Replaces `path` with `text` so that a reader, a crash or power loss sees either the old content
/// or the new, never a mix: writes a temporary file in the same folder, syncs it, renames it over
/// `path` and syncs the folder. Returns false when the file was not replaced (the old one is
/// untouched and the temporary file removed); `error`, when given, then says why. Never throws.
/// Any thread; two writers of the same path at once each leave a whole file, the last rename wins.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

/// Whether `name` is a temporary file of WriteFileAtomic (".NAME.tmp-PID-K"); `pid` gets its
/// writer's process id.
bool IsAtomicWriteTempName(std::string_view name, long* pid = nullptr);

/// Removes the temporary files that writes to `folder` left behind when their process was killed
/// between creating and renaming them. A file whose writer is still running (another copy of the
/// game) is kept. Call it at start, before this process writes there. Returns how many were
/// removed; never throws.
int RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace parapet
