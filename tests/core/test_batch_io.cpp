// kavrel-batch info, convert and dxf: output, written files and exit codes; every printing
// command's exit code when its standard output cannot be written.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "BatchRunner.h"

extern char** environ;

namespace {

std::string example(const std::string& name) { return std::string(KAVREL_EXAMPLES) + "/" + name; }

std::string temp(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_batch_io";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

}  // namespace

TEST(BatchIo, InfoCountsEveryKindOfRecord) {
    // The example's blocks counted by hand: restraints on nodes 1..9, masses on 10..36, 36 joint
    // and 36 frame loads; no combinations.
    BatchResult r = runBatch("info \"" + example("multi_storey.s2k") + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "nodes 36\nframes 63\nmaterials 2\nsections 2\nload cases 3\nloads 72\njoint loads 36\n"
                     "frame loads 36\nrestrained nodes 9\nnodes with masses 27\ncombinations 0\n"
                     "linear combinations 0\nenvelopes 0\nframes with releases 0\nnodes with springs 0\npoint loads 0\nsettlements 0\ntemperature loads 0\ngeneral sections 0\n");
    // Combinations of both kinds, one mass and one restraint.
    const std::string model = temp("info_combos.s2k");
    std::ofstream(model) << "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=0  Y=0  Z=3000\n\n"
                            "RESTRAINT\n  ADD=1  DOF=U1,U2,U3,R1,R2,R3\n\n"
                            "MASS\n  ADD=2  U1=0  U2=0  U3=5\n\n"
                            "MATERIAL\n  NAME=CONC  IDES=S  W=0\n    T=0  E=25500  U=0.2\n\n"
                            "FRAME SECTION\n  NAME=B  MAT=CONC  SH=R  T=500,200\n\n"
                            "FRAME\n  1  J=1,2  SEC=B\n\n"
                            "LOAD\n  NAME=DEAD\n    TYPE=FORCE\n      ADD=2  UX=1\n  NAME=LIVE\n\n"
                            "COMBO\n  NAME=U1  TYPE=ADD\n    CASE=DEAD  SF=1.35\n  NAME=U2  TYPE=ADD\n    COMBO=U1\n"
                            "  NAME=E  TYPE=ENVE\n    COMBO=U1\n    CASE=LIVE\n\nEND\n";
    r = runBatch("info \"" + model + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "nodes 2\nframes 1\nmaterials 1\nsections 1\nload cases 2\nloads 1\njoint loads 1\n"
                     "frame loads 0\nrestrained nodes 1\nnodes with masses 1\ncombinations 3\n"
                     "linear combinations 2\nenvelopes 1\nframes with releases 0\nnodes with springs 0\npoint loads 0\nsettlements 0\ntemperature loads 0\ngeneral sections 0\n");
}

TEST(BatchIo, ConvertWritesWhatTheSaveCommandWrites) {
    const std::string out = temp("portal.s2k");
    std::filesystem::remove(out);
    const BatchResult r =
        runBatch("convert \"" + example("portal_frame.s2k") + "\" -o \"" + out + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readWhole(out), readWhole(example("portal_frame.s2k")));
}

TEST(BatchIo, DxfPrintsTheLogAndWritesTheModel) {
    const std::string out = temp("plane.s2k");
    const BatchResult r = runBatch("dxf -o \"" + out + "\" \"" + example("plane_frame.dxf") + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "IMPORT LINES\nNUM OF LINES = 16\nFINISH IMPORT LINE, 15\nSKIPPED LINES, 1: 0 OF ZERO "
              "LENGTH, 1 OF LENGTH 50 OR LESS, 0 REPEATING AN EARLIER LINE\nFINISH IMPORT NODE, 12\n"
              "FINISH IMPORT FRAME, 15\n");
    const BatchResult info = runBatch("info \"" + out + "\"");
    EXPECT_EQ(info.out, "nodes 12\nframes 15\nmaterials 1\nsections 1\nload cases 2\nloads 0\njoint loads 0\nframe loads 0\n"
                        "restrained nodes 0\nnodes with masses 0\ncombinations 0\nlinear combinations 0\nenvelopes 0\n"
                     "frames with releases 0\nnodes with springs 0\npoint loads 0\nsettlements 0\ntemperature loads 0\ngeneral sections 0\n");
}

TEST(BatchIo, FailuresAndBadUsage) {
    const std::string bad = temp("bad.s2k");
    std::ofstream(bad, std::ios::binary) << "JOINT\r\n  1  X=0  Y=zero  Z=0\r\n\r\n";
    struct Case {
        std::string args;
        int code;
        std::string err;   // a part of standard error
    };
    const Case cases[] = {
        {"info \"" + bad + "\"", 1, "bad.s2k, line 2: 'zero' is not a valid floating point value"},
        {"info \"" + temp("none.s2k") + "\"", 1, "Cannot open file"},
        {"convert \"" + bad + "\" -o \"" + temp("x.s2k") + "\"", 1, "line 2"},
        {"info", 2, "no model file"},
        {"convert a.s2k", 2, "no output file"},
        {"convert a.s2k -o", 2, "-o needs a file name"},
        {"dxf a.dxf b.dxf -o c.s2k", 2, "more than one input file"},
        {"dxf a.dxf -x -o c.s2k", 2, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        const BatchResult r = runBatch(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(temp("x.s2k")));
}

TEST(BatchIo, NonModelFilesFailAndAMissingEndWarns) {
    const std::string hosts = temp("hosts");
    std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost\n";
    BatchResult r = runBatch("info \"" + hosts + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "hosts: no model data found\n");
    EXPECT_EQ(r.out, "");

    const std::string cut = temp("cut.s2k");
    std::ofstream(cut, std::ios::binary) << "JOINT\r\n  1  X=0  Y=0  Z=0\r\n  2  X=0  Y=0  Z=1";
    r = runBatch("info \"" + cut + "\"");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "warning: cut.s2k: the END line is missing; the file may be incomplete. Read: 2 nodes, 0 "
              "frames, 0 materials, 0 sections, 0 load cases, 0 loads.\n");
    EXPECT_EQ(r.out.substr(0, 8), "nodes 2\n");
}

namespace {

// Runs kavrel-batch with its standard output on a pipe whose reading end is closed before the
// tool starts; returns the exit code (-1 when a signal ended it) and standard error.
BatchResult runIntoClosedPipe(const std::vector<std::string>& args) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const std::string err = temp("closed_pipe.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argv0 = {KAVREL_BATCH_EXE};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, KAVREL_BATCH_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    BatchResult r;
    EXPECT_EQ(spawned, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readWhole(err);
    return r;
}

}  // namespace

// Output that cannot be written is a failure: a closed pipe or a full disk exits 1 with the
// reason on standard error, for every command that prints.
TEST(BatchIo, StandardOutputThatCannotBeWrittenExitsOne) {
    const std::string model = example("portal_frame.s2k");
    const std::string dir = temp("stdout_results");
    std::filesystem::create_directories(dir);
    ASSERT_EQ(runBatch("analyze \"" + model + "\" --out-dir \"" + dir + "\"").code, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"info", model},
        {"tcl", model},
        {"analyze", model, "--out-dir", dir},
        {"tables", model, "--case", "1", "--dir", dir},
        {"--help"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const BatchResult pipe = runIntoClosedPipe(args);
        EXPECT_EQ(pipe.code, 1) << pipe.err;
        EXPECT_NE(pipe.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << pipe.err;

        std::string line;
        for (const std::string& a : args) line += "\"" + a + "\" ";
        const std::string errFile = temp("full.err");
        const int status = std::system(("\"" + std::string(KAVREL_BATCH_EXE) + "\" " + line + ">/dev/full 2>\"" +
                                        errFile + "\" </dev/null")
                                           .c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(readWhole(errFile).find("cannot write to standard output: No space left on device"),
                  std::string::npos)
            << readWhole(errFile);
    }
    // Standard output that takes everything still exits 0.
    EXPECT_EQ(runBatch("tables \"" + model + "\" --case 1 --dir \"" + dir + "\"").code, 0);
}

// Lines the reader did not use are listed on standard error; the command still succeeds.
TEST(BatchIo, UnusedLinesAreListedOnStandardError) {
    const std::string path = temp("unused.s2k");
    std::ofstream(path, std::ios::binary) << "JOINT\r\n  1  X=0  Y=0  Z=0  CSYS=0\r\n  2  X=0  Y=0  Z=1\r\n\r\n"
                                             "GROUP\r\n  NAME=C1\r\n\r\nEND\r\n";
    const BatchResult r = runBatch("info \"" + path + "\"");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "warning: unused.s2k: 3 lines were not used: line 2 (key \"CSYS\"), line 5 (block \"GROUP\"), "
              "line 6 (block \"GROUP\").\n");
    EXPECT_EQ(r.out.substr(0, 8), "nodes 2\n");
}
