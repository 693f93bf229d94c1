#include "files/PictureArchive.h"

#include "files/ZipArchive.h"
#include "files/ZipHandles.h"

#include <array>
#include <ctime>
#include <memory>

namespace sv {

using namespace zipdetail;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

[[noreturn]] void fail(TPictureErrorKind kind, const std::string& message) {
    throw TPictureArchiveError(kind, message);
}

std::array<int8_t, 256> decodeTable() {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i)
        t[uint8_t(kAlphabet[i])] = int8_t(i);
    return t;
}

bool isIgnoredInBase64(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// A fixed, valid DOS time stamp (2000-01-01 00:00 local time) for the picture entry.
time_t fixedEntryTime() {
    std::tm tm{};
    tm.tm_year = 100;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    size_t groups = (bytes.size() + 2) / 3;
    out.reserve(groups * 4 + groups * 4 / kBase64LineLength * 2 + 2);
    size_t lineLen = 0;
    auto put = [&](char c) {
        if (lineLen == kBase64LineLength) {
            out += "\r\n";
            lineLen = 0;
        }
        out += c;
        ++lineLen;
    };
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t b0 = uint8_t(bytes[i]);
        uint32_t b1 = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
        uint32_t b2 = i + 2 < bytes.size() ? uint8_t(bytes[i + 2]) : 0;
        uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=');
        put(i + 2 < bytes.size() ? kAlphabet[v & 63] : '=');
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    static const std::array<int8_t, 256> table = decodeTable();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    size_t position = 0;
    for (char c : text) {
        ++position;
        if (isIgnoredInBase64(c))
            continue;
        if (c == '=') {
            // Padding may only fill the last one or two places of the final group.
            if (inGroup < 2)
                fail(TPictureErrorKind::BadBase64,
                     "Base64: misplaced \"=\" at character " + std::to_string(position));
            ++padding;
            group <<= 6;
            ++inGroup;
        } else {
            int8_t d = table[uint8_t(c)];
            if (d < 0)
                fail(TPictureErrorKind::BadBase64,
                     "Base64: invalid character at character " + std::to_string(position));
            if (padding > 0)
                fail(TPictureErrorKind::BadBase64,
                     "Base64: data after padding at character " + std::to_string(position));
            group = (group << 6) | uint32_t(d);
            ++inGroup;
        }
        if (inGroup == 4) {
            out += char((group >> 16) & 0xFF);
            if (padding < 2)
                out += char((group >> 8) & 0xFF);
            if (padding < 1)
                out += char(group & 0xFF);
            group = 0;
            inGroup = 0;
            if (padding > 0)
                padding = 3; // any further character is data after the end
        }
    }
    if (inGroup != 0)
        fail(TPictureErrorKind::BadBase64, "Base64: the text is cut off");
    return out;
}

std::string zipPicture(std::string_view png, std::string_view entryName) {
    return makeZipArchive({{std::string(entryName), std::string(png), fixedEntryTime()}});
}

std::string unzipPicture(std::string_view zipBytes, size_t maxBytes) {
    // libzip opens empty input as a new, empty archive; for us it is no archive at all.
    if (zipBytes.size() < kSmallestZip)
        fail(TPictureErrorKind::NotAZip, "Picture archive is not a zip archive: too short");
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &err);
    if (!src)
        fail(TPictureErrorKind::NotAZip, "Picture archive: " + zipErrorText(&err));
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!za) {
        zip_source_free(src);
        fail(TPictureErrorKind::NotAZip,
             "Picture archive is not a zip archive: " + zipErrorText(&err));
    }
    TZipPtr archive(za); // zip_discard also frees the source

    zip_int64_t entries = zip_get_num_entries(za, 0);
    if (entries != 1)
        fail(TPictureErrorKind::EntryCount, "Picture archive holds " +
                                                std::to_string(entries < 0 ? 0 : entries) +
                                                " entries instead of one");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, 0, 0, &st) < 0)
        fail(TPictureErrorKind::Damaged, "Picture archive: cannot read the entry");
    if ((st.valid & ZIP_STAT_SIZE) && st.size > maxBytes)
        fail(TPictureErrorKind::TooLarge, "Picture archive entry claims " +
                                              std::to_string(st.size) + " bytes, more than " +
                                              std::to_string(maxBytes));
    zip_file_t* f = zip_fopen_index(za, 0, 0);
    if (!f)
        fail(TPictureErrorKind::Damaged, "Picture archive: cannot open the entry: " +
                                             std::string(zip_error_strerror(zip_get_error(za))));
    TZipFilePtr file(f);

    // Read in chunks and stop at the limit: the size in the header is only a claim.
    std::string out;
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        zip_int64_t n = zip_fread(f, chunk.data(), chunk.size());
        if (n < 0)
            fail(TPictureErrorKind::Damaged,
                 "Picture archive: the entry is damaged: " +
                     std::string(zip_error_strerror(zip_file_get_error(f))));
        if (n == 0)
            break;
        if (out.size() + size_t(n) > maxBytes)
            fail(TPictureErrorKind::TooLarge,
                 "Picture archive entry is larger than " + std::to_string(maxBytes) + " bytes");
        out.append(chunk.data(), size_t(n));
    }
    if ((st.valid & ZIP_STAT_SIZE) && out.size() != st.size)
        fail(TPictureErrorKind::Damaged, "Picture archive: the entry is shorter than recorded");
    return out;
}

std::string encodePictureText(std::string_view png, std::string_view entryName) {
    return base64Encode(zipPicture(png, entryName));
}

std::string decodePictureText(std::string_view text, size_t maxBytes) {
    return unzipPicture(base64Decode(text), maxBytes);
}

} // namespace sv
