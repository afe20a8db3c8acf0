#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace parapet {

/// The calendar day of the daily reward: "LastClaimDate" holds the midnight of the day of the
/// last claim or dismissal, and a reward is due again once the device's local date has moved past
/// that day (a calendar day, not 24 hours).
namespace ClaimDate {

/// Today's date on the device's local calendar (the system clock in the local time zone); the
/// local time in the environment variable PARAPET_CLOCK ("YYYY-MM-DD HH:MM", seconds optional)
/// when it is set and readable; the date set with SetTodayForTests over both.
std::chrono::year_month_day Today();

/// The stored text of a day: its local midnight in the default text form of a C++ time point,
/// "YYYY-MM-DD 00:00:00".
std::string Format(std::chrono::year_month_day day);

/// The day of a stored text: "YYYY-MM-DD", optionally followed by a time of day "HH:MM:SS"
/// (which does not change the day), with surrounding spaces allowed. Anything else, or a date
/// that does not exist (2023-02-29), gives nullopt.
std::optional<std::chrono::year_month_day> Parse(std::string_view text);

/// Fixes the local date for tests; nullopt goes back to the system clock.
void SetTodayForTests(std::optional<std::chrono::year_month_day> day);

}  // namespace ClaimDate

}  // namespace parapet
