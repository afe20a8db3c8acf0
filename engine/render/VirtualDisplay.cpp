/*
 * Gives a process without a display its own Xvfb server. StartIfNeeded forks and runs the server,
 * waits for it to report its display number through a pipe, and then publishes that number in
 * DISPLAY. The returned object owns the child process, and its destructor stops the server and
 * takes the variable back. DISPLAY is process-wide, so it has to be set before anything connects
 * to X.
 */
#include "engine/render/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace parapet {

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

namespace {
std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty PATH entry means the current directory, so "/usr/bin::/bin" also tries
        // "./Xvfb".
        std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}
}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::StartIfNeeded(std::string* error, int width, int height) {
    if (HasDisplay()) return nullptr;
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        if (error) *error = "no DISPLAY and no Xvfb on the PATH";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = "cannot make a pipe for Xvfb";
        return nullptr;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The write end stays open across exec, so the server can be told its descriptor number on the
    // command line.
    std::string fdText = std::to_string(fds[1]);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        if (error) *error = "cannot fork for Xvfb";
        return nullptr;
    }
    if (pid == 0) {
        // The server must not outlive the process that started it, even after a crash.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that case.
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        // Leaves at once, without running the exit handlers and buffer flushes inherited from the
        // parent.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would never see end of file when the
    // server dies.
    close(fds[1]);
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay());
    // Set before the wait, so the early return on failure also stops and reaps the child through
    // the destructor.
    display->pid_ = pid;
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each round counts as 250 ms even when poll returns sooner, so there are at most 80 rounds
    // and about 20 seconds of waiting. The number may arrive in pieces, hence the search for the
    // newline.
    for (int waited = 0; waited < 20000;) {
        int r = poll(&p, 1, 250);
        waited += 250;
        if (r > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid has already reaped the child, so its id may be reused; -1 keeps the
            // destructor from signalling it.
            display->pid_ = -1;
            break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || display->pid_ < 0) {
        if (error) *error = "Xvfb did not start";
        return nullptr;
    }
    display->name_ = ":" + number;
    setenv("DISPLAY", display->name_.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!name_.empty()) {
        const char* d = std::getenv("DISPLAY");
        // Removes DISPLAY only while it still holds this server's name, so a value set later by
        // other code survives.
        if (d && name_ == d) unsetenv("DISPLAY");
    }
}

}  // namespace parapet
