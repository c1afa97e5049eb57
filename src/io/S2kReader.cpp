// The s2k model reader; see S2kReader.h.
#include "io/S2kReader.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "base/NumberFormat.h"
#include "io/TextFile.h"
#include "io/Tokenizer.h"
#include "base/CheckedMath.h"
#include "base/Errors.h"
#include "model/LocalAxes.h"
#include "section/PropertyChecks.h"

namespace kavrel {

namespace {

constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}

constexpr const char* kModelBlocks[] = {"JOINT", "RESTRAINT", "MASS", "MATERIAL",
                                        "FRAME SECTION", "FRAME", "LOAD"};

bool isBlankLine(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > 0x20) return false;
    return true;
}

// Where the reader is, for error messages.
class Reader {
public:
    Reader(const std::vector<std::string>& lines, std::string_view source)
        : lines_(lines), source_(source) {}

    const std::vector<std::string>& lines() const { return lines_; }

    // Splits line `index` into ITEM and remembers it as the line being read.
    void split(int index) {
        current_ = index;
        if (index >= 0 && static_cast<std::size_t>(index) < lines_.size())
            GETSTR(lines_[static_cast<std::size_t>(index)], ITEM);
        else
            GETSTR({}, ITEM);
    }

    const std::string& item(int k) const { return ITEM[static_cast<std::size_t>(k)]; }

    // Runs an arithmetic step of the current line, naming the line if it fails.
    template <class F>
    auto guarded(F&& f) const {
        try {
            return f();
        } catch (const EConvertError& e) {
            throw EConvertError(where() + e.what());
        } catch (const EMathError& e) {
            throw EMathError(where() + e.what());
        }
    }

    double number(int k) const { return guarded([&] { return parseDouble(item(k)); }); }
    int integer(int k) const { return guarded([&] { return parseInt(item(k)); }); }

    [[noreturn]] void reject(const std::string& what) const { throw EFileError(where() + what); }

private:
    std::string where() const {
        const std::string number = std::to_string(current_ + 1);
        if (source_.empty()) return "Line " + number + ": ";
        return std::string(source_) + ", line " + number + ": ";
    }

    const std::vector<std::string>& lines_;
    std::string_view source_;
    int current_ = 0;
    ItemArray ITEM;
};

std::string nodesInModel(const Model& m) {
    return " (the JOINT block has " + std::to_string(m.NUM_NODE) + " nodes)";
}

void GET_NODE(Reader& r, Model& m) {
    const BlockRange b = findBlock(r.lines(), "JOINT");
    m.setNodeCount(b.size());
    for (int k = 1; k <= m.NUM_NODE; ++k) {
        r.split(b.first + k - 1);
        TNODE& n = m.NODE[static_cast<std::size_t>(k)];
        // To the nearest 0.1 mm, half-way values to the even tenth. From 2^52 on, ten times a
        // double is a whole number already and the value is kept as it is: dividing again could
        // move it by a unit in the last place, and a huge value would overflow.
        const auto tenth = [&](int item) {
            const double v = r.number(item);
            const double scaled = v * 10.0;
            if (!(std::fabs(scaled) < 4503599627370496.0)) return v;
            return roundHalfEven(scaled) / 10.0;
        };
        n.X = tenth(3);
        n.Y = tenth(5);
        n.Z = tenth(7);
        n.FIX.fill(0);
        n.SHOW_ITEM = FLAG_TRUE;
    }
}

void GET_FIX(Reader& r, Model& m) {
    static constexpr const char* kDof[6] = {"U1", "U2", "U3", "R1", "R2", "R3"};
    const BlockRange b = findBlock(r.lines(), "RESTRAINT");
    for (int i = b.first; i <= b.last; ++i) {
        r.split(i);
        if (r.item(1) != "ADD") continue;
        const int n = r.integer(2);
        if (!m.validNode(n))
            r.reject("restraint on node " + std::to_string(n) + nodesInModel(m));
        auto& fix = m.NODE[static_cast<std::size_t>(n)].FIX;
        for (int t = 4; t <= 9; ++t)
            for (std::size_t d = 0; d < 6; ++d)
                if (r.item(t) == kDof[d]) fix[d + 1] = 1;
    }
}

void GET_MASS(Reader& r, Model& m) {
    const BlockRange b = findBlock(r.lines(), "MASS");
    for (int i = b.first; i <= b.last; ++i) {
        r.split(i);
        const int n = r.integer(2);
        if (!m.validNode(n)) r.reject("mass on node " + std::to_string(n) + nodesInModel(m));
        TNODE& node = m.NODE[static_cast<std::size_t>(n)];
        if (r.item(3) == "U1") node.M[1] = r.number(4);
        if (r.item(5) == "U2") node.M[2] = r.number(6);
        if (r.item(7) == "U3") node.M[3] = r.number(8);
    }
}

void GET_MAT(Reader& r, Model& m) {
    const BlockRange b = findBlock(r.lines(), "MATERIAL");
    m.setMaterialCount(b.size() / 2);
    std::vector<int> propertyLine(static_cast<std::size_t>(m.NUM_MAT) + 1, 0);
    int K = 0;
    for (int i = b.first; i <= b.last; ++i) {
        r.split(i);
        if (r.item(1) == "NAME") {
            ++K;
            if (K > m.NUM_MAT)
                r.reject("material " + std::to_string(K) + " (\"" + r.item(2) +
                         "\") does not fit: a material takes two lines, and the MATERIAL block " +
                         "has " + std::to_string(b.size()) + (b.size() == 1 ? " line" : " lines"));
            m.MAT[static_cast<std::size_t>(K)].NAME = r.item(2);
            m.MAT[static_cast<std::size_t>(K)].TY = 1;
            propertyLine[static_cast<std::size_t>(K)] = i + 1;
        }
        TMAT& mat = m.MAT[static_cast<std::size_t>(K)];  // K = 0: the scratch element
        // The property line follows its name line; the line after the block's last line is
        // the blank line that ends the block.
        r.split(i + 1);
        if (r.item(4) == "E") mat.E = r.number(5);
        if (r.item(6) == "U") mat.U = r.number(7);
    }
    m.MAT[0] = TMAT{};
    // Each material once it is complete, named by its property line.
    for (int k = 1; k <= K; ++k) {
        TMAT& mat = m.MAT[static_cast<std::size_t>(k)];
        r.split(propertyLine[static_cast<std::size_t>(k)]);
        if (const std::string why = materialRefusal(mat); !why.empty()) r.reject(why);
        mat.G = r.guarded([&] { return checkedDiv(mat.E / 2.0, 1.0 + mat.U); });
    }
}

void GET_SECTION(Reader& r, Model& m, const std::array<Color, 17>& colors) {
    const BlockRange b = findBlock(r.lines(), "FRAME SECTION");
    std::unordered_map<std::string, int> materialByName;
    for (int k = 1; k <= m.NUM_MAT; ++k)
        materialByName[m.MAT[static_cast<std::size_t>(k)].NAME] = k;

    m.setSectionCount(b.size());
    for (int k = 1; k <= m.NUM_SEC; ++k) {
        r.split(b.first + k - 1);
        TSECTION& s = m.SEC[static_cast<std::size_t>(k)];
        s.NAME = r.item(2);
        s.COLOR = sectionColor(colors, k);
        const auto mat = materialByName.find(r.item(4));
        s.MAT = mat == materialByName.end() ? 0 : mat->second;
        const std::string& shape = r.item(6);
        if (shape == "R" || shape == "P") {
            s.SHAPE = shape == "R" ? SHAPE_RECT : SHAPE_PIPE;
            s.T1 = r.number(8);
            s.T2 = r.number(9);
        } else if (shape == "I") {
            s.SHAPE = SHAPE_I;
            s.T1 = r.number(8);
            s.T2 = r.number(9);
            s.T3 = r.number(10);
            s.T4 = r.number(11);
            s.T5 = r.number(12);
            s.T6 = r.number(13);
        } else if (shape == "B") {
            s.SHAPE = SHAPE_BOX;
            s.T1 = r.number(8);
            s.T2 = r.number(9);
            s.T3 = r.number(10);
            s.T4 = r.number(11);
        } else {
            r.reject("Section \"" + s.NAME + "\": the shape \"" + shape +
                     "\" is unknown; it must be R (rectangle), I (I / wide flange), B (box / tube) or P (pipe)");
        }
        if (const std::string why = sectionShapeRefusal(s); !why.empty()) r.reject(why);
        if (s.MAT == 0)
            r.reject("Section \"" + s.NAME + "\": no material is named \"" + r.item(4) + "\" (the MATERIAL block has " +
                     std::to_string(m.NUM_MAT) + (m.NUM_MAT == 1 ? " material)" : " materials)"));
        if (const std::string why = sectionRefusal(m, s); !why.empty()) r.reject(why);
    }
}

void GET_FRAME(Reader& r, Model& m) {
    const BlockRange b = findBlock(r.lines(), "FRAME");
    std::unordered_map<std::string, int> sectionByName;
    for (int k = 1; k <= m.NUM_SEC; ++k)
        sectionByName[m.SEC[static_cast<std::size_t>(k)].NAME] = k;

    m.setFrameCount(b.size());
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        r.split(b.first + k - 1);
        TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        f.I = r.integer(3);
        f.J = r.integer(4);
        for (const int end : {f.I, f.J})
            if (!m.validNode(end))
                r.reject("frame " + std::to_string(k) + " ends at node " + std::to_string(end) +
                         nodesInModel(m));
        const auto sec = sectionByName.find(r.item(6));
        f.SECNUM = sec == sectionByName.end() ? 0 : sec->second;
        f.ANG = r.number(10);
        CALC_FRAME_TRANSF(m, k);
        f.SHOW_ITEM = FLAG_TRUE;
    }
}

void GET_LOAD(Reader& r, Model& m) {
    const BlockRange b = findBlock(r.lines(), "LOAD");
    int count = 0;
    for (int i = b.first; i <= b.last; ++i) {
        r.split(i);
        if (r.item(3) == "ADD") ++count;
    }
    m.setLoadCount(count);

    static constexpr const char* kJointKeys[6] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
    int K = 0;
    int C = 0;
    std::string caseName;
    int type = 0;
    for (int i = b.first; i <= b.last; ++i) {
        r.split(i);
        if (r.item(1) == "NAME") {
            caseName = r.item(2);
            if (C >= MAX_LOAD_CASE)
                r.reject("load case \"" + caseName + "\" is one more than the " +
                         std::to_string(MAX_LOAD_CASE) + " load cases a model can hold");
            ++C;
            m.LOAD_CASE[static_cast<std::size_t>(C - 1)] = caseName;
        }
        if (r.item(3) == "FORCE") type = LOAD_JOINT;
        if (r.item(3) == "DISTRIBUTED") type = LOAD_FRAME;
        if (r.item(3) != "ADD" || (type != LOAD_JOINT && type != LOAD_FRAME)) continue;

        TLOAD& l = m.LOAD[static_cast<std::size_t>(++K)];
        l.TY = type;
        l.LCASE = caseName;
        l.NUM = r.integer(4);
        if (type == LOAD_JOINT) {
            if (!m.validNode(l.NUM))
                r.reject("joint load on node " + std::to_string(l.NUM) + nodesInModel(m));
            double* fields[6] = {&l.F1, &l.F2, &l.F3, &l.F4, &l.F5, &l.F6};
            for (int j = 5; j <= 16; ++j)
                for (int d = 0; d < 6; ++d)
                    if (r.item(j) == kJointKeys[d]) *fields[d] = r.number(j + 1);
        } else {
            if (!m.validFrame(l.NUM))
                r.reject("frame load on frame " + std::to_string(l.NUM) + " (the FRAME block has " +
                         std::to_string(m.NUM_FRAME) + " frames)");
            const std::string& dir = r.item(8);
            l.DIR = dir == "U1" ? 1 : (dir == "U2" || dir == "UZ") ? 2 : dir == "U3" ? 3 : 0;
            const double a = r.number(6), bb = r.number(7), c = r.number(9), d = r.number(10);
            l.F1 = r.guarded([&] { return checkedResult((bb - a) * 0.5 * (c + d)); });
        }
    }
    m.NUM_CASE = C;
}

}  // namespace

Color sectionColor(const std::array<Color, 17>& COLOR_TABLE, int k) {
    const int slot = k % 20;
    if (slot >= 1 && slot <= 16) return COLOR_TABLE[static_cast<std::size_t>(slot)];
    switch (slot) {
        case 17: return rgb(255, 128, 0);    // orange
        case 18: return rgb(0, 160, 255);    // sky blue
        case 19: return rgb(192, 192, 192);  // light grey
        default: return rgb(255, 255, 255);  // white
    }
}

BlockRange findBlock(const std::vector<std::string>& lines, std::string_view word) {
    int header = -1;
    int end = -1;
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line == word) header = i;
        else if (header >= 0 && end < 0 && isBlankLine(line)) end = i;
    }
    if (header < 0) return {};
    // A block cut off by the end of the file runs to its last line: nothing it holds is lost.
    if (end < 0) end = n;
    return {header + 1, end - 1};
}

Model readS2kModel(const std::vector<std::string>& lines,
                   const std::array<Color, 17>& COLOR_TABLE, std::string_view source) {
    Model m;
    GET_BLANK(m);
    Reader r(lines, source);
    GET_NODE(r, m);
    GET_FIX(r, m);
    GET_MASS(r, m);
    GET_MAT(r, m);
    GET_SECTION(r, m, COLOR_TABLE);
    GET_FRAME(r, m);
    GET_LOAD(r, m);
    return m;
}

void UPDATE_STATUS(const Model& m, UiHooks& ui) {
    ui.statusText(3, std::to_string(m.NUM_NODE));
    ui.statusText(5, std::to_string(m.NUM_FRAME));
    ui.statusText(7, std::to_string(m.NUM_MAT));
    ui.statusText(9, std::to_string(m.NUM_SEC));
}

namespace {

// Puts a freshly read model in place of the current one; the selections stay.
void replaceModel(Model& m, Model&& fresh) {
    fresh.SEL_NODE = m.SEL_NODE;
    fresh.NUM_SEL_NODE = m.NUM_SEL_NODE;
    fresh.SEL_FRAME = m.SEL_FRAME;
    fresh.NUM_SEL_FRAME = m.NUM_SEL_FRAME;
    fresh.clearModified();
    m = std::move(fresh);
}

}  // namespace

void READSAP2000(Model& m, const ModelFileState& file, const std::array<Color, 17>& COLOR_TABLE,
                 UiHooks& ui, std::string_view source) {
    replaceModel(m, readS2kModel(file.MODEL_TEXT, COLOR_TABLE, source));
    UPDATE_STATUS(m, ui);
}

bool hasModelBlock(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        for (const char* word : kModelBlocks)
            if (line == word) return true;
    return false;
}

bool hasEndLine(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (isBlankLine(*it)) continue;
        std::string_view s = *it;
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
        return s == "END";
    }
    return false;
}

std::string modelSummary(const Model& m) {
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(m.NUM_NODE, "node", "nodes") + ", " + count(m.NUM_FRAME, "frame", "frames") +
           ", " + count(m.NUM_MAT, "material", "materials") + ", " +
           count(m.NUM_SEC, "section", "sections") + ", " +
           count(m.NUM_CASE, "load case", "load cases") + ", " + count(m.NUM_LOAD, "load", "loads");
}

std::string openModelFile(Model& m, ModelFileState& state, const std::array<Color, 17>& COLOR_TABLE,
                          UiHooks& ui, const std::string& path) {
    TextFileContent file = readTextFile(path);
    const std::string name = std::filesystem::path(path).filename().string();
    if (!hasModelBlock(file.lines)) throw EFileError(name + ": no model data found");
    Model fresh = readS2kModel(file.lines, COLOR_TABLE, name);
    std::string warning;
    if (!hasEndLine(file.lines))
        warning = name + ": the END line is missing; the file may be incomplete. Read: " +
                  modelSummary(fresh) + ".";
    replaceModel(m, std::move(fresh));
    state.MODEL_TEXT = std::move(file.lines);
    state.MODEL_ENCODING = file.encoding;
    UPDATE_STATUS(m, ui);
    ui.redraw(true);
    return warning;
}

}  // namespace kavrel
