#include "app/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace parapet {
#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Filled before any crash, so the handler only does async-signal-safe work.
char crashPath[4096];
char crashMessage[4200];

void Write(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void OnCrash(int sig) {
    int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        Write(fd, "parapet crashed with signal ");
        Write(fd, strsignal(sig));
        Write(fd, "\nbacktrace:\n");
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    Write(2, crashMessage);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace
#endif

void InstallCrashHandler(const std::string& stateDir) {
#if defined(__SANITIZE_ADDRESS__)
    (void)stateDir;
#else
    std::string path = stateDir + "/crash.log";
    std::strncpy(crashPath, path.c_str(), sizeof(crashPath) - 1);
    std::string message = "parapet: crashed; the backtrace is in " + path + "\n";
    std::strncpy(crashMessage, message.c_str(), sizeof(crashMessage) - 1);
    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not inside the handler
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, OnCrash);
#endif
}

}  // namespace parapet
