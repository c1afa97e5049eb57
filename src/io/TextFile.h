// Text files as lists of lines: decoding (byte-order mark, UTF-8, UTF-16, Windows-1252), the
// three line ends, and the writer that ends every line with CR LF. Inside the program every
// string is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/TextEncoding.h"

namespace kavrel {

struct TextFileContent {
    std::vector<std::string> lines;
    TextEncoding encoding = TextEncoding::Windows1252;
};

// Decodes the bytes of a text file and splits them into lines. CR LF, LF and CR each end a
// line; a line end at the very end of the text adds no empty line. Malformed UTF-16 and, after
// a UTF-8 mark, malformed UTF-8 become U+FFFD.
TextFileContent decodeText(std::string_view bytes);

// Splits UTF-8 text into lines by the rule above.
std::vector<std::string> splitLines(std::string_view text);
// The same lines as views of `text`, for large files read once.
std::vector<std::string_view> lineViews(std::string_view text);

// The text of `bytes` as UTF-8 by the rules of decodeText: a view of `bytes` when they are
// UTF-8 already, otherwise of `storage`, which receives the decoded text.
std::string_view decodeToUtf8(std::string_view bytes, std::string& storage,
                              TextEncoding& encoding);

// The bytes of `lines` in `encoding`, every line followed by CR LF, with the byte-order mark the
// encoding has, such that decodeText gives the lines back. Where the requested encoding would
// not, another is used and `used` (if given) tells which: Windows1252 text with a character the
// code page lacks, or whose code page bytes would be taken for UTF-8 or a mark, is written as
// UTF-8; UTF-8 text that begins with U+FEFF gets a mark.
std::string encodeText(const std::vector<std::string>& lines, TextEncoding encoding,
                       TextEncoding* used = nullptr);

// The largest file the program reads (model, DXF and result files alike): 1 GiB. A million
// frames make a model file of about 100 MB and an ele_N.out of about 150 MB; a file of 1 GiB
// and its lines still fit into the memory of the machines the program runs on.
inline constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{1} << 30;

// Reads a whole file; raises EFileError ("Cannot open file "PATH". REASON") when it cannot be
// read: the system's reason, or a folder, a file that is not a regular one (a FIFO, a device
// such as /dev/zero, a socket: never opened in a way that could wait or read without end), a
// file of more than MAX_FILE_BYTES.
TextFileContent readTextFile(const std::string& path);
// The file's bytes as they are, with the same errors.
std::string readFileBytes(const std::string& path);

// Whether a safe write ends by syncing the file's folder (making the new name durable), or
// leaves that to a later write into the same folder that does (one sync for a batch of files).
enum class FolderSync { Now, Later };

// Writes `lines` to `path` as writeFileSafely does; returns the encoding actually used (see
// encodeText).
TextEncoding writeTextFile(const std::string& path, const std::vector<std::string>& lines,
                           TextEncoding encoding, FolderSync folderSync = FolderSync::Now);

// Replaces the file at `path` with `bytes` without ever leaving less than a whole file there:
// the bytes go to a new file of a unique hidden name in the same folder, which is flushed to the
// disk and then renamed over `path` (a link is followed: its target is replaced); the folder is
// synced last unless `folderSync` says Later. A new file gets the permissions the process gives
// new files, a replaced one keeps its own. On any failure the temporary file is removed, the old file is untouched and
// EFileError names the file and the system's reason: "Cannot create file "PATH". Permission
// denied", "Cannot write file "PATH". No space left on device".
void writeFileSafely(const std::string& path, std::string_view bytes, FolderSync folderSync = FolderSync::Now);

// The temporary file of a safe write of NAME is ".NAME.PID-N.tmp" in the folder of NAME (PID
// the writing process, N a serial number). Gives NAME and PID for such a file name, false for
// any other name.
bool parseTemporaryName(std::string_view file, std::string& target, long long& pid);

// Removes from `folder` the temporaries that safe writes of files whose names `isOurs` accepts
// left behind when their process was killed. A temporary is left alone while the process that
// writes it may still be at work: its process id is that of a running process, this one
// included. After a day untouched it is removed whatever its process id says (that process
// has gone, and its id was given to another one). Other files are never touched; a file that
// cannot be removed is skipped. Returns the number removed.
std::size_t removeLeftTemporaries(const std::string& folder, bool (*isOurs)(std::string_view name));

// The steps of a safe write, for tests that make one fail or stop the process inside one.
enum class SafeWriteStep { Create, Write, Sync, Rename };
// Called before each step of the write of `path` (before each block of a long write, with the
// bytes written so far); a non-zero return is taken as the system's error number for that step.
// Tests only; nullptr (the default) for none.
using SafeWriteHook = int (*)(SafeWriteStep step, const std::string& path, std::size_t written);
void setSafeWriteHook(SafeWriteHook hook);

}  // namespace kavrel
