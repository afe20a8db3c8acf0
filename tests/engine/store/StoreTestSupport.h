/*
 * File helpers for tests that need real files on disk. A `ScratchDir` owns one temporary folder
 * for its lifetime, and the free functions write, read and list what lies in it.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace parapet::testing {

/// A fresh folder under the system temp folder, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir() {
        // `mkdtemp` replaces the X characters in place, so it needs a writable string, and the
        // path is stored only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "parapet-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        // The overload taking an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would be a second owner, and the first one destroyed would delete the folder under
    // the other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Names of the entries directly inside `dir`.
inline std::set<std::string> Entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    // Subfolders are listed by name but not entered, and a missing folder throws.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace parapet::testing
