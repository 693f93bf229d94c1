#pragma once

#include "infra/JsonEvents.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>

// The events of a JSON reader written down as text, so that the quick reader and
// nlohmann's can be compared event by event: numbers exactly (doubles in hex), strings
// byte for byte.
struct TJsonEventLog {
    using json = nlohmann::ordered_json;
    std::string Text;

    bool null() { return add("null"); }
    bool boolean(bool v) { return add(v ? "true" : "false"); }
    bool number_integer(json::number_integer_t v) { return add("i" + std::to_string(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return add("u" + std::to_string(v)); }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", v);
        return add("f" + std::string(hex) + "(" + text + ")");
    }
    bool string(json::string_t& v) { return add("s\"" + v + "\""); }
    bool binary(json::binary_t&) { return add("binary"); }
    bool key(json::string_t& k) { return add("k\"" + k + "\""); }
    bool start_object(std::size_t n) { return add("{" + std::to_string(n)); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t n) { return add("[" + std::to_string(n)); }
    bool end_array() { return add("]"); }
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    bool add(const std::string& event) {
        Text += event;
        Text += '\n';
        return true;
    }
};

// The outcome of reading `text` with both readers.
struct TJsonReadersCompared {
    bool QuickTook = false;   // the quick reader read the whole text
    bool CarefulTook = false; // nlohmann's reader read it without an error
    std::string QuickEvents, CarefulEvents;

    // What the quick reader must keep to: whatever it takes, the careful reader takes
    // too, with the same events.
    bool agree() const { return !QuickTook || (CarefulTook && QuickEvents == CarefulEvents); }
};

inline TJsonReadersCompared compareJsonReaders(std::string_view text,
                                               sv::TJsonEventLimits limits = {}) {
    TJsonReadersCompared r;
    TJsonEventLog quick, careful;
    r.QuickTook = sv::readJsonEvents(text, quick, limits);
    r.QuickEvents = quick.Text;
    try {
        r.CarefulTook = nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &careful);
    } catch (const std::exception&) {
        r.CarefulTook = false;
    }
    r.CarefulEvents = careful.Text;
    return r;
}
