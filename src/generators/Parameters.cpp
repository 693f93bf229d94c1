/*
 * Converts typed parameter values to numbers and numbers back to text, branching on the kind
 * number that TParameter uses (number, integer, flag, choice). parseParameterValue trims and
 * lower-cases the text, then reads it by kind. It returns an empty string and writes `value` on
 * success, or returns a message that names the parameter. parameterValueText and outsideLimitsText
 * build the wording that both those messages and the help use.
 */
#include "generators/Parameters.h"

#include "infra/NumberText.h"

#include <cctype>
#include <cmath>

namespace sv::generators {

namespace {
// The kinds as TParameter numbers them.
enum { kNumber = 0, kInteger = 1, kFlag = 2, kChoice = 3 };

std::string lower(std::string_view t) {
    std::string out(t);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::string parameterValueText(int kind, double value, const std::vector<std::string>& choices) {
    if (kind == kFlag)
        return value != 0 ? "true" : "false";
    if (kind == kChoice) {
        const int i = int(value);
        // An index with no choice name, such as 2 with choices {"open", "closed"}, prints as the
        // plain number "2".
        return i >= 0 && size_t(i) < choices.size() ? choices[size_t(i)] : formatGeneral(value);
    }
    // Single-precision inputs print as the number the user typed (1.4, not 1.39999997).
    return formatGeneral(value, kind == kInteger ? 15 : 7);
}

std::string outsideLimitsText(const std::string& name, const std::string& unit, int kind,
                              double min, double max) {
    const std::string u = unit.empty() ? "" : " " + unit;
    return name + " must be from " + parameterValueText(kind, min, {}) + u + " to " +
           parameterValueText(kind, max, {}) + u;
}

std::string parseParameterValue(const std::string& name, const std::string& unit, int kind,
                                double min, double max, const std::vector<std::string>& choices,
                                std::string_view text, double& value) {
    // Choices are compared with this lower-cased text, so only a choice name written in lower case
    // can match.
    const std::string typed = lower(trimBlanks(text));
    if (kind == kFlag) {
        if (typed == "true" || typed == "yes" || typed == "on" || typed == "1")
            value = 1;
        else if (typed == "false" || typed == "no" || typed == "off" || typed == "0")
            value = 0;
        else
            return name + " must be true or false, not \"" + std::string(text) + "\"";
        return {};
    }
    if (kind == kChoice) {
        for (size_t i = 0; i < choices.size(); ++i)
            if (typed == choices[i]) {
                value = double(i);
                return {};
            }
        std::string list;
        for (size_t i = 0; i < choices.size(); ++i)
            list += (i ? ", " : "") + choices[i];
        return name + " must be one of " + list + ", not \"" + std::string(text) + "\"";
    }
    // From here on, flags and choices are done and only numbers and integers remain.
    double v = 0;
    if (!parseRealText(typed, v))
        return name + " must be a number, not \"" + std::string(text) + "\"";
    // A typed "2.5" for an integer is rejected here and is never rounded.
    if (kind == kInteger && v != std::floor(v))
        return name + " must be a whole number, not \"" + std::string(text) + "\"";
    // Both limits are inclusive, so a value equal to min or max passes.
    if (v < min || v > max)
        return outsideLimitsText(name, unit, kind, min, max) + ", not " +
               std::string(trimBlanks(text));
    // `value` is written only on success and keeps its old content on every error.
    value = v;
    return {};
}

} // namespace sv::generators
