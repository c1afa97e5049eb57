// DXF line import; see DxfImport.h.
#include "io/DxfImport.h"

#include <array>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <filesystem>
#include <utility>

#include "base/NumberFormat.h"
#include "io/TextFile.h"
#include "io/Tokenizer.h"
#include "base/CheckedMath.h"
#include "model/CoincidentNodes.h"
#include "model/Editing.h"
#include "base/Errors.h"

namespace kavrel {

namespace {

bool isMarker(std::string_view line) { return trimControls(line) == "AcDbLine"; }

// The coordinate a group code line stands for (0..5: PX PY PZ QX QY QZ), or -1. The code is
// the whole line, whatever blanks pad it (" 10", "10", "10 ").
int groupCode(std::string_view line) {
    static constexpr std::string_view kCodes[6] = {"10", "20", "30", "11", "21", "31"};
    line = trimControls(line);
    for (int c = 0; c < 6; ++c)
        if (line == kCodes[c]) return c;
    return -1;
}

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

[[noreturn]] void refuseBinary(std::string_view source) {
    throw EFileError((source.empty() ? std::string() : std::string(source) + ": ") +
                     "binary DXF is not supported");
}

// A key that is the same for a line and for the line reversed (the smaller end first).
struct LineKey {
    std::array<double, 6> v;
    bool operator==(const LineKey&) const = default;
};
LineKey keyOf(const TLINE& l) {
    const std::array<double, 3> p{l.PX, l.PY, l.PZ}, q{l.QX, l.QY, l.QZ};
    const bool pFirst = p <= q;
    const auto& a = pFirst ? p : q;
    const auto& b = pFirst ? q : p;
    // 0.0 and -0.0 are the same point.
    return {{a[0] + 0.0, a[1] + 0.0, a[2] + 0.0, b[0] + 0.0, b[1] + 0.0, b[2] + 0.0}};
}
struct LineKeyHash {
    std::size_t operator()(const LineKey& k) const {
        std::size_t h = 0;
        for (double d : k.v) h = h * 1000003u ^ std::hash<double>{}(d);
        return h;
    }
};

std::string where(std::string_view source, std::size_t index) {
    const std::string number = std::to_string(index + 1);
    if (source.empty()) return "Line " + number + ": ";
    return std::string(source) + ", line " + number + ": ";
}

// Reads the entity whose marker is line j.
template <class Lines>
TLINE readEntity(const Lines& text, std::size_t j, std::string_view source) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    const auto cutOff = [&]() {
        throw EFileError(where(source, j) +
                         "the LINE entity marked on this line is cut off by the end of the file "
                         "(its group codes take the 13 lines after the marker)");
    };
    for (std::size_t k = 1; k <= DXF_WINDOW; ++k) {
        if (j + k >= text.size()) cutOff();
        const int code = groupCode(text[j + k]);
        if (code < 0) continue;
        if (j + k + 1 >= text.size()) cutOff();
        const std::string_view value = trimControls(text[j + k + 1]);
        try {
            v[code] = parseDouble(value);
        } catch (const EConvertError& e) {
            throw EConvertError(where(source, j + k + 1) + e.what());
        }
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

double lengthOf(const TLINE& l) {
    const double dx = l.QX - l.PX, dy = l.QY - l.PY, dz = l.QZ - l.PZ;
    return std::sqrt(checkedResult(dx * dx + dy * dy + dz * dz));
}

// The import over lines held as strings or as views of one decoded text.
template <class Lines>
void loadDxf(Model& target, UiHooks& ui, const Lines& DXF_TEXT, DxfImport& result, std::string_view source) {
    result.log.clear();
    if (!DXF_TEXT.empty() && std::string_view(DXF_TEXT[0]).substr(0, kBinarySentinel.size()) == kBinarySentinel)
        refuseBinary(source);
    result.log.emplace_back("IMPORT LINES");

    std::vector<std::size_t> markers;
    for (std::size_t j = 0; j < DXF_TEXT.size(); ++j)
        if (isMarker(DXF_TEXT[j])) markers.push_back(j);
    result.log.push_back("NUM OF LINES = " + formatD(static_cast<long long>(markers.size())));

    // Read the whole drawing first: a failure leaves the model as it was.
    std::vector<TLINE> lines(1);
    lines.reserve(markers.size() + 1);
    std::unordered_set<LineKey, LineKeyHash> seen;
    seen.reserve(markers.size());
    int zeroLength = 0, shortLines = 0, repeated = 0;
    for (const std::size_t j : markers) {
        const TLINE l = readEntity(DXF_TEXT, j, source);
        double length = 0;
        try {
            length = lengthOf(l);
        } catch (const EMathError& e) {
            throw EMathError(where(source, j) + e.what());
        }
        if (length == 0) ++zeroLength;
        else if (!(length > DXF_MIN_LENGTH)) ++shortLines;
        else if (!seen.insert(keyOf(l)).second) ++repeated;
        else lines.push_back(l);
    }
    const int accepted = static_cast<int>(lines.size()) - 1;
    result.DXF_LINE = std::move(lines);
    result.NUM_DXF_LINE = accepted;
    result.log.push_back("FINISH IMPORT LINE, " + formatD(accepted));
    result.skippedZeroLength = zeroLength;
    result.skippedShort = shortLines;
    result.skippedRepeated = repeated;
    if (zeroLength + shortLines + repeated > 0)
        result.log.push_back("SKIPPED LINES, " + formatD(zeroLength + shortLines + repeated) + ": " +
                             formatD(zeroLength) + " OF ZERO LENGTH, " + formatD(shortLines) +
                             " OF LENGTH 50 OR LESS, " + formatD(repeated) + " REPEATING AN EARLIER LINE");

    // The new model is built apart and put in place at the end.
    Model m;
    BUILD_NEW_FILE(m);
    m.NODE.reserve(2 * static_cast<std::size_t>(accepted) + 1);
    m.FRAME.reserve(static_cast<std::size_t>(accepted) + 1);
    const std::vector<TLINE>& L = result.DXF_LINE;
    for (int k = 1; k <= accepted; ++k) {
        const TLINE& l = L[static_cast<std::size_t>(k)];
        ADD_NEW_NODE(m, silentUi(), l.PX, l.PY, l.PZ);
    }
    for (int k = 1; k <= accepted; ++k) {
        const TLINE& l = L[static_cast<std::size_t>(k)];
        ADD_NEW_NODE(m, silentUi(), l.QX, l.QY, l.QZ);
    }
    result.log.push_back("FINISH IMPORT NODE, " + formatD(m.NUM_NODE));
    m.setFrameCount(0);
    for (int k = 1; k <= accepted; ++k) {
        const TLINE& l = L[static_cast<std::size_t>(k)];
        ADD_NEW_FRAME2(m, l.PX, l.PY, l.PZ, l.QX, l.QY, l.QZ);
    }
    result.log.push_back("FINISH IMPORT FRAME, " + formatD(m.NUM_FRAME));
    if (std::string same = coincidentNodesWarning(coincidentNodePairs(m)); !same.empty())
        result.log.push_back("WARNING: " + same);

    m.SEL_NODE = target.SEL_NODE;
    m.NUM_SEL_NODE = target.NUM_SEL_NODE;
    m.SEL_FRAME = target.SEL_FRAME;
    m.NUM_SEL_FRAME = target.NUM_SEL_FRAME;
    // The imported model is where the user starts from, as an opened one.
    m.clearModified();
    target = std::move(m);
    ui.statusText(3, formatD(target.NUM_NODE));
}

}  // namespace

void LOAD_DXF_FILE(Model& m, UiHooks& ui, const std::vector<std::string>& DXF_TEXT,
                   DxfImport& result, std::string_view source) {
    loadDxf(m, ui, DXF_TEXT, result, source);
}

void importDxf(Model& m, UiHooks& ui, const std::string& path, DxfImport& result) {
    result.log.clear();
    // A drawing can have millions of lines: they are kept as views of the decoded text.
    const std::string bytes = readFileBytes(path);
    if (std::string_view(bytes).substr(0, kBinarySentinel.size()) == kBinarySentinel)
        refuseBinary(std::filesystem::path(path).filename().string());
    std::string storage;
    TextEncoding encoding{};
    const std::vector<std::string_view> lines =
        lineViews(decodeToUtf8(bytes, storage, encoding));
    loadDxf(m, ui, lines, result, std::filesystem::path(path).filename().string());
}

std::vector<std::string> importDxf(Model& m, UiHooks& ui, const std::string& path) {
    DxfImport result;
    importDxf(m, ui, path, result);
    return std::move(result.log);
}

}  // namespace kavrel
