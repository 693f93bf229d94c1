#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The inputs of a generator as a table: one row per value of its input struct, with the
// name it is typed under ("BoxWidth"), its unit, its limits and how to read and write it.
// sorvik-cli's `generate --set NAME=VALUE` and its help read this table, so the names,
// limits and defaults a user sees are the ones the dialogs use.
template <class TInput> struct TParameter {
    enum class TKind { Number, Integer, Flag, Choice };
    std::string Name;
    std::string Unit; // "mm", "°" or empty
    std::string Help;
    TKind Kind = TKind::Number;
    double Min = 0, Max = 0;
    // For a choice: the names of its values, typed instead of their index.
    std::vector<std::string> Choices;
    std::function<double(const TInput&)> Get;
    std::function<void(TInput&, double)> Set;
};

template <class TInput, class T>
TParameter<TInput> numberParameter(std::string name, T TInput::*member, double min, double max,
                                   std::string unit, std::string help) {
    TParameter<TInput> p;
    p.Name = std::move(name);
    p.Unit = std::move(unit);
    p.Help = std::move(help);
    p.Kind = std::is_integral_v<T> ? TParameter<TInput>::TKind::Integer
                                   : TParameter<TInput>::TKind::Number;
    p.Min = min;
    p.Max = max;
    p.Get = [member](const TInput& in) { return double(in.*member); };
    p.Set = [member](TInput& in, double v) { in.*member = T(v); };
    return p;
}

template <class TInput>
TParameter<TInput> flagParameter(std::string name, bool TInput::*member, std::string help) {
    TParameter<TInput> p;
    p.Name = std::move(name);
    p.Help = std::move(help);
    p.Kind = TParameter<TInput>::TKind::Flag;
    p.Max = 1;
    p.Get = [member](const TInput& in) { return in.*member ? 1.0 : 0.0; };
    p.Set = [member](TInput& in, double v) { in.*member = v != 0; };
    return p;
}

template <class TInput, class TEnum>
TParameter<TInput> choiceParameter(std::string name, TEnum TInput::*member,
                                   std::vector<std::string> choices, std::string help) {
    TParameter<TInput> p;
    p.Name = std::move(name);
    p.Help = std::move(help);
    p.Kind = TParameter<TInput>::TKind::Choice;
    p.Max = double(choices.size() - 1);
    p.Choices = std::move(choices);
    p.Get = [member](const TInput& in) { return double(int(in.*member)); };
    p.Set = [member](TInput& in, double v) { in.*member = TEnum(int(v)); };
    return p;
}

namespace sv::generators {
// Reads the typed value of one parameter: a number ("." as the decimal separator), for a
// flag also true/false/yes/no/on/off, for a choice one of its names. Empty when it
// gave a value inside the limits (stored in `value`); otherwise the message naming the
// parameter and what was wrong.
std::string parseParameterValue(const std::string& name, const std::string& unit, int kind,
                                double min, double max, const std::vector<std::string>& choices,
                                std::string_view text, double& value);
// The value as the help shows it: "45", "1.4", "true", "closed".
std::string parameterValueText(int kind, double value, const std::vector<std::string>& choices);
// "NAME must be from MIN UNIT to MAX UNIT".
std::string outsideLimitsText(const std::string& name, const std::string& unit, int kind,
                              double min, double max);
} // namespace sv::generators

// What is wrong with a generator's input, naming the value.
struct TGeneratorProblem {
    std::string Parameter;
    std::string Message;
};

// The first value of `input` outside its limits; empty when every value is inside.
template <class TInput>
std::optional<TGeneratorProblem> checkLimits(const std::vector<TParameter<TInput>>& table,
                                             const TInput& input) {
    for (const TParameter<TInput>& p : table) {
        const double v = p.Get(input);
        if (!(v >= p.Min && v <= p.Max))
            return TGeneratorProblem{p.Name, sv::generators::outsideLimitsText(
                                                 p.Name, p.Unit, int(p.Kind), p.Min, p.Max)};
    }
    return std::nullopt;
}

// "NAME=VALUE" applied to `input` through the table; empty when done, else the message.
template <class TInput>
std::string setParameter(const std::vector<TParameter<TInput>>& table, TInput& input,
                         std::string_view assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string_view::npos)
        return "\"" + std::string(assignment) + "\" is not NAME=VALUE";
    const std::string name(assignment.substr(0, eq));
    for (const TParameter<TInput>& p : table) {
        if (p.Name != name)
            continue;
        double v = 0;
        std::string error = sv::generators::parseParameterValue(
            p.Name, p.Unit, int(p.Kind), p.Min, p.Max, p.Choices, assignment.substr(eq + 1), v);
        if (error.empty())
            p.Set(input, v);
        return error;
    }
    return "there is no value named \"" + name + "\"";
}

// The table as help text: one line per value with its default, unit and limits.
template <class TInput> std::string parameterHelp(const std::vector<TParameter<TInput>>& table) {
    const TInput defaults{};
    std::string out;
    for (const TParameter<TInput>& p : table) {
        out += "  " + p.Name + " = " +
               sv::generators::parameterValueText(int(p.Kind), p.Get(defaults), p.Choices);
        if (!p.Unit.empty())
            out += " " + p.Unit;
        out += "  (";
        if (p.Kind == TParameter<TInput>::TKind::Choice) {
            for (size_t i = 0; i < p.Choices.size(); ++i)
                out += (i ? "|" : "") + p.Choices[i];
        } else if (p.Kind == TParameter<TInput>::TKind::Flag) {
            out += "true|false";
        } else {
            out += sv::generators::parameterValueText(int(p.Kind), p.Min, {}) + " to " +
                   sv::generators::parameterValueText(int(p.Kind), p.Max, {});
        }
        out += ") " + p.Help + "\n";
    }
    return out;
}
