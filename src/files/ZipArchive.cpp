#include "files/ZipArchive.h"

#include "files/ZipHandles.h"

#include <stdexcept>

namespace sv {

using namespace zipdetail;

namespace {

[[noreturn]] void failWith(const std::string& what, zip_t* za) {
    throw std::runtime_error(what + ": " + zip_error_strerror(zip_get_error(za)));
}

// Everything a finished in-memory archive source holds.
std::string readWholeSource(zip_source_t* src) {
    if (zip_source_is_deleted(src))
        return {};
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error("Cannot read back the archive");
    if (zip_source_open(src) < 0)
        throw std::runtime_error("Cannot read back the archive: " +
                                 std::string(zip_error_strerror(zip_source_error(src))));
    std::string out(size_t(st.size), '\0');
    zip_int64_t n = out.empty() ? 0 : zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    if (n < 0 || zip_uint64_t(n) != st.size)
        throw std::runtime_error("Cannot read back the archive");
    return out;
}

} // namespace

std::string makeZipArchive(const std::vector<TZipEntry>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* raw = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!raw)
        throw std::runtime_error("Cannot create the archive: " + zipErrorText(&err));
    TSourcePtr archiveSrc(raw);
    zip_t* za = zip_open_from_source(raw, ZIP_TRUNCATE, &err);
    if (!za)
        throw std::runtime_error("Cannot create the archive: " + zipErrorText(&err));
    // The archive takes over one reference; the one kept here outlives zip_close so the
    // finished bytes can be read back.
    zip_source_keep(raw);
    TZipPtr archive(za);
    for (const TZipEntry& e : entries) {
        zip_int64_t index;
        if (e.isFolder()) {
            index = zip_dir_add(za, e.Name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* data = zip_source_buffer_create(e.Bytes.data(), e.Bytes.size(), 0, &err);
            if (!data)
                throw std::runtime_error("Cannot create the archive: " + zipErrorText(&err));
            index = zip_file_add(za, e.Name.c_str(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(data);
        }
        if (index < 0)
            failWith("Cannot add \"" + e.Name + "\" to the archive", za);
        const auto i = zip_uint64_t(index);
        if ((!e.isFolder() && zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 0) < 0) ||
            zip_file_set_mtime(za, i, e.ModTime, 0) < 0)
            failWith("Cannot add \"" + e.Name + "\" to the archive", za);
    }
    if (zip_close(za) < 0)
        failWith("Cannot write the archive", za);
    archive.release(); // zip_close freed it
    return readWholeSource(raw);
}

std::vector<TZipEntry> readZipArchive(std::string_view bytes, size_t maxEntryBytes,
                                      size_t maxTotalBytes) {
    if (bytes.size() < kSmallestZip)
        throw std::runtime_error("Not a zip archive: too short");
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src)
        throw std::runtime_error("Not a zip archive: " + zipErrorText(&err));
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_source_free(src);
        throw std::runtime_error("Not a zip archive: " + zipErrorText(&err));
    }
    TZipPtr archive(za); // zip_discard also frees the source
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<TZipEntry> out;
    size_t total = 0;
    std::string chunk(kReadChunk, '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME))
            failWith("Damaged archive: entry " + std::to_string(i), za);
        TZipEntry e;
        e.Name = st.name;
        e.ModTime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        if (!e.isFolder()) {
            zip_file_t* f = zip_fopen_index(za, index, 0);
            if (!f)
                failWith("Damaged archive: cannot open \"" + e.Name + "\"", za);
            TZipFilePtr file(f);
            // Read in chunks and stop at the limits: the sizes in the headers are only claims.
            for (;;) {
                zip_int64_t n = zip_fread(f, chunk.data(), chunk.size());
                if (n < 0)
                    throw std::runtime_error("Damaged archive: \"" + e.Name +
                                             "\": " + zip_error_strerror(zip_file_get_error(f)));
                if (n == 0)
                    break;
                total += size_t(n);
                if (e.Bytes.size() + size_t(n) > maxEntryBytes || total > maxTotalBytes)
                    throw std::runtime_error("Archive entry \"" + e.Name +
                                             "\" inflates beyond the size allowed");
                e.Bytes.append(chunk.data(), size_t(n));
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace sv
