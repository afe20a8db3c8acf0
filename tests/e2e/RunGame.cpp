/*
 * Runs the game as a child process and gives tests its exit code, error output and parsed trace. A
 * RunFolder provides the scratch directory, SeedStore can fill its settings before the start, and
 * RunGame blocks until the child exits, then reads the results into a GameRun, whose queries scan
 * the trace in order. RunAndKill instead follows the growing trace and ends the child abruptly.
 */
#include "e2e/RunGame.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

#include "engine/store/SettingsStore.h"

namespace parapet::test {

std::vector<nlohmann::json> GameRun::OfKind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& r : trace)
        if (r["kind"] == kind) out.push_back(r);
    return out;
}

nlohmann::json GameRun::LastSetting(const std::string& key) const {
    nlohmann::json value;
    // Later records overwrite earlier ones, so the last write wins. A setting record without a
    // value resets the result to null, which is also what a key never written gives.
    for (auto& r : trace)
        if (r["kind"] == "setting" && r.value("key", "") == key) value = r.contains("value") ? r["value"] : nlohmann::json();
    return value;
}

std::vector<int> GameRun::Scenes() const {
    std::vector<int> out;
    for (auto& r : OfKind("scene")) out.push_back(r["index"].get<int>());
    return out;
}

RunFolder::RunFolder(const std::string& name) {
    // The process id separates test processes running side by side, and the counter separates
    // folders of the same name within one process.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("parapet-e2e-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

RunFolder::~RunFolder() {
    // The error_code overload reports a failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void SeedStore(const RunFolder& folder, const std::vector<std::pair<std::string, int>>& ints) {
    SettingsStore store(folder.data() / "data" / "settings.db");
    store.SetString("version", PARAPET_VERSION);
    for (const auto& [key, value] : ints) store.SetInt(key, value);
}

pid_t StartGame(const std::vector<std::string>& args, const std::filesystem::path& stderrPath) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(stderrPath.empty() ? "/dev/null" : stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        std::vector<char*> argv;
        std::string exe = PARAPET_EXE;
        argv.push_back(exe.data());
        // execv takes writable C strings, so argv points into this copy, which has to live until
        // the call.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& tracePath) {
    GameRun run;
    std::filesystem::path errPath = std::filesystem::temp_directory_path() /
                                    ("parapet-e2e-stderr-" + std::to_string(::getpid()) + ".txt");
    pid_t pid = StartGame(args, errPath);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so it gets the shell's form: signal 11 becomes
    // 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    {
        std::ifstream err(errPath);
        std::stringstream s;
        s << err.rdbuf();
        run.stderrText = s.str();
    }
    std::filesystem::remove(errPath);
    if (!tracePath.empty()) {
        std::ifstream in(tracePath);
        std::string line;
        std::stringstream all;
        while (std::getline(in, line)) {
            all << line << '\n';
            if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
        }
        run.traceText = all.str();
    }
    return run;
}

void RunAndKill(const RunFolder& f, const std::filesystem::path& script, const std::string& mark, int framesAfter) {
    std::filesystem::path trace = f.path() / "killed.jsonl";
    pid_t pid = ::fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::string exe = PARAPET_EXE, data = f.data().string(), t = trace.string(), s = script.string();
        ::execl(exe.c_str(), exe.c_str(), "--headless", "--frames", "100000000", "--script", s.c_str(), "--data-dir",
                data.c_str(), "--trace", t.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to a minute for the mark: a sanitizer build on a loaded machine is slow to reach it.
    // After it, the run goes on for `framesAfter` traced frames; a screen that traces nothing
    // more gives no frame to count, and three seconds after the mark stand for them.
    // The line the game is still writing may be read half: the one before it counts then.
    auto frameOf = [](const std::string& line) {
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        return record.is_discarded() || !record.contains("frame") ? -1 : record["frame"].get<int>();
    };
    int markFrame = -1;
    int pollsSinceMark = 0;
    for (int i = 0; i < 6000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(trace);
        std::string line, last, beforeLast;
        while (std::getline(in, line)) {
            // Each poll reads the file from its start until the mark's frame is known. If the
            // mark's line is still half written, frameOf gives -1 and a later poll tries again.
            if (markFrame < 0 && line.find(mark) != std::string::npos) markFrame = frameOf(line);
            beforeLast = std::move(last);
            last = std::move(line);
        }
        if (markFrame < 0) continue;
        int lastFrame = frameOf(last);
        if (lastFrame < 0) lastFrame = frameOf(beforeLast);
        // Strictly greater: with the mark at frame 100 and framesAfter 5, the run goes on until
        // frame 106 is traced.
        if (lastFrame > markFrame + framesAfter) break;
        if (++pollsSinceMark >= 300) break;
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so the game runs no shutdown code. Waiting reaps it and ensures it
    // is gone before the caller goes on to its data.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked after the kill, since a failed ASSERT returns at once and would leave the child
    // running.
    ASSERT_GE(markFrame, 0) << "the run never reached " << mark;
}

}  // namespace parapet::test
