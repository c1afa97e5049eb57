// The s2k model writer; see S2kWriter.h.
#include "io/S2kWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "base/NumberFormat.h"
#include "io/TextFile.h"
#include "model/AreaLoads.h"
#include "model/EndReleases.h"
#include "model/Spectrum.h"

namespace kavrel {

namespace {

std::string D(long long v) { return formatD(v); }
std::string F(double v, int decimals) { return formatFixedExact(v, decimals); }

// A name followed by a single blank. An empty name gets a second blank: "NAME= MAT" would put
// the next key where the name belongs, "NAME=  MAT" reads back as an empty name.
std::string nameThenBlank(const std::string& name) { return name.empty() ? "  " : name + " "; }

std::string shapePart(const TSECTION& s) {
    switch (s.SHAPE) {
        case SHAPE_RECT: return "SH=R T=" + F(s.T1, 2) + "," + F(s.T2, 2);
        case SHAPE_I:
            return "SH=I T=" + F(s.T1, 2) + "," + F(s.T2, 2) + "," + F(s.T3, 2) + "," +
                   F(s.T4, 2) + "," + F(s.T5, 2) + "," + F(s.T6, 2);
        case SHAPE_BOX:
            return "SH=B T=" + F(s.T1, 2) + "," + F(s.T2, 2) + "," + F(s.T3, 2) + "," +
                   F(s.T4, 2);
        case SHAPE_PIPE: return "SH=P T=" + F(s.T1, 2) + "," + F(s.T2, 2);
        // Typed properties in their shortest exact form: a table's values read back as typed.
        case SHAPE_GENERAL:
            return "SH=G A=" + shortestNumber(s.T1) + " AS2=" + shortestNumber(s.T2) + " AS3=" + shortestNumber(s.T3) +
                   " J=" + shortestNumber(s.T4) + " I22=" + shortestNumber(s.T5) + " I33=" + shortestNumber(s.T6);
        default: return "SH=NONE";  // reads back as a section without shape
    }
}

bool writableFrameLoad(const TLOAD& l) { return l.DIR >= LOAD_DIR_1 && l.DIR <= LOAD_DIR_GLOBAL_Z; }

// A relative distance or a factor in the shortest form that reads back as the same number (no
// locale).
std::string relativeDistance(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A coefficient of thermal expansion as the files have always carried it: the shortest plain
// decimal that reads back as the value, without the zero before the point (.0000117).
std::string expansionText(double v) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    if (s.size() > 2 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
    else if (s.size() > 3 && s[0] == '-' && s[1] == '0' && s[2] == '.') s.erase(1, 1);
    return s;
}

// A frame load as read: its range and its values at both ends, under its direction key.
std::string frameLoadLine(const TLOAD& l) {
    static constexpr const char* kKeys[7] = {"", "U1", "U2", "U3", "UX", "UY", "UZ"};
    return "      ADD=" + D(l.NUM) + "  RD=" + relativeDistance(l.RD1) + "," + relativeDistance(l.RD2) +
           "  " + kKeys[l.DIR] + "=" + F(l.F1, 2) + "," + F(l.F2, 2);
}

// A weight or mass per unit volume in the shortest form that reads back as the same number, its
// exponent with a capital E as the files have always had it ("7.681955E-05").
std::string densityText(double v) {
    std::string s = shortestNumber(v);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The point loads, settlements and temperature loads of case `name`, each kind under its TYPE=
// line when the case has any; records naming a frame or node that does not exist are left out,
// as the other loads are (they would make the file unreadable). Values in their shortest exact
// form.
void appendOtherLoads(const Model& m, const std::string& name, std::vector<std::string>& out) {
    static constexpr const char* kDirKeys[7] = {"", "U1", "U2", "U3", "UX", "UY", "UZ"};
    static constexpr const char* kDofKeys[6] = {"U1", "U2", "U3", "R1", "R2", "R3"};
    const auto each = [&](int type, const char* heading, auto&& line) {
        bool headed = false;
        for (int r = 1; r <= m.NUM_LOAD; ++r) {
            const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
            if (l.TY != type || l.LCASE != name) continue;
            if (isNodeLoad(type) ? !m.validNode(l.NUM) : !m.validFrame(l.NUM)) continue;
            if (type == LOAD_POINT && !writableFrameLoad(l)) continue;
            if (!headed) out.emplace_back(heading);
            headed = true;
            out.push_back(line(l));
        }
    };
    each(LOAD_POINT, "    TYPE=CONCENTRATED", [](const TLOAD& l) {
        return "      ADD=" + D(l.NUM) + "  RD=" + relativeDistance(l.RD1) + "  " + kDirKeys[l.DIR] + "=" +
               shortestNumber(l.F1);
    });
    each(LOAD_DISPLACEMENT, "    TYPE=DISPLACEMENT", [](const TLOAD& l) {
        std::string line = "      ADD=" + D(l.NUM);
        const double v[6] = {l.F1, l.F2, l.F3, l.F4, l.F5, l.F6};
        for (std::size_t d = 0; d < 6; ++d)
            if (v[d] != 0) line += std::string("  ") + kDofKeys[d] + "=" + shortestNumber(v[d]);
        return line;
    });
    each(LOAD_TEMPERATURE, "    TYPE=TEMPERATURE", [](const TLOAD& l) {
        return "      ADD=" + D(l.NUM) + "  T=" + shortestNumber(l.F1) + "  T2=" + shortestNumber(l.F2) +
               "  T3=" + shortestNumber(l.F3);
    });
}

}  // namespace

std::vector<std::string> s2kLines(const Model& m) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(m.NUM_NODE) * 2 + static_cast<std::size_t>(m.NUM_FRAME) +
                static_cast<std::size_t>(m.NUM_LOAD) + static_cast<std::size_t>(m.NUM_SEC) +
                2 * static_cast<std::size_t>(m.NUM_MAT) + 64);
    const auto node = [&](int k) -> const TNODE& { return m.NODE[static_cast<std::size_t>(k)]; };

    out.emplace_back("SYSTEM");
    out.emplace_back("  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N");
    out.emplace_back();

    out.emplace_back("JOINT");
    for (int k = 1; k <= m.NUM_NODE; ++k) {
        const TNODE& n = node(k);
        out.push_back("  " + D(k) + "  X=" + formatF(n.X, 3) + "  Y=" + formatF(n.Y, 3) +
                      "  Z=" + formatF(n.Z, 3));
    }
    out.emplace_back();

    out.emplace_back("RESTRAINT");
    static constexpr const char* kDof[7] = {"", "U1,", "U2,", "U3,", "R1,", "R2,", "R3,"};
    for (int k = 1; k <= m.NUM_NODE; ++k) {
        const TNODE& n = node(k);
        long long sum = 0;
        for (int d = 1; d <= 6; ++d) sum += n.FIX[static_cast<std::size_t>(d)];
        if (sum <= 0) continue;
        std::string list;
        for (int d = 1; d <= 6; ++d)
            if (n.FIX[static_cast<std::size_t>(d)] == 1) list += kDof[d];
        out.push_back("  ADD=" + D(k) + "  DOF=" + list);
    }
    out.emplace_back();

    bool anyMass = false;
    for (int k = 1; k <= m.NUM_NODE && !anyMass; ++k)
        anyMass = node(k).M[1] != 0 || node(k).M[2] != 0 || node(k).M[3] != 0;
    if (anyMass) {
        out.emplace_back("MASS");
        for (int k = 1; k <= m.NUM_NODE; ++k) {
            const TNODE& n = node(k);
            if (n.M[1] == 0 && n.M[2] == 0 && n.M[3] == 0) continue;
            out.push_back("  ADD=" + D(k) + "  U1=" + F(n.M[1], 2) + "  U2=" + F(n.M[2], 2) +
                          "  U3=" + F(n.M[3], 2));
        }
        out.emplace_back();
    }

    out.emplace_back("MATERIAL");
    for (int k = 1; k <= m.NUM_MAT; ++k) {
        const TMAT& mat = m.MAT[static_cast<std::size_t>(k)];
        out.push_back("  NAME=" + mat.NAME + "  IDES=S  W=" + densityText(mat.W) +
                      (mat.M != 0 ? "  M=" + densityText(mat.M) : std::string()));
        out.push_back("    T=0  E=" + F(mat.E, 1) + "  U=" + F(mat.U, 1) +
                      "  A=" + expansionText(mat.A) + "  FY=344.7379");
    }
    out.emplace_back();

    out.emplace_back("FRAME SECTION");
    for (int k = 1; k <= m.NUM_SEC; ++k) {
        const TSECTION& s = m.SEC[static_cast<std::size_t>(k)];
        const std::string material =
            m.validMaterial(s.MAT) ? m.MAT[static_cast<std::size_t>(s.MAT)].NAME : "";
        out.push_back("  NAME=" + nameThenBlank(s.NAME) + "MAT=" + nameThenBlank(material) +
                      shapePart(s));
    }
    out.emplace_back();

    out.emplace_back("FRAME");
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        const std::string section =
            m.validSection(f.SECNUM) ? m.SEC[static_cast<std::size_t>(f.SECNUM)].NAME : "";
        out.push_back("  " + D(k) + "  J=" + D(f.I) + "," + D(f.J) + "  SEC=" + section +
                      "  NSEG=2  ANG=" + F(f.ANG, 2));
    }
    out.emplace_back();

    out.emplace_back("LOAD");
    // A case name used twice is written once, with the loads of that name: the reader refuses
    // a name given twice.
    std::unordered_set<std::string> written;
    const int cases = std::min(std::max(m.NUM_CASE, 0), MAX_LOAD_CASE);
    for (int c = 1; c <= cases; ++c) {
        const std::string& name = m.LOAD_CASE[static_cast<std::size_t>(c - 1)];
        if (!written.insert(name).second) continue;
        const double sw = m.CASE_SW[static_cast<std::size_t>(c - 1)];
        out.push_back("  NAME=" + name + (sw != 0 ? "  SW=" + shortestNumber(sw) : std::string()));
        out.emplace_back("    TYPE=FORCE");
        // Loads on a node or frame that does not exist would make the file unreadable.
        for (int r = 1; r <= m.NUM_LOAD; ++r) {
            const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
            if (l.TY != LOAD_JOINT || l.LCASE != name || !m.validNode(l.NUM)) continue;
            out.push_back("      ADD=" + D(l.NUM) + "  UX=" + F(l.F1, 2) + "  UY=" + F(l.F2, 2) +
                          "  UZ=" + F(l.F3, 2) + "  RX=" + F(l.F4, 2) + "  RY=" + F(l.F5, 2) +
                          "  RZ=" + F(l.F6, 2));
        }
        bool typeWritten = false;
        for (int r = 1; r <= m.NUM_LOAD; ++r) {
            const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
            // A record without a direction carries no load, and would not read back.
            if (l.TY != LOAD_FRAME || l.LCASE != name || !m.validFrame(l.NUM) || !writableFrameLoad(l))
                continue;
            if (!typeWritten) out.emplace_back("    TYPE=DISTRIBUTED");
            typeWritten = true;
            out.push_back(frameLoadLine(l));
        }
        appendOtherLoads(m, name, out);
    }
    out.emplace_back();

    // Combinations, in their order; a term names a load case (CASE=) or a combination (COMBO=).
    if (!m.COMBO.empty()) {
        out.emplace_back("COMBO");
        for (const TCOMBO& c : m.COMBO) {
            out.push_back("  NAME=" + c.NAME + "  TYPE=" + (c.TYPE == COMBO_ENVELOPE ? "ENVE" : "ADD"));
            for (const TCOMBO_TERM& t : c.TERMS) {
                const bool isCase = std::find(m.LOAD_CASE.begin(), m.LOAD_CASE.begin() + cases, t.NAME) !=
                                    m.LOAD_CASE.begin() + cases;
                out.push_back(std::string(isCase ? "    CASE=" : "    COMBO=") + t.NAME + "  SF=" + relativeDistance(t.SF));
            }
        }
        out.emplace_back();
    }
    // End releases, frame by frame, and spring supports, joint by joint, where there are any.
    bool anyRelease = false;
    for (int k = 1; k <= m.NUM_FRAME && !anyRelease; ++k) anyRelease = hasReleases(m.FRAME[static_cast<std::size_t>(k)]);
    if (anyRelease) {
        out.emplace_back("RELEASE");
        const std::array<std::string, 4> keys = releaseSpringKeys();
        for (int k = 1; k <= m.NUM_FRAME; ++k) {
            const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
            if (!hasReleases(f)) continue;
            std::string line = "  ADD=" + D(k);
            for (int end = 0; end < 2; ++end)
                if (const std::string list = releaseList(f, end); !list.empty())
                    line += std::string(end == 0 ? "  I=" : "  J=") + list;
            for (int key = 0; key < 4; ++key) {
                const std::size_t e = static_cast<std::size_t>(releaseSpringAction(key));
                if (f.REL[e] == 1 && f.RELK[e] > 0) line += "  " + keys[static_cast<std::size_t>(key)] + "=" + shortestNumber(f.RELK[e]);
            }
            out.push_back(std::move(line));
        }
        out.emplace_back();
    }
    bool anySpring = false;
    for (int k = 1; k <= m.NUM_NODE && !anySpring; ++k) anySpring = hasSprings(node(k));
    if (anySpring) {
        out.emplace_back("SPRING");
        static constexpr const char* kKeys[7] = {"", "U1", "U2", "U3", "R1", "R2", "R3"};
        for (int k = 1; k <= m.NUM_NODE; ++k) {
            const TNODE& n = node(k);
            if (!hasSprings(n)) continue;
            std::string line = "  ADD=" + D(k);
            for (std::size_t d = 1; d <= 6; ++d) line += std::string("  ") + kKeys[d] + "=" + shortestNumber(n.SPRING[d]);
            out.push_back(std::move(line));
        }
        out.emplace_back();
    }
    // Response spectrum functions and cases (the file's own numbers: shortest exact text).
    if (!m.SPECTRUM_FUNCTION.empty()) {
        out.emplace_back("SPECTRUM FUNCTION");
        const auto N = [](double v) { return shortestNumber(v); };
        for (const TSPECTRUM_FUNCTION& f : m.SPECTRUM_FUNCTION) {
            std::string line = "  NAME=" + f.NAME + "  TYPE=" + spectrumTypeWord(f.TYPE);
            if (f.TYPE != SPECTRUM_TABLE)
                line += "  AG=" + N(f.AG) + "  S=" + N(f.S) + "  TB=" + N(f.TB) + "  TC=" + N(f.TC) + "  TD=" + N(f.TD);
            if (f.TYPE == SPECTRUM_CODE) line += "  Q=" + N(f.Q) + "  BETA=" + N(f.BETA);
            if (f.TYPE == SPECTRUM_ELASTIC) line += "  XI=" + N(f.XI);
            out.push_back(std::move(line));
            if (f.TYPE == SPECTRUM_TABLE)
                for (const TSPECTRUM_POINT& p : f.POINTS) out.push_back("    T=" + N(p.T) + "  SA=" + N(p.SA));
        }
        out.emplace_back();
    }
    if (!m.SPECTRUM_CASE.empty()) {
        out.emplace_back("SPECTRUM CASE");
        static constexpr const char* kDirs[3] = {"X", "Y", "Z"};
        for (const TSPECTRUM_CASE& c : m.SPECTRUM_CASE) {
            out.push_back("  NAME=" + c.NAME + "  MODAL=" + modalCombinationWord(c.MODAL) + "  DAMP=" + shortestNumber(c.DAMP) +
                          "  DIRCOMB=" + directionalCombinationWord(c.DIRCOMB) + "  MODES=" + D(c.MODES));
            for (std::size_t d = 0; d < 3; ++d)
                if (!c.FUNC[d].empty())
                    out.push_back(std::string("    DIR=") + kDirs[d] + "  FUNC=" + c.FUNC[d] + "  SF=" + shortestNumber(c.SF[d]));
        }
        out.emplace_back();
    }
    // The mass source when it is not the joint masses alone, and the floor area loads.
    if (m.MASS_SOURCE != TMASS_SOURCE{}) {
        out.emplace_back("MASS SOURCE");
        out.push_back(std::string("  JOINTS=") + (m.MASS_SOURCE.JOINTS ? "YES" : "NO") +
                      "  MATERIALS=" + (m.MASS_SOURCE.MATERIALS ? "YES" : "NO"));
        for (const TCOMBO_TERM& t : m.MASS_SOURCE.CASES)
            out.push_back("  CASE=" + t.NAME + "  SF=" + shortestNumber(t.SF));
        out.emplace_back();
    }
    if (!m.AREA_LOAD.empty()) {
        out.emplace_back("AREA LOAD");
        for (const TAREA_LOAD& a : m.AREA_LOAD) {
            std::string nodes;
            for (const int n : a.NODES) nodes += (nodes.empty() ? "" : ",") + D(n);
            std::string line = "  CASE=" + a.LCASE + "  NODES=" + nodes + "  Q=" + shortestNumber(a.Q) +
                               "  DIST=" + areaDistributionWord(a.DIST);
            if (a.DIST == AREA_ONE_WAY) line += std::string("  DIR=") + areaDirectionWord(a.DIR);
            out.push_back(std::move(line));
        }
        out.emplace_back();
    }
    // Diaphragms, in their order: twenty joints a line, further lines with NODES= alone.
    if (!m.DIAPHRAGM.empty()) {
        out.emplace_back("DIAPHRAGM");
        for (const TDIAPHRAGM& d : m.DIAPHRAGM) {
            constexpr std::size_t kPerLine = 20;
            for (std::size_t k = 0; k < d.NODES.size() || k == 0; k += kPerLine) {
                std::string line = k == 0 ? "  NAME=" + d.NAME + "  NODES=" : std::string("    NODES=");
                for (std::size_t i = k; i < std::min(d.NODES.size(), k + kPerLine); ++i)
                    line += (i > k ? "," : "") + D(d.NODES[i]);
                out.push_back(std::move(line));
            }
        }
        out.emplace_back();
    }
    out.emplace_back("END");
    return out;
}

void SAVE_MODEL_DATA(const Model& m, ModelFileState& file) { file.MODEL_TEXT = s2kLines(m); }

TextEncoding saveModelFile(Model& m, ModelFileState& file, const std::string& path) {
    SAVE_MODEL_DATA(m, file);
    const TextEncoding written = writeTextFile(path, file.MODEL_TEXT, file.MODEL_ENCODING);
    m.clearModified();
    return written;
}

}  // namespace kavrel
