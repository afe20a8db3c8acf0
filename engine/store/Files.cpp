/*
 * Reads whole files, replaces them through a temporary file beside the target, and clears away
 * temporaries whose process is gone. WriteFileAtomic builds names that IsAtomicWriteTempName takes
 * apart again, and RemoveStaleTempFiles uses the process id found there to decide what to keep.
 * The name format is therefore shared by the two sides and must change in both together.
 */
#include "engine/store/Files.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace parapet {
namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

// One write call may take just part of the text: if 4 of 10 bytes go out, the loop goes round
// again with the other 6. On failure errno is left as write set it, for the caller to report.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
    try {
        if (!FileExists(path)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return std::move(content).str();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool WriteFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
    static std::atomic<unsigned> counter{0};
    fs::path folder = path.parent_path();
    // A bare file name has no parent path. The temporary must sit in the target's own folder,
    // because rename cannot cross file systems.
    if (folder.empty()) folder = ".";
    std::string temp;
    try {
        // The process id keeps two running processes apart and the counter two writes within one.
        // The second write of process 812, to save.json, uses .save.json.tmp-812-1.
        temp = (folder / fmt::format(".{}.tmp-{}-{}", path.filename().string(), ::getpid(), counter.fetch_add(1)))
                   .string();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }

    // O_EXCL makes a name that already exists an error instead of opening someone else's file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp, errno);
    auto discard = [&](const std::string& what, int code) {
        ::unlink(temp.c_str());
        return Fail(error, what, code);
    };
    if (!WriteAll(fd, text)) {
        // Saved first, since close and unlink can both change errno.
        int code = errno;
        ::close(fd);
        return discard("cannot write " + temp, code);
    }
    // The content must reach the disk before the rename; otherwise a power loss could leave the
    // new name on an incomplete file.
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return discard("cannot sync " + temp, code);
    }
    if (::close(fd) != 0) return discard("cannot close " + temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return discard("cannot rename over " + path.string(), errno);

    // The rename is only durable once the folder entry is on disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: the file has been replaced by now, and false would tell the
    // caller that the old one is still there.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool IsAtomicWriteTempName(std::string_view name, long* pid) {
    auto digits = [](std::string_view t) {
        // At most 18 digits fit a 64-bit long, so the stol below cannot overflow.
        return !t.empty() && t.size() <= 18 && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (name.size() < 2 || name[0] != '.') return false;
    // Searched from the end because the target's own name may contain the same mark. A position
    // below 2 would mean that no name stands between the leading dot and the mark.
    size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp < 2) return false;
    std::string_view rest = name.substr(tmp + 5);
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    std::string_view writer = rest.substr(0, dash);
    if (!digits(writer) || !digits(rest.substr(dash + 1))) return false;
    if (pid) *pid = std::stol(std::string(writer));
    return true;
}

int RemoveStaleTempFiles(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // The error_code forms keep this from throwing on file system errors; a missing folder ends
    // the loop at once with 0 removed.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        long pid = 0;
        if (!IsAtomicWriteTempName(it->path().filename().string(), &pid)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Our own id can only be a recycled one here: this process has not written yet.
        bool writerRuns = pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        // Signal 0 delivers nothing and just tests whether the process exists; EPERM means that it
        // does, under another user.
        if (writerRuns) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace parapet
