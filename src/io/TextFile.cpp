// Text file decoding, line splitting and writing; see TextFile.h.
#include "io/TextFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Errors.h"

namespace kavrel {

namespace {

// Written in place of input that cannot be decoded. In UTF-8 it takes three bytes (EF BF BD), so
// repaired text can be longer than its source.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same number, as the system's own conversion does, so that they survive a
// read and a write.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Expects a code point up to U+10FFFF that is no surrogate and does not check it; fromUtf16
// replaces lone surrogates before calling. The value picks the length: U+20AC is below 0x10000, so
// it becomes three bytes, 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& c) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the lead < 0x80 test as
    // ASCII, hence the cast.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t len;
    // The smallest value that needs a sequence of this length. C0 80 decodes to 0, below the 0x80
    // of a two-byte form, and is refused at the end as overlong.
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        len = 2;
        c = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3;
        c = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text. The caller guarantees i < s.size(), so the
    // subtraction cannot wrap.
    if (s.size() - i < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // ED A0 80 has the right bit pattern but gives 0xD800, a surrogate, so it counts as malformed.
    // By now `c` has been written even though 0 is returned; callers must look at the length
    // first.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

bool isValidUtf8(std::string_view s) {
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        // ASCII needs no decoding, which spares most ordinary text the call. Empty text passes as
        // valid.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8Sequence(s, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string repairUtf8(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Sequence(s, i, c);
        if (n == 0) {
            appendUtf8(out, kReplacement);
            // Skips a single byte, not the length the lead byte promised, so that a good character
            // after a broken sequence is kept: E2 82 41 becomes two U+FFFD and then "A".
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string fromCp1252(std::string_view s) {
    std::string out;
    // Only an estimate: a byte from 0x80 up grows to two or three UTF-8 bytes, and the string
    // reallocates if there are many of them.
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out.push_back(ch);
        else if (b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);  // Latin-1 range
    }
    return out;
}

std::string fromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() / 2);
    // Takes a byte offset, not a unit index, and reads the byte at k + 1 as well, so callers keep
    // k + 1 inside `s`.
    const auto unit = [&](std::size_t k) -> char32_t {
        const auto lo = static_cast<unsigned char>(s[bigEndian ? k + 1 : k]);
        const auto hi = static_cast<unsigned char>(s[bigEndian ? k : k + 1]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    const std::size_t units = s.size() / 2;
    for (std::size_t u = 0; u < units; ++u) {
        const char32_t c = unit(2 * u);
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and the extra ++u steps over the second unit. If the
        // next unit is no low surrogate, only this one is replaced and the next is decoded on its
        // own.
        if (c >= 0xD800 && c <= 0xDBFF && u + 1 < units) {
            const char32_t d = unit(2 * u + 2);
            if (d >= 0xDC00 && d <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
                ++u;
                continue;
            }
        }
        appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    }
    if (s.size() % 2 != 0) appendUtf8(out, kReplacement);  // a lone last byte
    return out;
}

// Returns false at the first character the code page lacks; `out` then holds only the part before
// it and must be discarded. `out` is cleared first, so encodeText can reuse one buffer for all its
// lines.
bool toCp1252(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    char32_t c;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = utf8Sequence(utf8, i, c);
        // Malformed UTF-8 counts as text that does not fit, which sends encodeText to its UTF-8
        // branch, where repairUtf8 puts in the replacement characters.
        if (n == 0) return false;
        i += n;
        // U+0080 to U+009F are left out here because the code page uses most of those bytes for
        // other characters. They go through the table: U+0081 is found at index 1 and becomes byte
        // 0x81, while U+0080 has no entry and makes the conversion fail.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] == c) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// Adds to `out` without clearing it, since encodeText calls it for the mark's text, line by line.
// Malformed bytes become U+FFFD one at a time.
void appendUtf16(std::string& out, std::string_view utf8, bool bigEndian) {
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>((u >> 8) & 0xFF);
        const char lo = static_cast<char>(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    char32_t c;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8Sequence(utf8, i, c);
        if (n == 0) {
            c = kReplacement;
            // utf8Sequence gave length 0; without a step of one byte the loop would never end.
            n = 1;
        }
        i += n;
        if (c >= 0x10000) {
            // The reverse of the pairing in fromUtf16: U+1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
}

// Needed for code page text: a first line beginning with the characters U+00FF U+00FE is encoded
// as FF FE, which decodeToUtf8 would take for a UTF-16 mark.
bool startsWithMark(std::string_view bytes) {
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 ||
           bytes.rfind("\xFE\xFF", 0) == 0;
}

std::string systemReason(int err) { return std::strerror(err); }

}  // namespace

// The views point into `text`, which must outlive them. "a\r\n\nb" gives "a", "" and "b"; empty
// text gives no lines.
std::vector<std::string_view> lineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    // Starts at 1 for a last line without a line end. CR LF is counted twice, so the figure is an
    // upper bound that keeps the vector from reallocating.
    std::size_t ends = 1;
    for (char c : text) ends += (c == '\n' || c == '\r');
    lines.reserve(ends);
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is stepped over as one line end; taken singly, the LF would add an empty line
            // after each CR LF.
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitLines(std::string_view text) {
    const std::vector<std::string_view> views = lineViews(text);
    return {views.begin(), views.end()};
}

// The result may point into `bytes` or into `storage`, so the caller keeps both alive and
// unchanged while using it. Marks are tested first, because they decide the encoding whatever
// follows them.
std::string_view decodeToUtf8(std::string_view bytes, std::string& storage,
                              TextEncoding& encoding) {
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        if (isValidUtf8(bytes.substr(3))) return bytes.substr(3);
        return storage = repairUtf8(bytes.substr(3));
    }
    if (starts("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        return storage = fromUtf16(bytes.substr(2), false);
    }
    if (starts("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        return storage = fromUtf16(bytes.substr(2), true);
    }
    // Plain ASCII, and an empty file, are valid UTF-8 and so are reported as Utf8, even if they
    // were written as Windows1252.
    if (isValidUtf8(bytes)) {
        encoding = TextEncoding::Utf8;
        return bytes;
    }
    // The last resort, which cannot fail: fromCp1252 has a character for each of the 256 byte
    // values.
    encoding = TextEncoding::Windows1252;
    return storage = fromCp1252(bytes);
}

TextFileContent decodeText(std::string_view bytes) {
    TextFileContent out;
    std::string storage;
    // splitLines copies the text into strings of its own, so the result does not depend on
    // `storage` or `bytes` after the return.
    out.lines = splitLines(decodeToUtf8(bytes, storage, out.encoding));
    return out;
}

std::string encodeText(const std::vector<std::string>& lines, TextEncoding encoding,
                       TextEncoding* used) {
    std::size_t total = 0;
    // Two more bytes per line for CR LF.
    for (const std::string& l : lines) total += l.size() + 2;

    if (encoding == TextEncoding::Windows1252) {
        std::string out;
        out.reserve(total);
        std::string line;
        bool fits = true, ascii = true;
        for (const std::string& l : lines) {
            // A line of plain ASCII is its own bytes (result files are millions of numbers).
            if (std::all_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                out += l;
                out += "\r\n";
                continue;
            }
            // From here on the finished bytes must pass the check after the loop; text of ASCII
            // alone skips it, since it reads the same in either encoding.
            ascii = false;
            if (!toCp1252(l, line)) {
                fits = false;
                break;
            }
            out += line;
            out += "\r\n";
        }
        // Code page bytes read back as the same text unless they look like a mark or like
        // UTF-8 ("\xC3\xA9" would come back as one character, not two).
        if (fits && (ascii || (!isValidUtf8(out) && !startsWithMark(out)))) {
            if (used) *used = TextEncoding::Windows1252;
            return out;
        }
        // The partly built code page text is dropped and all lines are encoded afresh below, where
        // the U+FEFF test applies to this fallback too.
        encoding = TextEncoding::Utf8;  // which the reader recognises
    }
    // Without a mark, text that begins with U+FEFF would lose it to the reader.
    if (encoding == TextEncoding::Utf8 && !lines.empty() &&
        lines.front().rfind("\xEF\xBB\xBF", 0) == 0)
        encoding = TextEncoding::Utf8Bom;

    std::string out;
    switch (encoding) {
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE: {
            const bool be = encoding == TextEncoding::Utf16BE;
            // An upper bound: no UTF-8 sequence, nor a replaced bad byte, yields more than two
            // UTF-16 bytes for each byte it had. The last two bytes are for the mark.
            out.reserve(2 * total + 2);
            out += be ? "\xFE\xFF" : "\xFF\xFE";
            for (const std::string& l : lines) {
                appendUtf16(out, l, be);
                appendUtf16(out, "\r\n", be);
            }
            break;
        }
        default:
            out.reserve(total + 3);
            if (encoding == TextEncoding::Utf8Bom) out += "\xEF\xBB\xBF";
            for (const std::string& l : lines) {
                out += repairUtf8(l);
                out += "\r\n";
            }
            break;
    }
    if (used) *used = encoding;
    return out;
}

std::string readFileBytes(const std::string& path) {
    // Builds the exception without throwing it, so that each failure shows up as a throw where it
    // happens.
    const auto refuse = [&](const std::string& why) -> EFileError {
        return EFileError("Cannot open file \"" + path + "\". " + why);
    };
    // Not blocking: opening a FIFO to read would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw refuse(systemReason(errno));
    // Closes the descriptor on every way out, including the throws below and a failed allocation.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the descriptor, not the path, so the answers concern the very file that is read
    // even if the name is given to another one meanwhile.
    if (::fstat(fd, &st) != 0) throw refuse(systemReason(errno));
    if (S_ISDIR(st.st_mode)) throw refuse("It is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        throw refuse("It is not a regular file (a pipe, a device or a socket), which the program does not read");
    const auto tooLarge = [&](std::uint64_t size) {
        return refuse("The file has " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(MAX_FILE_BYTES) + " bytes (1 GiB) the program reads from one file");
    };
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Checked before the reserve, so an oversized file is refused without claiming memory for it.
    if (size > MAX_FILE_BYTES) throw tooLarge(size);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buf[1 << 16];
    // Reads until read() returns 0 rather than up to the reported size, which is only a hint: the
    // file may have grown or shrunk since fstat.
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw refuse(systemReason(errno));
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(got) > MAX_FILE_BYTES)
            throw tooLarge(bytes.size() + static_cast<std::size_t>(got));
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    return bytes;
}

TextFileContent readTextFile(const std::string& path) { return decodeText(readFileBytes(path)); }

namespace {

SafeWriteHook safeWriteHook = nullptr;

int hookError(SafeWriteStep step, const std::string& path, std::size_t written) {
    return safeWriteHook ? safeWriteHook(step, path, written) : 0;
}

// Each block of a long write is its own write call, so a full disk is met part way.
constexpr std::size_t kWriteBlock = std::size_t{1} << 16;

// A name in `folder` that no file has yet: ".NAME.PID-N.tmp", opened exclusively.
int createTemporary(const std::string& path, const std::filesystem::path& target, std::string& tempPath) {
    // Shared by all threads, so two writes of one file at the same time get different temporaries.
    // Every attempt uses up a number.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder = target.parent_path();
    // Within the longest name a folder entry may have.
    const std::string name = target.filename().string().substr(0, 200);
    for (int attempt = 0;; ++attempt) {
        const std::string candidate =
            (folder / ("." + name + "." + std::to_string(::getpid()) + "-" +
                       std::to_string(serial.fetch_add(1)) + ".tmp"))
                .string();
        if (const int injected = hookError(SafeWriteStep::Create, path, 0)) {
            errno = injected;
            return -1;
        }
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken leads to another try with the next serial. Any other error
        // ends the search at once, as does the 101st attempt.
        if (fd >= 0 || errno != EEXIST || attempt >= 100) {
            tempPath = candidate;
            return fd;
        }
    }
}

void syncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;   // the file is in place; only its durability is in question
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setSafeWriteHook(SafeWriteHook hook) { safeWriteHook = hook; }

void writeFileSafely(const std::string& path, std::string_view bytes, FolderSync folderSync) {
    // A link stays a link: its target is the file replaced.
    std::filesystem::path target(path);
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
        if (!ec) target = resolved;
    }
    // A path that is empty or ends in a slash, such as "models/", names no file to replace; it is
    // refused before anything is created.
    if (target.filename().empty()) {
        throw EFileError("Cannot create file \"" + path + "\". " + systemReason(EISDIR));
    }

    std::string temp;
    const int fd = createTemporary(path, target, temp);
    if (fd < 0) throw EFileError("Cannot create file \"" + path + "\". " + systemReason(errno));
    // Takes the error number by value because close and unlink may change errno. It always throws,
    // and the code after each call relies on that. `open` must be false once close has been
    // called, as the descriptor number may already belong to another file.
    const auto fail = [&](int err, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        throw EFileError("Cannot write file \"" + path + "\". " + systemReason(err));
    };

    // A file replaced keeps its permissions.
    struct stat old {};
    // Done before the rename, so the file never appears under its final name with other
    // permissions. The mask drops the file type bits from st_mode.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    std::size_t written = 0;
    // A short write just moves `written` on by what was taken. 150000 bytes go out as blocks of
    // 65536, 65536 and 18928; empty content skips the loop and still produces an empty file.
    while (written < bytes.size()) {
        if (const int injected = hookError(SafeWriteStep::Write, path, written)) fail(injected, true);
        const std::size_t block = std::min(kWriteBlock, bytes.size() - written);
        const ssize_t n = ::write(fd, bytes.data() + written, block);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, true);
        }
        // No progress and no error number; treated as an I/O error, since going on could loop for
        // ever.
        if (n == 0) fail(EIO, true);
        written += static_cast<std::size_t>(n);
    }
    if (const int injected = hookError(SafeWriteStep::Sync, path, written)) fail(injected, true);
    // Must come before the rename: otherwise a power loss could leave the new name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0) fail(errno, true);
    if (::close(fd) != 0) fail(errno, false);
    if (const int injected = hookError(SafeWriteStep::Rename, path, written)) fail(injected, false);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, false);
    // Comes after the rename because it is the changed folder entry that is made durable. By then
    // the file has been replaced, so a failure here is not reported.
    if (folderSync == FolderSync::Now) syncFolder(target.parent_path());
}

bool parseTemporaryName(std::string_view file, std::string& target, long long& pid) {
    constexpr std::string_view suffix = ".tmp";
    // The length test also keeps the subtraction below from wrapping: ".tmp" has four characters,
    // fewer than the five required.
    if (file.size() < 1 + suffix.size() || file.front() != '.' || !file.ends_with(suffix)) return false;
    const std::string_view inner = file.substr(1, file.size() - 1 - suffix.size());   // NAME.PID-N
    // The last dot, because NAME may have dots itself: ".a.s2k.123-4.tmp" splits into NAME "a.s2k"
    // and "123-4".
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view tail = inner.substr(dot + 1);   // PID-N
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view d) {
        // Eighteen digits fit into a long long, so std::stoll below cannot overflow and throw.
        return !d.empty() && d.size() <= 18 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) return false;
    // The results are written only after every check has passed; on false they keep their old
    // values.
    target = std::string(inner.substr(0, dot));
    pid = std::stoll(std::string(tail.substr(0, dash)));
    return true;
}

std::size_t removeLeftTemporaries(const std::string& folder, bool (*isOurs)(std::string_view name)) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    const auto now = fs::file_time_type::clock::now();
    std::size_t removed = 0;
    for (const fs::directory_entry& entry : it) {
        std::string target;
        long long pid = 0;
        // `isOurs` is given the name of the file being written, not that of the temporary, and is
        // asked only when the name has the right form.
        if (!parseTemporaryName(entry.path().filename().string(), target, pid) || !isOurs(target)) continue;
        std::error_code fileError;
        // is_regular_file follows links, so a link to a regular file needs the second test to be
        // left alone.
        if (!entry.is_regular_file(fileError) || entry.is_symlink(fileError)) continue;
        const auto written = entry.last_write_time(fileError);
        if (fileError) continue;
        const bool aDayOld = now - written > std::chrono::hours(24);
        // kill(pid, 0) fails with ESRCH only when no process has that id.
        const bool running = pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                             (static_cast<pid_t>(pid) == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
        // A process of another user makes kill fail with EPERM and so counts as running. An id of
        // 0, or one too large for pid_t, counts as not running, and such a file is removed
        // whatever its age.
        if (running && !aDayOld) continue;
        if (fs::remove(entry.path(), fileError)) ++removed;
    }
    return removed;
}

TextEncoding writeTextFile(const std::string& path, const std::vector<std::string>& lines,
                           TextEncoding encoding, FolderSync folderSync) {
    TextEncoding used = encoding;
    // The whole text is encoded in memory before the write begins, so a failure while encoding
    // leaves the disk untouched.
    writeFileSafely(path, encodeText(lines, encoding, &used), folderSync);
    return used;
}

}  // namespace kavrel
