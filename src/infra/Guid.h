#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit identifier written in registry form: braces and upper-case hex,
// "{0F8FAD5B-D9CB-469F-A165-70867728950E}". An all-zero GUID is the empty one.
struct TGuid {
    std::array<uint8_t, 16> Bytes{};

    static TGuid newGuid();
    static TGuid empty() { return TGuid{}; }
    // Accepts the registry form with or without braces, any letter case.
    static std::optional<TGuid> fromString(std::string_view text);

    bool isEmpty() const;
    std::string toString() const;

    friend bool operator==(const TGuid&, const TGuid&) = default;
    friend auto operator<=>(const TGuid&, const TGuid&) = default;
};
