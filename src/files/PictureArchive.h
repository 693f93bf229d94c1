#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Pictures travel inside our JSON files as text: the PNG bytes go into a zip archive as
// one deflated entry, and the archive is written as Base64 in lines of 76 characters
// separated by CR LF. The entry is named "trace_image.bmp" although it holds PNG data;
// files of every version use that name, so it stays.
//
// Decoding treats the text as untrusted: a damaged project must give a clear error, never
// a crash or an attempt to allocate whatever size a forged archive header claims.
namespace sv {

inline constexpr const char* kPictureEntryName = "trace_image.bmp";
// No tracing image or leather photograph comes near this; a larger entry is taken for a
// damaged or hostile archive rather than inflated.
inline constexpr size_t kMaxPictureBytes = size_t(256) << 20;
inline constexpr size_t kBase64LineLength = 76;

enum class TPictureErrorKind {
    BadBase64,  // a character outside the alphabet, misplaced padding or a cut-off text
    NotAZip,    // the bytes are no zip archive
    EntryCount, // a valid archive, but not exactly one entry
    TooLarge,   // the entry is (or claims to be) larger than the limit
    Damaged     // the entry cannot be read back: bad deflate data, CRC or size mismatch
};

class TPictureArchiveError : public std::runtime_error {
public:
    TPictureArchiveError(TPictureErrorKind kind, const std::string& message)
        : std::runtime_error(message), FKind(kind) {}
    TPictureErrorKind kind() const { return FKind; }

private:
    TPictureErrorKind FKind;
};

// Standard alphabet with "=" padding, lines of 76 characters joined by CR LF (none after
// the last line).
std::string base64Encode(std::string_view bytes);
// Ignores CR, LF, blanks and tabs anywhere; anything else outside the alphabet, padding
// before the end, or a length that is not a whole number of 4-character groups throws
// TPictureErrorKind::BadBase64.
std::string base64Decode(std::string_view text);

// A zip archive holding `png` as the one deflated entry `entryName` (the leather catalog
// names it "image.bmp"). The entry's time stamp is fixed so that the same picture always
// gives the same bytes.
std::string zipPicture(std::string_view png, std::string_view entryName = kPictureEntryName);
// The content of the archive's only entry, whatever its name. Throws TPictureArchiveError.
std::string unzipPicture(std::string_view zipBytes, size_t maxBytes = kMaxPictureBytes);

// The "zipbmp" text of a picture and back.
std::string encodePictureText(std::string_view png, std::string_view entryName = kPictureEntryName);
std::string decodePictureText(std::string_view text, size_t maxBytes = kMaxPictureBytes);

} // namespace sv
