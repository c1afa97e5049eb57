// Saves that never cost the old file: the model file, the Tcl script and the result files go to
// a temporary file beside the old one and replace it only when complete. Checked on a full disk
// and a read-only folder (a small tmpfs where the test may mount one), with errors injected at
// each step of the write, and with the process killed in the middle of a write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "analysis/AnalysisRun.h"
#include "analysis/ResultStamp.h"
#include "base/Errors.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "opensees/TclWriter.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

std::string freshDir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("kavrel_safe_" + name);
    ::umount2(dir.c_str(), MNT_DETACH);   // left over by an earlier run that was stopped
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A small tmpfs on `dir` for the life of the guard; `mounted` is false where the process may not
// mount one (not root, or no such permission in this container).
struct Tmpfs {
    std::string dir;
    bool mounted = false;
    Tmpfs(std::string d, const char* options) : dir(std::move(d)) {
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    bool remountReadOnly() const {
        return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~Tmpfs() {
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
    }
};

// Injects one error number at one step of the safe writes of the files named `name` (every
// file when empty) while alive.
struct InjectedFault {
    static inline SafeWriteStep step = SafeWriteStep::Create;
    static inline int error = 0;
    static inline std::string name;
    InjectedFault(SafeWriteStep s, int e, std::string only = {}) {
        step = s, error = e, name = std::move(only);
        setSafeWriteHook([](SafeWriteStep at, const std::string& path, std::size_t) {
            const bool file = name.empty() || fs::path(path).filename() == name;
            return at == step && file ? error : 0;
        });
    }
    ~InjectedFault() { setSafeWriteHook(nullptr); }
};

// A model whose file is larger than 64 KiB: a row of 2000 nodes and frames.
Model bigModel() {
    Model m = newModel();
    for (int i = 0; i <= 2000; ++i) addNode(m, 1000.0 * i, 0, 0);
    for (int i = 1; i <= 2000; ++i) addFrame(m, i, i + 1);
    fixAll(m, 1);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2001, 0, 0, -1000);
    return m;
}

const std::string kOld = "old content\r\nthat must survive\r\n";

void expectMessage(const std::string& what, const std::string& path, int err) {
    EXPECT_NE(what.find("\"" + path + "\""), std::string::npos) << what;
    EXPECT_NE(what.find(std::strerror(err)), std::string::npos) << what;
}

}  // namespace

TEST(SafeSave, WritesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string dir = freshDir("plain");
    const std::string path = dir + "/model.s2k";
    writeTextFile(path, {"one"}, TextEncoding::Utf8);
    EXPECT_EQ(readWhole(path), "one\r\n");
    writeTextFile(path, {"two", "three"}, TextEncoding::Utf8);
    EXPECT_EQ(readWhole(path), "two\r\nthree\r\n");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"model.s2k"});

    // A replaced file keeps its permissions; a link keeps pointing at the file it names.
    ::chmod(path.c_str(), 0640);
    fs::create_symlink("model.s2k", dir + "/link.s2k");
    writeTextFile(dir + "/link.s2k", {"four"}, TextEncoding::Utf8);
    EXPECT_TRUE(fs::is_symlink(dir + "/link.s2k"));
    EXPECT_EQ(readWhole(path), "four\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeSave, AnInjectedFailureAtAnyStepKeepsTheOldFile) {
    struct Case {
        SafeWriteStep step;
        int error;
        const char* verb;
    };
    for (const Case c : {Case{SafeWriteStep::Create, EACCES, "Cannot create file"},
                         Case{SafeWriteStep::Create, EROFS, "Cannot create file"},
                         Case{SafeWriteStep::Write, ENOSPC, "Cannot write file"},
                         Case{SafeWriteStep::Sync, EIO, "Cannot write file"},
                         Case{SafeWriteStep::Rename, EXDEV, "Cannot write file"}}) {
        SCOPED_TRACE(std::strerror(c.error));
        const std::string dir = freshDir("injected");
        const std::string path = dir + "/model.s2k";
        std::ofstream(path, std::ios::binary) << kOld;
        InjectedFault fault(c.step, c.error);
        try {
            writeTextFile(path, {"new"}, TextEncoding::Utf8);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.verb, 0), 0u) << e.what();
            expectMessage(e.what(), path, c.error);
        }
        EXPECT_EQ(readWhole(path), kOld);
        EXPECT_EQ(entries(dir), std::vector<std::string>{"model.s2k"});
    }
}

// The model file, the Tcl script and the result files each keep the old file on a full disk.
TEST(SafeSave, EveryWriterKeepsTheOldFileOnAFullDisk) {
    const std::string dir = freshDir("writers");
    Workspace ws;
    ws.model = bigModel();
    const std::string model = dir + "/model.s2k", tcl = dir + "/model.tcl", node = dir + "/node_1.out";
    for (const std::string& p : {model, tcl, node}) std::ofstream(p, std::ios::binary) << kOld;

    const std::vector<std::pair<std::string, std::function<void()>>> writers = {
        {model, [&] { saveModelFile(ws, model); }},
        {tcl, [&] { writeTclFile(tcl, GENOPENSEES(ws.model, 1)); }},
        {node, [&] {
             Model m = newModel();
             addNode(m, 0, 0, 0), addNode(m, 0, 0, 3000);
             addFrame(m, 1, 2);
             fixAll(m, 1);
             addCase(m, "DEAD");
             ElementWork w;
             runAnalysis(m, w, dir, [](const std::string&) {});
         }},
    };
    for (const auto& [path, write] : writers) {
        SCOPED_TRACE(path);
        InjectedFault fault(SafeWriteStep::Write, ENOSPC, fs::path(path).filename().string());
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            expectMessage(e.what(), path, ENOSPC);
        }
        EXPECT_EQ(readWhole(path), kOld);
    }
    for (const std::string& name : entries(dir)) EXPECT_NE(name[0], '.') << name;   // no temporary file left
}

TEST(SafeSave, FullDiskKeepsTheOldModelFile) {
    const std::string dir = freshDir("full");
    const Tmpfs disk(dir, "size=64k");
    if (!disk.mounted) GTEST_SKIP() << "this process may not mount a tmpfs (the injected ENOSPC covers it)";
    const std::string path = dir + "/model.s2k";
    std::ofstream(path, std::ios::binary) << kOld;
    Workspace ws;
    ws.model = bigModel();
    try {
        saveModelFile(ws, path);
        FAIL() << "the model fitted on the disk";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot write file", 0), 0u) << e.what();
        expectMessage(e.what(), path, ENOSPC);
    }
    EXPECT_EQ(readWhole(path), kOld);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"model.s2k"});
    // The disk is free again: nothing of the failed save stays behind.
    Workspace small;
    saveModelFile(small, path);
    EXPECT_EQ(readWhole(path).rfind("SYSTEM\r\n", 0), 0u);
}

TEST(SafeSave, ReadOnlyFolderKeepsTheOldFile) {
    const std::string dir = freshDir("readonly");
    const Tmpfs disk(dir, "size=1m");
    if (!disk.mounted) GTEST_SKIP() << "this process may not mount a tmpfs (the injected EROFS covers it)";
    const std::string path = dir + "/model.s2k";
    std::ofstream(path, std::ios::binary) << kOld;
    ASSERT_TRUE(disk.remountReadOnly()) << std::strerror(errno);
    Workspace ws;
    try {
        saveModelFile(ws, path);
        FAIL() << "written into a read-only folder";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file", 0), 0u) << e.what();
        expectMessage(e.what(), path, EROFS);
    }
    EXPECT_EQ(readWhole(path), kOld);
}

// The process killed while a result file is half written: the earlier complete file stays.
TEST(SafeSave, KilledDuringAWriteLeavesTheEarlierFile) {
    const std::string dir = freshDir("killed");
    const std::string path = dir + "/node_1.out";
    std::ofstream(path, std::ios::binary) << kOld;
    const std::vector<std::string> lines(20000, "1.00000E+000 2.00000E+000 3.00000E+000");
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // other tests of this process start threads
    EXPECT_EXIT(
        {
            setSafeWriteHook([](SafeWriteStep step, const std::string&, std::size_t written) {
                if (step == SafeWriteStep::Write && written > 0) ::raise(SIGKILL);
                return 0;
            });
            writeTextFile(path, lines, TextEncoding::Windows1252);
            std::exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readWhole(path), kOld);
    // What the killed process began is a hidden file of its own, never the result file.
    for (const std::string& name : entries(dir)) EXPECT_TRUE(name == "node_1.out" || name[0] == '.') << name;
}

// A run killed while it wrote a result file leaves its hidden temporary; the next run in the
// folder removes it, and only it: the temporaries of a process still running (this one, or
// process 1), other programs' files and temporaries of files that are not result files stay.
// A day-old temporary goes whatever its process id (the id may have been given to another
// process since).
TEST(SafeSave, ARunRemovesTheTemporariesThatKilledRunsLeft) {
    const std::string dir = freshDir("left");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setSafeWriteHook([](SafeWriteStep step, const std::string&, std::size_t written) {
                if (step == SafeWriteStep::Write && written > 0) ::raise(SIGKILL);
                return 0;
            });
            writeTextFile(dir + "/node_1.out", std::vector<std::string>(20000, "1.00000E+000"), TextEncoding::Windows1252);
            std::exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");
    std::vector<std::string> left = entries(dir);
    ASSERT_EQ(left.size(), 1u);
    const std::string killed = left[0];   // ".node_1.out.PID-0.tmp"
    std::string target;
    long long deadPid = 0;
    ASSERT_TRUE(parseTemporaryName(killed, target, deadPid)) << killed;
    EXPECT_EQ(target, "node_1.out");

    const std::string own = std::to_string(::getpid());
    const std::string dead = std::to_string(deadPid);
    const std::vector<std::string> removed = {
        killed,
        ".ele_2_max.out." + dead + "-3.tmp",
        ".mode_3.out." + dead + "-0.tmp",
        ".results.stamp." + dead + "-1.tmp",
        ".react_1.out." + own + "-7.tmp",   // made old below
    };
    const std::vector<std::string> kept = {
        ".node_2.out." + own + "-99.tmp",      // this process may be writing it
        ".ele_1.out.1-0.tmp",                  // process 1 is running
        ".model.s2k." + dead + "-0.tmp",       // not a result file
        ".node_x.out." + dead + "-0.tmp",
        ".node_1.out.tmp",                     // not the form of our temporaries
        ".node_1.out." + dead + ".tmp",
        "node_1.out.bak",
        "notes.tmp",
    };
    for (const std::string& name : removed) std::ofstream(dir + "/" + name) << "partial";
    for (const std::string& name : kept) std::ofstream(dir + "/" + name) << "keep";
    fs::last_write_time(dir + "/" + removed.back(), fs::file_time_type::clock::now() - std::chrono::hours(48));

    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, 3000);
    addFrame(m, 1, 2);
    fixAll(m, 1);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 1000, 0, 0);
    ElementWork w;
    runAnalysis(m, w, dir, [](const std::string&) {});

    std::vector<std::string> expected = kept;
    for (const char* name : {"node_1.out", "ele_1.out", "react_1.out", RESULT_STAMP_NAME}) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
    for (const std::string& name : kept) EXPECT_EQ(readWhole(dir + "/" + name), "keep") << name;
}
