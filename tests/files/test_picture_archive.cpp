/*
 * Checks the Base64 and zip helpers that carry a tracing picture. Base64 text must match the
 * standard vectors, wrap at 76 characters with CRLF and refuse malformed input. zipPicture and
 * unzipPicture must round-trip bytes through one deflated entry. Archives built here, either
 * directly with libzip or by corrupting zipPicture output, drive unzipPicture into each error kind
 * it reports. kindOfFailure turns a thrown TPictureArchiveError into its kind, so the cases can be
 * listed in tables.
 */
#include "files/PictureArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using sv::TPictureArchiveError;
using sv::TPictureErrorKind;

// PNG signature followed by seeded noise: unzip must hand back exactly these bytes.
std::string fakePng(size_t size, unsigned seed = 7) {
    // The eight-byte PNG signature comes first, then pseudo-random bytes from the seeded
    // generator, and resize trims the result to size. The same seed always gives the same bytes.
    std::string s = "\x89PNG\r\n\x1A\n";
    std::mt19937 rng(seed);
    while (s.size() < size)
        s += char(rng() & 0xFF);
    s.resize(size);
    return s;
}

// A zip with the given entries (name, content), stored as libzip writes it.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    // The archive is written into a growable memory buffer. zip_source_keep adds a reference so
    // that the buffer outlives zip_close, which frees the source along with the archive.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    zip_source_keep(src);
    for (const auto& [name, content] : entries) {
        // Each entry reads from its content string with freep 0, so libzip never frees that
        // memory. The strings in entries must stay alive until zip_close writes the archive.
        zip_source_t* e = zip_source_buffer_create(content.data(), content.size(), 0, &err);
        zip_file_add(za, name.c_str(), e, 0);
    }
    zip_close(za);
    std::string out;
    // After zip_close the buffer holds the whole archive: its size comes from zip_source_stat and
    // the bytes are read back in one call. A source marked deleted gives an empty result.
    if (!zip_source_is_deleted(src)) {
        zip_stat_t st;
        zip_source_stat(src, &st);
        out.resize(size_t(st.size));
        zip_source_open(src);
        zip_source_read(src, out.data(), out.size());
        zip_source_close(src);
    }
    zip_source_free(src);
    return out;
}

// Runs f and returns the kind of the TPictureArchiveError it throws; any other exception passes
// through. When nothing is thrown the test is marked failed, and Damaged is returned only so that
// the caller gets a value.
TPictureErrorKind kindOfFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (const TPictureArchiveError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no TPictureArchiveError thrown";
    return TPictureErrorKind::Damaged;
}

} // namespace

// The vectors cover every input length modulo three, so both padding forms and the unpadded form
// are checked in each direction.
TEST(Base64, KnownVectorsRoundTrip) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sv::base64Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(sv::base64Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, LinesOf76JoinedByCrLfWithoutTrailingBreak) {
    // 57 input bytes encode to exactly 76 characters. So 56, 57 and 58 bytes sit around the first
    // line break, 114 fills exactly two lines, and 0 gives empty text.
    for (size_t n : {0u, 56u, 57u, 58u, 114u, 1000u}) {
        std::string bytes = fakePng(n, unsigned(n));
        std::string text = sv::base64Encode(bytes);
        size_t start = 0;
        size_t lines = 0;
        // Every line that ends in CRLF must be exactly 76 characters, and the last line at most
        // 76. For 114 bytes the text is two 76-character lines joined by one CRLF.
        while (start <= text.size()) {
            size_t brk = text.find("\r\n", start);
            std::string_view line(text.data() + start,
                                  (brk == std::string::npos ? text.size() : brk) - start);
            ++lines;
            if (brk == std::string::npos) {
                EXPECT_LE(line.size(), 76u) << n;
                break;
            }
            EXPECT_EQ(line.size(), 76u) << n;
            start = brk + 2;
        }
        // The last character must not be a newline, so no break follows the final line. For empty
        // text the search starts at 0 and finds nothing.
        EXPECT_EQ(text.find('\n', text.size() ? text.size() - 1 : 0), std::string::npos) << n;
        EXPECT_EQ(sv::base64Decode(text), bytes) << n;
        // Other line ends and indentation, as an editor might leave them, still decode.
        std::string loose;
        // Drops each CR and turns each LF into an LF followed by spaces and a tab.
        for (char c : text)
            if (c != '\r')
                loose += c == '\n' ? std::string("\n  \t") : std::string(1, c);
        EXPECT_EQ(sv::base64Decode(loose), bytes) << n;
    }
}

TEST(Base64, BadTextIsRefused) {
    // Fails if the decoder skips unknown characters or pads a cut-off text itself.
    for (const char* bad :
         {"Zm9v!", "Zm9", "Zm9vY", "Z===", "=Zm9", "Zg==Zg==", "Zg=", "Zg=a", "Zm9v\x80", "Zm-v"})
        EXPECT_EQ(kindOfFailure([&] { sv::base64Decode(bad); }), TPictureErrorKind::BadBase64)
            << bad;
}

TEST(PictureArchive, RoundTripWithOneDeflatedEntry) {
    std::string png = fakePng(5000);
    // The same picture is encoded twice and the texts compared, so the text form must be
    // deterministic.
    std::string zipBytes = sv::zipPicture(png);
    EXPECT_EQ(sv::unzipPicture(zipBytes), png);
    EXPECT_EQ(sv::encodePictureText(png), sv::encodePictureText(png)) << "not reproducible";
    EXPECT_EQ(sv::decodePictureText(sv::encodePictureText(png)), png);

    zip_error_t err;
    zip_error_init(&err);
    // Opens the archive with libzip's consistency check to pin its layout: one entry named
    // trace_image.bmp, deflated, whose recorded size equals the picture's.
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "trace_image.bmp");
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(st.size, png.size());
    zip_discard(za);
}

TEST(PictureArchive, AnyEntryNameIsAccepted) {
    std::string png = fakePng(300);
    EXPECT_EQ(sv::unzipPicture(makeZip({{"photo.png", png}})), png);
}

TEST(PictureArchive, UntrustedArchivesGiveClearErrors) {
    std::string png = fakePng(20000);
    std::string good = sv::zipPicture(png);

    // A half archive, and one missing its last ten bytes, both lose the end-of-central-directory
    // record, which sits at the end of a zip.
    std::string cut = good.substr(0, good.size() / 2);
    std::string noEnd = good.substr(0, good.size() - 10);
    std::string flipped = good;
    for (size_t i = 60; i < 200; ++i) // inside the deflated data of the only entry
        flipped[i] = char(flipped[i] ^ 0x5A);
    // A bare end-of-central-directory record, 4 signature bytes plus 18 zero bytes, makes a valid
    // zip with no entries.
    std::string empty22("PK\x05\x06", 4);
    empty22.append(18, '\0');

    // The central directory records the entry's size; forge it to claim 4 GiB.
    std::string huge = good;
    size_t cd = huge.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(cd, std::string::npos);
    // Offset 24 in a central directory header is the uncompressed size. Setting each of its four
    // bytes to 0xF0 makes the entry claim a size that must be refused as TooLarge.
    std::memset(&huge[cd + 24], 0xF0, 4);

    struct Case {
        const char* what;
        std::string bytes;
        size_t limit;
        std::vector<TPictureErrorKind> kinds;
    } cases[] = {
        {"not a zip", fakePng(3000), sv::kMaxPictureBytes, {TPictureErrorKind::NotAZip}},
        {"nothing", "", sv::kMaxPictureBytes, {TPictureErrorKind::NotAZip}},
        {"cut in half", cut, sv::kMaxPictureBytes, {TPictureErrorKind::NotAZip}},
        {"end record cut", noEnd, sv::kMaxPictureBytes, {TPictureErrorKind::NotAZip}},
        {"no entries", empty22, sv::kMaxPictureBytes, {TPictureErrorKind::EntryCount}},
        {"two entries",
         makeZip({{"a.png", png}, {"b.png", png}}),
         sv::kMaxPictureBytes,
         {TPictureErrorKind::EntryCount}},
        {"over the limit", good, 1000, {TPictureErrorKind::TooLarge}},
        {"claims 4 GiB", huge, sv::kMaxPictureBytes, {TPictureErrorKind::TooLarge}},
        {"damaged data",
         flipped,
         sv::kMaxPictureBytes,
         {TPictureErrorKind::Damaged, TPictureErrorKind::NotAZip}},
    };
    // Each case lists the kinds it accepts; damaged data may come back as Damaged or as NotAZip.
    for (const Case& c : cases) {
        TPictureErrorKind k = kindOfFailure([&] { sv::unzipPicture(c.bytes, c.limit); });
        EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), k), c.kinds.end()) << c.what;
    }
}

TEST(PictureArchive, InflatingStopsAtTheLimitWhateverTheHeaderClaims) {
    // 4 MiB of zeros deflate to a few kilobytes; the headers are forged to claim 100 bytes.
    std::string bomb = sv::zipPicture(std::string(size_t(4) << 20, '\0'));
    for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
        size_t at = bomb.find(std::string(sig, 4));
        ASSERT_NE(at, std::string::npos);
        // The uncompressed-size field is at offset 22 in the local file header and at offset 24 in
        // the central directory header. Both copies are forged, so neither one shows the real
        // size.
        size_t field = at + (sig[2] == 3 ? 22 : 24);
        uint32_t claimed = 100;
        std::memcpy(&bomb[field], &claimed, 4);
    }
    // With a limit of 1000 bytes, the real 4 MiB output must still be refused. The inflater
    // therefore has to count the bytes it produces instead of trusting either header.
    EXPECT_THROW(sv::unzipPicture(bomb, 1000), TPictureArchiveError);
}
