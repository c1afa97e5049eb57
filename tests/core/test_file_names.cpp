// File name rules of open and save: the default extension and names typed without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/FileNames.h"

using namespace kavrel;

// Only a dot inside the last path component counts: "dir.v2/frame" still gets ".s2k", as does
// "/home/a/.frame", whose only dot leads the name, while the bare trailing dot of "frame." is
// enough to keep it unchanged.
TEST(FileNames, SaveAddsTheExtensionOnlyToNamesWithout) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"frame", "frame.s2k"},          {"/home/a/frame", "/home/a/frame.s2k"},
        {"frame.s2k", "frame.s2k"},      {"frame.S2K", "frame.S2K"},
        {"frame.txt", "frame.txt"},      {"dir.v2/frame", "dir.v2/frame.s2k"},
        {"frame.", "frame."},            {"/home/a/.frame", "/home/a/.frame.s2k"},
    };
    for (const auto& c : cases) EXPECT_EQ(withDefaultExtension(c.typed, ".s2k"), c.saved) << c.typed;
    EXPECT_EQ(withDefaultExtension("model", ".tcl"), "model.tcl");
}

TEST(FileNames, OpenTakesTheNameAsTypedWhenThatFileExists) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kavrel_file_names";
    // Files left by an earlier run could change which candidate names exist, so the folder starts
    // empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto touch = [&](const char* name) { std::ofstream(dir / name) << "x"; };
    touch("frame");        // saved without extension by an earlier version
    touch("frame.s2k");
    touch("portal.s2k");
    touch("upper.S2K");
    const auto at = [&](const char* name) { return (dir / name).string(); };
    // "frame.s2k" exists too, so this pins the order: the exact name wins over the extended one.
    EXPECT_EQ(resolveOpenName(at("frame"), ".s2k"), at("frame"));
    EXPECT_EQ(resolveOpenName(at("portal"), ".s2k"), at("portal.s2k"));
    // The result carries the extension as spelled on disk, not as passed in.
    EXPECT_EQ(resolveOpenName(at("upper"), ".s2k"), at("upper.S2K"));
    EXPECT_EQ(resolveOpenName(at("missing"), ".s2k"), at("missing"));
    // No "portal.txt" exists, yet "portal.s2k" is not substituted, because the typed name already
    // has an extension.
    EXPECT_EQ(resolveOpenName(at("portal.txt"), ".s2k"), at("portal.txt"));
}
