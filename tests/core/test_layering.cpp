// The folders of src/ are layers (src/LAYERS, lowest first): every #include "folder/..." of a
// source file points to the file's own folder or to a folder on an earlier line of that list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Layers {
    // A smaller number is a lower layer, so an include is allowed when the target folder's number
    // is less than that of the including folder.
    std::map<std::string, int> rank;   // folder -> line of the list (peers share a line)
};

// Folders named at the start of each line that is neither blank nor a comment; the text after
// two blanks describes them.
Layers readLayers(const fs::path& file) {
    Layers layers;
    std::ifstream in(file);
    std::string line;
    int rank = 0;
    while (std::getline(in, line)) {
        // Skipped lines leave rank as it is, so blank lines and comments never shift the layers.
        // The \r in the set makes a blank line with a Windows line end count as blank too.
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // One blank separates peers and two end the names: "a/forms b/forms  windows" stores
        // a/forms and b/forms under the same rank and drops "windows". Without two blanks find
        // gives npos, and substr then takes the whole line as names.
        const std::size_t text = line.find("  ");
        std::istringstream names(line.substr(0, text));
        std::string name;
        while (names >> name) layers.rank[name] = rank;
        ++rank;
    }
    return layers;
}

// "view/forms/X.cpp" -> "view/forms", "view/Render.h" -> "view".
std::string folderOf(const std::string& relative) {
    // A name without a slash gives an empty folder; layerViolations takes that as an include from
    // the file's own folder. The second part counts only when it is exactly "forms" and a slash
    // follows, so "view/forms.h" still belongs to "view".
    const std::size_t a = relative.find('/');
    if (a == std::string::npos) return {};
    const std::size_t b = relative.find('/', a + 1);
    if (b != std::string::npos && relative.compare(a + 1, b - a - 1, "forms") == 0)
        return relative.substr(0, b);
    return relative.substr(0, a);
}

// "src/io/S2kReader.cpp:19: io includes workspace/Workspace.h, a folder above it".
std::vector<std::string> layerViolations(const fs::path& src, const fs::path& layersFile) {
    const Layers layers = readLayers(layersFile);
    std::vector<std::string> found;
    // Matches quoted includes only, so <vector> is never checked, and allows blanks around the #.
    // The backslash before the last quote keeps the pair )" out of the pattern, which would end
    // the raw string early.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        // generic_string gives forward slashes on every platform, which folderOf searches for.
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        const std::string from = folderOf(rel);
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before any line is skipped, so the reported number is the real line of the
            // file, starting at 1.
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1].str();
            const std::string to = folderOf(target);
            // This comes before the lookup in the list, so an unlisted folder that includes only
            // its own headers yields no message here; the test of the folder list catches it.
            if (to.empty() || to == from) continue;   // own folder
            const std::string where = "src/" + rel + ":" + std::to_string(number) + ": ";
            const auto f = layers.rank.find(from), t = layers.rank.find(to);
            // Both end() cases must be ruled out before the ranks are read through the iterators.
            // When neither folder is listed, only the including one is reported. A target of lower
            // rank matches no branch and is allowed.
            if (f == layers.rank.end())
                found.push_back(where + "folder " + from + " is not in the layer list");
            else if (t == layers.rank.end())
                found.push_back(where + from + " includes " + target + " of folder " + to +
                                ", which is not in the layer list");
            else if (t->second == f->second)
                found.push_back(where + from + " includes " + target + " of its peer " + to);
            else if (t->second > f->second)
                found.push_back(where + from + " includes " + target + " of " + to +
                                ", a folder above it");
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

const fs::path kSrc = fs::path(KAVREL_SOURCE_DIR) / "src";

TEST(Layering, EveryIncludeOfTheSourceTreePointsToItsOwnFolderOrBelow) {
    const std::vector<std::string> found = layerViolations(kSrc, kSrc / "LAYERS");
    EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(Layering, EveryFolderOfTheSourceTreeIsInTheList) {
    const Layers layers = readLayers(kSrc / "LAYERS");
    for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        // A file lying directly in src/ gets an empty folder name, which readLayers never stores,
        // so it fails the check below as well.
        const std::string folder = folderOf(fs::relative(entry.path(), kSrc).generic_string());
        EXPECT_TRUE(layers.rank.count(folder)) << folder << " (of " << entry.path() << ")";
    }
}

// A small tree with one include of each kind: allowed downward and own-folder includes, and
// the upward, peer and unknown ones that must be named with file, line and folders.
TEST(Layering, PlantedUpwardPeerAndUnknownIncludesAreNamed) {
    // The process id keeps test runs going on at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("kavrel_layers_" + std::to_string(::getpid()));
    // Leftovers of an earlier run that had the same process id would otherwise add violations to
    // the count.
    fs::remove_all(root);
    const auto write = [&](const std::string& rel, const std::string& text) {
        // An ofstream does not create folders, so they must exist first. The temporary stream
        // closes at the end of its statement, so the text is on disk before layerViolations reads
        // it.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    // Gives model rank 0, view rank 1, and a/forms and b/forms both rank 2.
    write("LAYERS", "# lowest first\nmodel  records\nview  drawing\na/forms b/forms  windows\n");
    write("model/Model.h", "#pragma once\n#include <vector>\n#include \"model/Records.h\"\n");
    write("model/Editing.cpp",
          "#include \"model/Model.h\"\n\n#include \"view/Render.h\"\n#include \"local.h\"\n");
    write("view/Render.h", "#include \"model/Model.h\"\n  #  include \"gone/Thing.h\"\n");
    write("a/forms/W.cpp", "#include \"view/Render.h\"\n#include \"b/forms/V.h\"\n");
    write("extra/X.h", "#include \"model/Model.h\"\n");

    const std::vector<std::string> found = layerViolations(root, root / "LAYERS");
    const std::string all = joined(found);
    // The exact count shows that the allowed includes, <vector> and "local.h" gave no message. The
    // texts are searched for in the joined string because the order in which a directory is walked
    // is not specified.
    EXPECT_EQ(found.size(), 4u) << all;
    EXPECT_NE(all.find("src/model/Editing.cpp:3: model includes view/Render.h of view, a folder "
                       "above it"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("src/view/Render.h:2: view includes gone/Thing.h of folder gone, which "
                       "is not in the layer list"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("src/a/forms/W.cpp:2: a/forms includes b/forms/V.h of its peer b/forms"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("src/extra/X.h:1: folder extra is not in the layer list"),
              std::string::npos)
        << all;
    fs::remove_all(root);
}

}  // namespace
