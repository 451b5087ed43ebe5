/*
 * Extracts a zip archive into a folder through minizip, reporting progress and errors to an
 * UnzipDelegate. Unzip::start opens the archive with the stdio callbacks and treats an unopenable
 * file that holds only an empty end record as done. Otherwise it runs Extraction, which walks the
 * entries in order: each name is decoded and checked, folders are made, and files are streamed in
 * chunks through DestinationFolder while UnpackBudget caps the total unpacked bytes. The first
 * failing entry stops the run, and its Result code is returned.
 */
#include "minizipcxx/unzip.h"

#include <unzip.h>

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

#include "minizipcxx/detail/zip_file_callbacks.h"
#include "minizipcxx/unzip_delegate.h"
#include "unpack/destination_folder.h"
#include "unpack/entry_name.h"
#include "unpack/error_text.h"
#include "unpack/message_text.h"
#include "unpack/unpack_budget.h"
#include "unpack/utf8_text.h"

namespace quillmark::minizipcxx {

namespace {

// Codes returned by Unzip::start; kDone is zero, so extractGuarded's result reads as true on any
// failure.
enum Result {
    kDone = 0,
    kException = 1,
    kZipError = 2,
    kCreateError = 3,
    kOpenError = 4,
    kInterrupted = 5,
    kWriteError = 6,
};

constexpr unsigned long kNameBufferSize = 1024;
// Bit 11 of the general purpose flags: the name is UTF-8.
constexpr unsigned kUtf8NameFlag = 0x800;
constexpr unsigned kEncryptedFlag = 0x1;
// Used when the archive stores no Unix permissions.
constexpr unsigned kDefaultMode = 0664;
constexpr std::size_t kChunkSize = 8192;

using unpack::messageText;

// True when the file is an archive holding nothing but its end record, which
// minizip does not open.
bool isEmptyArchive(const std::string& path)
{
    constexpr std::size_t kEndRecordSize = 22;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A larger file cannot be only that record plus a comment, whose length fits in 16 bits.
    if (!in || static_cast<std::size_t>(in.tellg()) > kEndRecordSize + 0xFFFF)
        return false;
    in.seekg(0);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < kEndRecordSize || bytes.compare(0, 4, "PK\x05\x06") != 0)
        return false;
    const auto byteAt = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // The total entry count sits at offset 10 and the comment length at offset 20, both
    // little-endian.
    const std::size_t entries = byteAt(10) | byteAt(11) << 8;
    const std::size_t commentSize = byteAt(20) | byteAt(21) << 8;
    // The record must fill the file exactly: a 22-byte file with zero entries and no comment
    // passes, while any byte before the record makes it fail.
    return entries == 0 && bytes.size() == kEndRecordSize + commentSize;
}

// Names without the UTF-8 flag are taken as UTF-8 when they are well formed, as
// archivers on systems with UTF-8 file names write them; else byte by byte.
std::string decodeName(const std::string& raw, unsigned long flag)
{
    const auto wellFormed = unpack::dropIllFormedUtf8(raw);
    // With the flag set, the cleaned text is used even when it differs from the raw bytes.
    if ((flag & kUtf8NameFlag) || wellFormed == raw)
        return wellFormed;
    return unpack::latin1ToUtf8(raw);
}

class ZipHandle {
public:
    explicit ZipHandle(const std::string& path)
    {
        zlib_filefunc64_def callbacks{};
        detail::fillZipFileCallbacks(callbacks);
        // Null when minizip cannot open the file; start then checks for an empty archive.
        handle_ = ::unzOpen2_64(path.c_str(), &callbacks);
    }
    ~ZipHandle()
    {
        if (handle_)
            ::unzClose(handle_);
    }
    ZipHandle(const ZipHandle&) = delete;
    ZipHandle& operator=(const ZipHandle&) = delete;

    unzFile get() const { return handle_; }

private:
    unzFile handle_ = nullptr;
};

// Closes the entry opened in minizip on every way out; the normal way out asks
// for minizip's checksum verdict through close().
class CurrentEntry {
public:
    explicit CurrentEntry(unzFile zip) : zip_(zip) {}
    ~CurrentEntry()
    {
        if (zip_)
            ::unzCloseCurrentFile(zip_);
    }
    CurrentEntry(const CurrentEntry&) = delete;
    CurrentEntry& operator=(const CurrentEntry&) = delete;

    int close()
    {
        const int result = ::unzCloseCurrentFile(zip_);
        // Cleared so the destructor does not close the entry a second time.
        zip_ = nullptr;
        return result;
    }

private:
    unzFile zip_;
};

class Extraction {
public:
    Extraction(UnzipDelegate& delegate, unzFile zip, const std::string& destination, std::uint64_t limit)
        : delegate_(delegate), zip_(zip), folder_(destination), budget_(limit)
    {
    }

    int run()
    {
        unz_global_info64 global{};
        if (int error = ::unzGetGlobalInfo64(zip_, &global))
            return fail(kZipError, messageText("error %1% with zipfile in unzGetGlobalInfo", error));
        const auto count = global.number_entry;
        // i advances inside the body. For 4 entries, progress reads 0, 25, 50, 75 and then 100; an
        // empty archive reports no progress and returns kDone.
        for (ZPOS64_T i = 0; i < count;) {
            if (int result = extractGuarded())
                return result;
            delegate_.unzipProgress(double(i) * 100.0 / double(count));
            // Asked after every entry, the last included, so an interrupt then still returns
            // kInterrupted.
            if (delegate_.unzipCheckInterrupt())
                return kInterrupted;
            // minizip starts at the first entry, so the position moves only between entries, never
            // after the last.
            if (++i < count) {
                if (int error = ::unzGoToNextFile(zip_))
                    return fail(kZipError, messageText("error %1% with zipfile in unzGoToNextFile", error));
            } else {
                delegate_.unzipProgress(100.0);
            }
        }
        return kDone;
    }

private:
    int fail(int result, const std::string& text)
    {
        // Marks the failure as reported, so extractGuarded sends no second message if the
        // delegate's call throws.
        reported_ = true;
        delegate_.unzipErrorMessage(text);
        return result;
    }

    int extractGuarded()
    {
        // Reset per entry, so a message from an earlier entry does not silence this one.
        reported_ = false;
        try {
            return extractEntry();
        } catch (const std::exception& error) {
            // One message per failing call, even when the delegate's own message call throws.
            if (!reported_)
                delegate_.unzipErrorMessage(error.what());
            // Only std::exception is caught; any other exception leaves run and start.
            return kException;
        }
    }

    int extractEntry()
    {
        unz_file_info64 info{};
        std::array<char, kNameBufferSize> buffer{};
        if (int error = ::unzGetCurrentFileInfo64(zip_, &info, buffer.data(), kNameBufferSize, nullptr, 0,
                                                   nullptr, 0))
            return fail(kZipError, messageText("error %1% with zipfile in unzGetCurrentFileInfo", error));
        // A name that did not fit the buffer is refused rather than cut short.
        if (info.size_filename >= kNameBufferSize)
            return fail(kZipError, messageText("entry name of %1% bytes is too long", info.size_filename));
        const std::string raw(buffer.data(), info.size_filename);
        const std::string name = decodeName(raw, info.flag);
        const auto parsed = unpack::parseEntryName(name);
        if (parsed.verdict == unpack::NameVerdict::tooLong)
            return fail(kZipError, messageText("entry name of %1% bytes is too long", name.size()));
        // Any other verdict, or a file entry whose name leaves no parts, is refused.
        if (parsed.verdict != unpack::NameVerdict::ok || (!parsed.folder && parsed.parts.empty()))
            return fail(kZipError, messageText("entry name refused: '%1%'", name));
        // Folders are made before the encryption, method and size checks, which apply to file
        // entries only.
        if (parsed.folder)
            return makeFolder(parsed.parts);
        if (info.flag & kEncryptedFlag)
            return fail(kZipError, messageText("encrypted entry '%1%' is not supported", name));
        // Only stored (0) and deflated entries are read.
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return fail(kZipError, messageText("compression method %1% of '%2%' is not supported",
                                               info.compression_method, name));
        // Checks the size the header declares before anything is opened; take below charges the
        // bytes as they are actually read.
        if (!budget_.fits(info.uncompressed_size))
            return tooLarge();
        return writeFile(parsed.parts, info);
    }

    int tooLarge()
    {
        return fail(kZipError, messageText("archive unpacks to more than %1% bytes", budget_.limit()));
    }

    int refusedLink(const std::vector<std::string>& parts)
    {
        return fail(kCreateError,
                    messageText("refused to write '%1%' through a symbolic link", folder_.pathOf(parts)));
    }

    int makeFolder(const std::vector<std::string>& parts)
    {
        if (auto error = folder_.makeFolder(parts)) {
            if (error == unpack::throughLinkError())
                return refusedLink(parts);
            return fail(kCreateError, messageText("can't create directory '%1%', error: %2%",
                                                  folder_.pathOf(parts), unpack::errorCodeText(error)));
        }
        return kDone;
    }

    int writeFile(const std::vector<std::string>& parts, const unz_file_info64& info)
    {
        // Opened before the folders and file are made; the guard right after closes it on every
        // return from here on.
        if (int error = ::unzOpenCurrentFilePassword(zip_, nullptr))
            return fail(kZipError, messageText("error %1% with zipfile in unzOpenCurrentFilePassword", error));
        CurrentEntry entry(zip_);
        // All parts but the last; never empty, since extractEntry refused a file entry with no
        // parts.
        const std::vector<std::string> parent(parts.begin(), parts.end() - 1);
        if (int result = makeFolder(parent))
            return result;
        unpack::OutputFile file;
        if (auto error = folder_.createFile(parts, file)) {
            if (error == unpack::throughLinkError())
                return refusedLink(parts);
            return fail(kCreateError, messageText("can't create file '%1%'", folder_.pathOf(parts)));
        }
        std::array<char, kChunkSize> chunk;
        for (;;) {
            // The number of bytes read: zero at the end of the entry, negative on error.
            const int count = ::unzReadCurrentFile(zip_, chunk.data(), kChunkSize);
            if (count == 0)
                break;
            if (count < 0)
                return fail(kZipError, messageText("error %1% with zipfile in unzReadCurrentFile", count));
            if (!budget_.take(static_cast<std::uint64_t>(count)))
                return tooLarge();
            if (file.write(chunk.data(), static_cast<std::size_t>(count)) != static_cast<std::size_t>(count))
                return fail(kWriteError, "error in writing extracted file");
        }
        // A checksum mismatch shows only once the whole entry was read.
        if (int error = entry.close())
            return fail(kZipError, messageText("error %1% with zipfile in unzCloseCurrentFile", error));
        // The upper 16 bits of the external attributes can hold a Unix mode. The mask keeps the
        // permission bits, so 0x81ED0000 gives 0755, and 0 falls back to 0664.
        unsigned mode = (info.external_fa >> 16) & 0777;
        if (auto error = file.setMode(mode != 0 ? mode : kDefaultMode))
            delegate_.unzipErrorMessage(messageText("permissions error: %1%", error.message()));
        // A failed close fails the entry like a failed write.
        if (file.close())
            return fail(kWriteError, "error in writing extracted file");
        return kDone;
    }

    UnzipDelegate& delegate_;
    unzFile zip_;
    unpack::DestinationFolder folder_;
    unpack::UnpackBudget budget_;
    // Whether the current entry's failure has already reached the delegate.
    bool reported_ = false;
};

}  // namespace

int Unzip::start(UnzipDelegate& delegate, const std::string& archivePath, const std::string& destinationDir,
                 std::uint64_t maxUnpackedSize)
{
    ZipHandle zip(archivePath);
    // No message reaches the delegate for an unopenable archive; only the returned code tells.
    if (!zip.get())
        return isEmptyArchive(archivePath) ? kDone : kOpenError;
    // The handle outlives the temporary Extraction and is closed when start returns.
    return Extraction(delegate, zip.get(), destinationDir, maxUnpackedSize).run();
}

}  // namespace quillmark::minizipcxx
