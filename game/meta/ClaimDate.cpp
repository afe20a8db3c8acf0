/*
 * Converts calendar days to their stored text and back, and supplies today's date from the first
 * source that has one: the test override, the environment clock, then the system clock. The
 * environment clock goes through Parse too, so its text must meet the same rules as a stored date.
 */
#include "game/meta/ClaimDate.h"

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>

namespace parapet::ClaimDate {
namespace {

// A static inside a function is built on first use, so it is ready even if called while other
// static objects are still being set up.
std::optional<std::chrono::year_month_day>& TodayOverride() {
    static std::optional<std::chrono::year_month_day> day;
    return day;
}

// Reads exactly `digits` decimal digits at `pos` and moves past them.
std::optional<int> Digits(std::string_view text, size_t& pos, size_t digits) {
    // On failure pos stays where it was; it moves only after all the digits have been read.
    if (pos + digits > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Strips spaces and tabs only; a line break at the end stays and makes Parse fail.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS": the date of a local time set from outside.
std::optional<std::chrono::year_month_day> ClockFromEnvironment() {
    const char* clock = std::getenv("PARAPET_CLOCK");
    if (!clock || !*clock) return std::nullopt;
    std::string text(clock);
    // Sixteen characters is the form without seconds, completed here because Parse accepts a time
    // only with seconds.
    if (text.size() == 16) text += ":00";
    // Also turns away a bare date of ten characters, which Parse alone would accept.
    if (text.size() != 19) return std::nullopt;
    return Parse(text);
}

}  // namespace

std::chrono::year_month_day Today() {
    if (TodayOverride()) return *TodayOverride();
    if (auto clock = ClockFromEnvironment()) return *clock;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string Format(std::chrono::year_month_day day) {
    return fmt::format("{:04}-{:02}-{:02} 00:00:00", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                       static_cast<unsigned>(day.day()));
}

std::optional<std::chrono::year_month_day> Parse(std::string_view text) {
    text = Trim(text);
    size_t pos = 0;
    auto y = Digits(text, pos, 4);
    if (!y || !Expect(text, pos, '-')) return std::nullopt;
    auto m = Digits(text, pos, 2);
    if (!m || !Expect(text, pos, '-')) return std::nullopt;
    auto d = Digits(text, pos, 2);
    if (!d) return std::nullopt;
    // Once anything follows the date it must be a whole time of day.
    if (pos < text.size()) {
        if (!Expect(text, pos, ' ')) return std::nullopt;
        auto hh = Digits(text, pos, 2);
        if (!hh || !Expect(text, pos, ':')) return std::nullopt;
        auto mm = Digits(text, pos, 2);
        if (!mm || !Expect(text, pos, ':')) return std::nullopt;
        auto ss = Digits(text, pos, 2);
        // The position test rejects trailing text such as a fraction of a second, and a seconds
        // value of 60 fails as well.
        if (!ss || pos != text.size() || *hh > 23 || *mm > 59 || *ss > 59) return std::nullopt;
    }
    std::chrono::year_month_day day{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                    std::chrono::day{static_cast<unsigned>(*d)}};
    // Reading digits lets month 13 or day 00 through; this calendar check stops them.
    if (!day.ok()) return std::nullopt;
    return day;
}

void SetTodayForTests(std::optional<std::chrono::year_month_day> day) { TodayOverride() = day; }

}  // namespace parapet::ClaimDate
