#pragma once
#include <string>

namespace parapet {

/// On a crash, writes a short log with a backtrace to `<stateDir>/crash.log`, says where on
/// stderr, and ends the process with the signal. Sanitizer builds keep their own reports.
void InstallCrashHandler(const std::string& stateDir);

}  // namespace parapet
