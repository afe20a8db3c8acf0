#include "app/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/Notice.h"
#include "engine/input/Input.h"
#include "engine/services/Platform.h"

namespace parapet {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr double kCrashNoticeSeconds = 10;

// Filled before any crash, so the handler only does async-signal-safe work.
char stateFolder[4096];
char markerPath[4200];
struct sigaction previous[NSIG];
std::atomic_flag crashing = ATOMIC_FLAG_INIT;
alignas(16) char alternateStack[64 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGABRT: return "SIGABRT (aborted)";
        default: return "a fatal signal";
    }
}

void Write(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Writes the digits of a non-negative number at `out`, zero-padded to `width`; returns the end.
char* PutNumber(char* out, long value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 23);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

void OnCrash(int sig, siginfo_t* info, void*) {
    if (!crashing.test_and_set()) {
        char name[kCrashLogNameSize];
        CrashLogName(::time(nullptr), static_cast<long>(::getpid()), name);
        char path[sizeof(stateFolder) + kCrashLogNameSize + 1];
        std::strcpy(path, stateFolder);
        std::strcat(path, "/");
        std::strcat(path, name);

        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int out = fd >= 0 ? fd : 2;  // no log file: the backtrace goes to stderr
        Write(out, "parapet " PARAPET_VERSION " crashed with ");
        Write(out, SignalName(sig));
        Write(out, "\nbacktrace:\n");
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, out);
        if (fd >= 0) {
            ::close(fd);
            int marker = ::open(markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (marker >= 0) {
                Write(marker, path);
                ::close(marker);
            }
            Write(2, "parapet: crashed; the log with its backtrace is ");
            Write(2, path);
            Write(2, "\n");
        }
    }
    // Then the handler that was there before (the default ends the process; a sanitizer reports
    // first). A fault happens again when this handler returns, with its own address; a signal
    // that was sent is sent again (blocked while this handler runs, it arrives on return).
    struct sigaction before = previous[sig];
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
    ::sigaction(sig, &before, nullptr);
    if (!info || info->si_code <= 0) ::raise(sig);
}

// The previous run's crash log, once: the note is removed as it is read.
std::string TakeLastCrash(const std::filesystem::path& marker) {
    std::string logPath;
    {
        std::ifstream in(marker);
        if (!in) return "";
        std::getline(in, logPath);
    }
    std::error_code ec;
    std::filesystem::remove(marker, ec);
    return std::filesystem::exists(logPath, ec) ? logPath : "";
}

}  // namespace

void CrashLogName(std::time_t when, long pid, char* out) {
    // The civil date of a day count (days since 1970-01-01), in plain arithmetic: gmtime is not
    // async-signal-safe.
    long seconds = static_cast<long>(when);
    long days = seconds / 86400;
    long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char* p = out;
    for (const char* s = "crash-"; *s; ++s) *p++ = *s;
    p = PutNumber(p, year, 4);
    p = PutNumber(p, month, 2);
    p = PutNumber(p, day, 2);
    *p++ = '-';
    p = PutNumber(p, rest / 3600, 2);
    p = PutNumber(p, rest / 60 % 60, 2);
    p = PutNumber(p, rest % 60, 2);
    *p++ = '-';
    p = PutNumber(p, pid < 0 ? 0 : pid, 1);
    for (const char* s = ".log"; *s; ++s) *p++ = *s;
    *p = '\0';
}

std::string InstallCrashHandler(const std::string& stateDir) {
    std::strncpy(stateFolder, stateDir.c_str(), sizeof(stateFolder) - 1);
    const std::string marker = stateDir + "/last-crash";
    std::strncpy(markerPath, marker.c_str(), sizeof(markerPath) - 1);
    std::string last = TakeLastCrash(marker);

    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now, not inside the handler
    // A stack of its own, so that a crash from a stack overflow still gets its log (unless a
    // sanitizer has set one up already).
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = alternateStack;
        own.ss_size = sizeof(alternateStack);
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action{};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        struct sigaction before{};
        ::sigaction(sig, &action, &before);
        // Installed again (a second run in one process): keep the handler from before ours.
        if (!(before.sa_flags & SA_SIGINFO) || before.sa_sigaction != OnCrash) previous[sig] = before;
    }
    return last;
}

void ReportLastCrash(World& world, const std::string& logPath) {
    std::fprintf(stderr, "parapet: the last run crashed; its log is %s\n", logPath.c_str());
    if (auto* notices = world.GetSystem<NoticeBoard>())
        notices->Show(world, "The last run crashed; its log with the backtrace is\n" + logPath, kCrashNoticeSeconds);
}

void CrashOnPurpose() {
    std::fputs("parapet: crashing on purpose (F9 with --dev)\n", stderr);
    // An address in the never-mapped first page, read from a volatile so the compiler cannot see
    // it (a null pointer would be caught by the sanitizer's own check instead of faulting).
    volatile std::uintptr_t nowhere = 16;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
    ::raise(SIGSEGV);
    std::abort();
}

void DevCrashKey::BeginFrame(World& world) {
    Input* input = world.GetSystem<Input>();
    if (input && Platform::DevMode() && input->GetKeyDown("F9")) CrashOnPurpose();
}

}  // namespace parapet
