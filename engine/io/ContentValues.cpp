/*
 * Converts JSON values into C++ values for content loading and throws ContentValueError when a
 * value has the wrong type or cannot be represented. The messages quote the offending value
 * through DescribeJson, so a caller only has to add where it stood.
 */
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/io/FieldCodec.h"

namespace parapet {

std::string DescribeJson(const nlohmann::json& j) {
    std::string text = j.dump();
    // Long values are cut to 37 characters plus three dots, 40 in all, to keep an error on one
    // readable line.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (j.type()) {
        case nlohmann::json::value_t::string: return "the text " + text;
        case nlohmann::json::value_t::boolean: return "the flag " + text;
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::array: return "the list " + text;
        case nlohmann::json::value_t::object: return "the object " + text;
        default: return "the number " + text;
    }
}

long long ContentInteger(const nlohmann::json& j, long long min, long long max) {
    auto outOfRange = [&] {
        return ContentValueError(fmt::format("{} is out of range ({} to {})", DescribeJson(j), min, max));
    };
    if (j.is_number_unsigned()) {
        auto v = j.get<unsigned long long>();
        // A negative max is tested first, since the cast would turn it into a huge unsigned bound.
        if (max < 0 || v > static_cast<unsigned long long>(max)) throw outOfRange();
        return static_cast<long long>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < min || v > max) throw outOfRange();
        return v;
    }
    if (j.is_number_float()) {
        // A fraction is dropped toward zero, not refused: 3.9 reads as 3 and -3.9 as -3.
        double v = std::trunc(j.get<double>());
        // Compared as doubles before any conversion; the bounds round outward, so the cast is safe
        // only strictly inside them.
        if (!std::isfinite(v) || v < static_cast<double>(min) || v >= static_cast<double>(max) + 1.0) throw outOfRange();
        long long whole = static_cast<long long>(v);
        // Bounds beyond 2^53 may have been rounded as doubles, so the exact comparison is repeated
        // on the integer.
        if (whole < min || whole > max) throw outOfRange();
        return whole;
    }
    throw ContentValueError("wants a whole number, not " + DescribeJson(j));
}

double ContentDouble(const nlohmann::json& j) {
    if (!j.is_number()) throw ContentValueError("wants a number, not " + DescribeJson(j));
    double v = j.get<double>();
    if (!std::isfinite(v)) throw ContentValueError(DescribeJson(j) + " is not a finite number");
    return v;
}

float ContentFloat(const nlohmann::json& j) {
    double v = ContentDouble(j);
    // Tested while still a double, because converting a value outside float's range is not
    // defined.
    if (std::fabs(v) > static_cast<double>(FLT_MAX))
        throw ContentValueError(DescribeJson(j) + " is out of range for a decimal number (at most 3.4e38)");
    return static_cast<float>(v);
}

bool ContentBool(const nlohmann::json& j) {
    if (!j.is_boolean()) throw ContentValueError("wants true or false, not " + DescribeJson(j));
    return j.get<bool>();
}

std::string ContentString(const nlohmann::json& j) {
    if (!j.is_string()) throw ContentValueError("wants a text, not " + DescribeJson(j));
    return j.get<std::string>();
}

}  // namespace parapet
