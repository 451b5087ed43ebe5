/*
 * Unpacks a 7z archive with libarchive in two passes over one open descriptor. Decoder::start sets
 * a UTF-8 character type for the thread and runs an Extraction. Its run first surveys the entry
 * table to count the entries and check their declared sizes against the limit. It then reads the
 * archive again from its start, creating each folder, file or link through the destination folder
 * and charging the bytes actually written to a second budget. Each failure inside the extraction
 * goes through fail, which sends one message and marks it sent, so the handlers in start do not
 * send another.
 */
#include "lzmacxx/decoder.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>

#include "lzmacxx/decode_delegate.h"
#include "unpack/destination_folder.h"
#include "unpack/entry_name.h"
#include "unpack/error_text.h"
#include "unpack/message_text.h"
#include "unpack/unpack_budget.h"

namespace quillmark::lzmacxx {

namespace {

enum Result { kDone = 0, kInterrupted = 1, kReadError = 2, kWriteError = 3, kNoMemory = 4, kFileSystemError = 5 };
// The decoder's code for a checksum that does not match.
constexpr int kCrcError = 3;

using unpack::messageText;

// libarchive converts the archive's UTF-16 names through the thread's character
// type, which must be UTF-8 for names outside ASCII to come through.
class Utf8CharacterType {
public:
    // newlocale returns null when "C.UTF-8" is not available; the thread then keeps its current
    // locale, and names outside ASCII may not come through.
    Utf8CharacterType() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}))
    {
        if (locale_)
            previous_ = ::uselocale(locale_);
    }
    // The previous locale is put back before the new one is freed, so the thread never runs with a
    // freed locale.
    ~Utf8CharacterType()
    {
        if (locale_) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }
    Utf8CharacterType(const Utf8CharacterType&) = delete;
    Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

private:
    locale_t locale_;
    locale_t previous_{};
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A 7z reader over the archive file from its start; the file stays open.
class ArchiveReader {
public:
    explicit ArchiveReader(int fd) : archive_(::archive_read_new())
    {
        if (!archive_)
            throw std::bad_alloc();
        ::archive_read_support_format_7zip(archive_);
        // Each reader seeks the shared descriptor back to 0, because the survey's reader has moved
        // its offset. When the seek fails, opened_ stays false and the caller reports an open
        // failure.
        if (::lseek(fd, 0, SEEK_SET) == 0)
            opened_ = ::archive_read_open_fd(archive_, fd, 64 * 1024) == ARCHIVE_OK;
    }
    ~ArchiveReader() { ::archive_read_free(archive_); }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool opened() const { return opened_; }
    archive* get() const { return archive_; }
    // archive_errno can be 0 after a failure; ARCHIVE_FATAL is used in that case, so a message
    // never reads "Error 0".
    int errorNumber() const
    {
        const int number = ::archive_errno(archive_);
        return number != 0 ? number : ARCHIVE_FATAL;
    }
    // ARCHIVE_OK with the next entry, ARCHIVE_EOF after the last, else a failure.
    int next(archive_entry*& entry)
    {
        const int result = ::archive_read_next_header(archive_, &entry);
        // A header read that ends in a warning is treated as a good entry.
        return result == ARCHIVE_WARN ? ARCHIVE_OK : result;
    }

private:
    archive* archive_;
    bool opened_ = false;
};

// Falls back to the stored name when there is no UTF-8 form. That name may also be null, and
// extractEntry turns null into an empty name.
const char* nameOf(archive_entry* entry)
{
    const char* name = ::archive_entry_pathname_utf8(entry);
    return name ? name : ::archive_entry_pathname(entry);
}

class Extraction {
public:
    Extraction(DecodeDelegate& delegate, bool& reported, const std::string& destination, std::uint64_t limit)
        : delegate_(delegate), reported_(reported), folder_(destination), budget_(limit)
    {
    }

    int run(const std::string& archivePath)
    {
        FileDescriptor file(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0)
            return fail(kReadError, messageText("Error %1% with 7z file in InFile_Open", errno));
        std::uint64_t count = 0;
        if (int result = survey(file.get(), count))
            return result;
        // An archive with no entries returns 0 without a second pass, so the delegate gets no
        // progress call at all.
        if (count == 0)
            return kDone;
        return extract(file.get(), count);
    }

private:
    // reported_ is set before the delegate is called, so even if decodeErrorMessage throws, the
    // handlers in start send no second message.
    int fail(int result, const std::string& text)
    {
        reported_ = true;
        delegate_.decodeErrorMessage(text);
        return result;
    }

    int openFailure(const ArchiveReader& reader)
    {
        return fail(kReadError,
                    messageText("Error %1% while openning archive and reading headers in SzArEx_Open",
                                reader.errorNumber()));
    }

    int tooLarge()
    {
        return fail(kReadError, messageText("Archive unpacks to more than %1% bytes", budget_.limit()));
    }

    // Reads the entry table only: the entry count for the progress, and the
    // declared sizes, so that an archive too large is refused before any write.
    int survey(int fd, std::uint64_t& count)
    {
        ArchiveReader reader(fd);
        if (!reader.opened())
            return openFailure(reader);
        // The survey uses a budget of its own, because declared sizes are only a preview and must
        // not use up budget_, which counts the bytes really written. Entries with no declared size
        // are checked only during extraction.
        unpack::UnpackBudget declared(budget_.limit());
        archive_entry* entry = nullptr;
        int result;
        while ((result = reader.next(entry)) == ARCHIVE_OK) {
            ++count;
            if (::archive_entry_size_is_set(entry) &&
                !declared.take(static_cast<std::uint64_t>(::archive_entry_size(entry))))
                return tooLarge();
        }
        return result == ARCHIVE_EOF ? kDone : openFailure(reader);
    }

    int extract(int fd, std::uint64_t count)
    {
        ArchiveReader reader(fd);
        if (!reader.opened())
            return openFailure(reader);
        archive_entry* entry = nullptr;
        for (std::uint64_t i = 0;; ++i) {
            const int next = reader.next(entry);
            if (next == ARCHIVE_EOF)
                return kDone;
            if (next != ARCHIVE_OK)
                return extractFailure(reader);
            if (int result = extractEntry(reader, entry))
                return result;
            // Progress is capped at 100 in case this pass sees more entries than the survey
            // counted. With count 4, the first entry reports 25, the fourth reports 100, and a
            // sixth reports 100 again.
            const double done = i + 1 < count ? double(i + 1) : double(count);
            delegate_.decodeProgress(done * 100.0 / double(count));
            // Interruption is checked only after a complete entry; the entries already written
            // stay in the destination.
            if (delegate_.decodeCheckInterrupt())
                return kInterrupted;
        }
    }

    int extractFailure(const ArchiveReader& reader)
    {
        return fail(kReadError, messageText("Error %1% while extracting in SzArEx_Extract", reader.errorNumber()));
    }

    int extractEntry(ArchiveReader& reader, archive_entry* entry)
    {
        const char* rawName = nameOf(entry);
        const std::string name = rawName ? rawName : "";
        const auto parsed = unpack::parseEntryName(name);
        switch (parsed.verdict) {
        case unpack::NameVerdict::ok:
            break;
        case unpack::NameVerdict::tooLong:
            return fail(kReadError, messageText("Entry name of %1% bytes is too long", name.size()));
        default:
            return fail(kReadError, messageText("Entry name refused: '%1%'", name));
        }
        switch (::archive_entry_filetype(entry)) {
        case AE_IFDIR:
            return makeFolder(parsed.parts);
        case AE_IFLNK:
            return makeLink(reader, entry, parsed.parts);
        default:
            return parsed.folder ? makeFolder(parsed.parts) : writeFile(reader, entry, parsed.parts);
        }
    }

    // A write refused because it would pass through a link is a failure around links.
    int fileSystemFailure(int result, const std::error_code& error, const std::vector<std::string>& parts)
    {
        // A refused write through a link gives 5 whatever result was passed. Any other error keeps
        // the passed result, 3 for folders and files, with the system's own message.
        if (error == unpack::throughLinkError())
            return fail(kFileSystemError,
                        messageText("Refused to write '%1%' through a symbolic link", folder_.pathOf(parts)));
        return fail(result, error.message());
    }

    int makeFolder(const std::vector<std::string>& parts)
    {
        if (auto error = folder_.makeFolder(parts))
            return fileSystemFailure(kWriteError, error, parts);
        return kDone;
    }

    int writeFile(ArchiveReader& reader, archive_entry* entry, const std::vector<std::string>& parts)
    {
        unpack::OutputFile file;
        if (auto error = folder_.createFile(parts, file))
            return fileSystemFailure(kWriteError, error, parts);
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int result;
        // budget_ is charged block by block across all entries, so the limit stops a file partway
        // through even when the survey saw no size for it.
        while ((result = ::archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (!budget_.take(size))
                return tooLarge();
            if (file.write(block, size) != size)
                return fail(kWriteError, messageText("Write file error, line %1%", 195));
        }
        // The reader warns, and still hands over the bytes, when an entry's
        // checksum does not match: the entry is damaged.
        if (result == ARCHIVE_WARN)
            return fail(kReadError, messageText("Error %1% while extracting in SzArEx_Extract", kCrcError));
        if (result != ARCHIVE_EOF)
            return extractFailure(reader);
        // Permissions from the archive are applied only after all data is written and before the
        // file is closed; a failing close counts as a write error.
        file.setMode(::archive_entry_perm(entry));
        if (file.close())
            return fail(kWriteError, messageText("Write file error, line %1%", 195));
        return kDone;
    }

    int makeLink(ArchiveReader& reader, archive_entry* entry, const std::vector<std::string>& parts)
    {
        const char* stored = ::archive_entry_symlink_utf8(entry);
        if (!stored)
            stored = ::archive_entry_symlink(entry);
        std::string target = stored ? stored : "";
        if (!stored) {
            // The target text is the entry's data when the table does not carry it.
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            int result;
            while ((result = ::archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
                // A target read from the entry's data is capped at four times the entry-name
                // limit; reaching the cap refuses the link with result 5 before the block is
                // appended.
                if (target.size() + size >= unpack::kMaxEntryNameBytes * 4)
                    return fail(kFileSystemError, "Symbolic link target is too long");
                target.append(static_cast<const char*>(block), size);
            }
            if (result != ARCHIVE_EOF)
                return extractFailure(reader);
        }
        // The target is checked before the link is made, so no link leading outside the
        // destination is created; a refusal gives 5.
        if (!unpack::linkTargetStaysInside(parts, target))
            return fail(kFileSystemError,
                        messageText("Symbolic link '%1%' refused: its target { %2% } leaves the destination",
                                    folder_.pathOf(parts), target));
        if (auto error = folder_.makeLink(parts, target))
            return fail(kFileSystemError,
                        messageText("Can't create symlink to { %1% }, ec = %2%", target, unpack::errorCodeText(error)));
        return kDone;
    }

    DecodeDelegate& delegate_;
    bool& reported_;
    unpack::DestinationFolder folder_;
    unpack::UnpackBudget budget_;
};

}  // namespace

int Decoder::start(DecodeDelegate& delegate, const std::string& archivePath, const std::string& destinationDir,
                   std::uint64_t maxUnpackedSize)
{
    // Its destructor restores the thread's locale when start returns or when an exception leaves
    // it.
    Utf8CharacterType utf8;
    // One message per failing call, even when the delegate's own message call throws.
    bool reported = false;
    try {
        return Extraction(delegate, reported, destinationDir, maxUnpackedSize).run(archivePath);
    } catch (const std::bad_alloc&) {
        if (!reported)
            delegate.decodeErrorMessage(messageText("Error alloc memory in SzAlloc, line %1%", 146));
        return kNoMemory;
    } catch (const std::exception& error) {
        if (!reported)
            delegate.decodeErrorMessage(error.what());
        return kFileSystemError;
    }
}

}  // namespace quillmark::lzmacxx
