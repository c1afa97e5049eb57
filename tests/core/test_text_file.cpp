// Text files: byte-order marks, UTF-8 / Windows-1252 detection, the three line ends, and the
// writer's CR LF and encodings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "BatchRunner.h"
#include "RecordingUi.h"
#include "io/DxfImport.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "workspace/WorkspaceFiles.h"
#include "base/Errors.h"

using namespace kavrel;
using namespace std::string_literals;

TEST(TextFile, DecodesMarksEncodingsAndLineEnds) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", TextEncoding::Utf8, {}},
        {"JOINT\r\n  1  X=0\r\n", TextEncoding::Utf8, {"JOINT", "  1  X=0"}},
        {"a\nb", TextEncoding::Utf8, {"a", "b"}},
        {"a\rb\r", TextEncoding::Utf8, {"a", "b"}},
        {"a\r\r\nb\n\nc\n\r", TextEncoding::Utf8, {"a", "", "b", "", "c", ""}},
        {"\n", TextEncoding::Utf8, {""}},
        {"caf\xC3\xA9", TextEncoding::Utf8, {"caf\xC3\xA9"}},
        // Not valid UTF-8, so the code page: E9 is e-acute, 80 the euro sign, 81 undefined.
        {"caf\xE9\r\n\x80\x81", TextEncoding::Windows1252,
         {"caf\xC3\xA9", "\xE2\x82\xAC\xC2\x81"}},
        // An overlong form is not UTF-8 either.
        {"\xC0\xAF", TextEncoding::Windows1252, {"\xC3\x80\xC2\xAF"}},
        {"\xEF\xBB\xBFJOINT\r\n", TextEncoding::Utf8Bom, {"JOINT"}},
        {"\xEF\xBB\xBF" "a\xFF" "b", TextEncoding::Utf8Bom, {"a\xEF\xBF\xBD" "b"}},
        {"\xFF\xFEJ\0\r\0\n\0\xE9\0"s, TextEncoding::Utf16LE, {"J", "\xC3\xA9"}},
        {"\xFE\xFF\0J\0\r\0K"s, TextEncoding::Utf16BE, {"J", "K"}},
        // A surrogate pair, then a lone surrogate and a lone last byte.
        {"\xFF\xFE\x3D\xD8\x00\xDE\x3D\xD8x\0!"s, TextEncoding::Utf16LE,
         {"\xF0\x9F\x98\x80\xEF\xBF\xBDx\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        const TextFileContent t = decodeText(c.bytes);
        EXPECT_EQ(t.encoding, c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(t.lines, c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(TextFile, WritesCrLfAfterEveryLineAndReadsBackInEachEncoding) {
    const std::vector<std::string> lines = {"  NAME=B\xC3\x89TON", "", "\xE2\x82\xAC 5"};
    struct Case {
        TextEncoding encoding;
        std::string prefix;   // mark and first bytes
    };
    const Case cases[] = {
        {TextEncoding::Windows1252, "  NAME=B\xC9TON\r\n\r\n\x80 5\r\n"},
        {TextEncoding::Utf8, "  NAME=B\xC3\x89TON\r\n\r\n\xE2\x82\xAC 5\r\n"},
        {TextEncoding::Utf8Bom, "\xEF\xBB\xBF  NAME="},
        {TextEncoding::Utf16LE, "\xFF\xFE \0 \0N\0"s},
        {TextEncoding::Utf16BE, "\xFE\xFF\0 \0 \0N"s},
    };
    for (const Case& c : cases) {
        TextEncoding used{};
        const std::string bytes = encodeText(lines, c.encoding, &used);
        EXPECT_EQ(used, c.encoding);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
        const TextFileContent back = decodeText(bytes);
        EXPECT_EQ(back.encoding, c.encoding);
        EXPECT_EQ(back.lines, lines);
    }
    EXPECT_EQ(encodeText({"a", "b"}, TextEncoding::Utf16LE), "\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0"s);
    EXPECT_EQ(encodeText({}, TextEncoding::Utf8), "");
}

TEST(TextFile, AnotherEncodingWhereTheRequestedOneWouldNotReadBack) {
    struct Case {
        std::vector<std::string> lines;
        TextEncoding requested, used;
    };
    const Case cases[] = {
        // A character the code page lacks.
        {{"\xCE\xA9 omega", "caf\xC3\xA9"}, TextEncoding::Windows1252, TextEncoding::Utf8},
        // Code page bytes C3 A9 ("\xC3\xA9" as two characters) would read as UTF-8.
        {{"\xC3\x83\xC2\xA9"}, TextEncoding::Windows1252, TextEncoding::Utf8},
        // Code page bytes FF FE at the start would read as a mark.
        {{"\xC3\xBF\xC3\xBE", "x"}, TextEncoding::Windows1252, TextEncoding::Utf8},
        {{"caf\xC3\xA9"}, TextEncoding::Windows1252, TextEncoding::Windows1252},
        {{"plain"}, TextEncoding::Windows1252, TextEncoding::Windows1252},
        // A leading U+FEFF needs the mark in front of it.
        {{"\xEF\xBB\xBFx"}, TextEncoding::Utf8, TextEncoding::Utf8Bom},
        {{"\xEF\xBB\xBFx"}, TextEncoding::Windows1252, TextEncoding::Utf8Bom},
    };
    for (const Case& c : cases) {
        TextEncoding used{};
        const std::string bytes = encodeText(c.lines, c.requested, &used);
        EXPECT_EQ(used, c.used) << testing::PrintToString(c.lines);
        const TextFileContent back = decodeText(bytes);
        EXPECT_EQ(back.lines, c.lines);
        EXPECT_EQ(back.encoding, c.used == TextEncoding::Windows1252 && c.lines[0] == "plain"
                                     ? TextEncoding::Utf8
                                     : c.used);
    }
}

TEST(TextFile, FileErrorsNameTheFile) {
    const std::string dir = testing::TempDir() + "kavrel_textfile_errors";
    std::filesystem::remove_all(dir);
    try {
        readTextFile(dir + "/missing.s2k");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir + "/missing.s2k\".", 0),
                  0u)
            << e.what();
    }
    try {
        writeTextFile(dir + "/no/such/folder.s2k", {"x"}, TextEncoding::Utf8);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos) << e.what();
    }
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/out.txt";
    EXPECT_EQ(writeTextFile(path, {"one", "two"}, TextEncoding::Utf8Bom), TextEncoding::Utf8Bom);
    EXPECT_EQ(readWhole(path), "\xEF\xBB\xBFone\r\ntwo\r\n");
    const TextFileContent back = readTextFile(path);
    EXPECT_EQ(back.lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(back.encoding, TextEncoding::Utf8Bom);
}

// What is not a regular file is refused at once, named with its reason, by every reader of
// files (a FIFO once blocked the program for ever, /dev/zero was read until memory ran out), and
// so is a file beyond the size limit (a sparse file: no disk is used). The model on screen
// stays as it was.
TEST(TextFile, RefusesWhatIsNotARegularFileAndFilesBeyondTheLimit) {
    const std::string dir = testing::TempDir() + "kavrel_textfile_special";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/pipe.s2k";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir + "/folder.s2k";
    std::filesystem::create_directories(folder);
    const std::string large = dir + "/large.s2k";
    std::ofstream(large) << "JOINT\r\n";
    std::filesystem::resize_file(large, MAX_FILE_BYTES + 1);
    const std::string limit = dir + "/limit.s2k";   // exactly at the limit: read
    std::ofstream(limit) << "x";
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {fifo, "It is not a regular file"},
        {"/dev/zero", "It is not a regular file"},
        {"/dev/urandom", "It is not a regular file"},
        {folder, "It is a folder, not a file"},
        {large, "The file has 1073741825 bytes, more than the 1073741824 bytes (1 GiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string expected = "Cannot open file \"" + c.path + "\". " + c.reason;
        const auto check = [&](const std::function<void()>& read) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (const EFileError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
            }
        };
        check([&] { readTextFile(c.path); });
        check([&] { readFileBytes(c.path); });
        Workspace ws;
        ws.model.selectNode(1);
        const std::vector<std::string> before = s2kLines(ws.model);
        check([&] { openModelFile(ws, c.path); });
        RecordingUi ui;
        check([&] { importDxf(ws.model, ui, c.path); });
        EXPECT_EQ(s2kLines(ws.model), before);
    }
    EXPECT_EQ(readFileBytes(limit), "x");
    std::filesystem::remove_all(dir);
}
