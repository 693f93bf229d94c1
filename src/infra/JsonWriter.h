#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

// Writes JSON text on one line, exactly as the data files want it: keys in the order
// they are written, strings with every character outside printable ASCII escaped as
// \uXXXX with upper-case hex (UTF-16 code units, so characters beyond the BMP become
// surrogate pairs), numbers as the caller formats them. The result is pure ASCII.
class TJsonWriter {
public:
    TJsonWriter() = default;
    // A writer whose text begins with `prefix` (a byte-order mark), written as it is.
    explicit TJsonWriter(std::string_view prefix) : FText(prefix) {}

    // Room for this many bytes of text, so that a long text is not moved while it grows.
    void reserve(size_t bytes) { FText.reserve(bytes); }

    TJsonWriter& beginObject();
    TJsonWriter& endObject();
    TJsonWriter& beginArray();
    TJsonWriter& endArray();
    TJsonWriter& key(std::string_view name);
    TJsonWriter& string(std::string_view utf8);
    // A number or literal written as given (already formatted by the caller).
    TJsonWriter& raw(std::string_view text);
    TJsonWriter& boolean(bool v) { return raw(v ? "true" : "false"); }
    TJsonWriter& integer(int64_t v);

    const std::string& text() const { return FText; }
    std::string take() { return std::move(FText); }

private:
    void separate();
    std::string FText;
    // Per open container: whether something was written into it yet.
    std::vector<bool> FHasItem;
    bool FAfterKey = false;
};

// `utf8` as a quoted JSON string with the escapes above. Invalid UTF-8 bytes are written
// as U+FFFD rather than passed through, so the output stays valid JSON.
std::string jsonQuote(std::string_view utf8);

// The UTF-8 byte-order mark and the line end every data file carries.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kCrLf = "\r\n";

} // namespace sv
