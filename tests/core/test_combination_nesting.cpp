// Deeply nested combinations: a combination held twice by the next, forty levels down, and a
// chain of tens of thousands, are worked out once each (the walk through every path took hours);
// factors whose products overflow are refused, naming the combination. These tests run under a
// CTest timeout (tests/CMakeLists.txt): a return of the walk through every path makes them time
// out instead of passing slowly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "base/Errors.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Combinations.h"
#include "opensees/ResultDiagrams.h"
#include "opensees/TclWriter.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

// A simply supported beam of 6 m under DEAD (10 N/mm down), then the COMBO block.
std::string beamFile(const std::string& comboBlock) {
    return "SYSTEM\n  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\n\n"
           "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=6000  Y=0  Z=0\n\n"
           "RESTRAINT\n  ADD=1  DOF=U1,U2,U3,R1\n  ADD=2  DOF=U2,U3\n\n"
           "MATERIAL\n  NAME=CONC  IDES=S  W=0\n    T=0  E=25500.0  U=0.2\n\n"
           "FRAME SECTION\n  NAME=B300X600 MAT=CONC SH=R T=600.00,300.00\n\n"
           "FRAME\n  1  J=1,2  SEC=B300X600  NSEG=2  ANG=0.00\n\n"
           "LOAD\n  NAME=DEAD\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=-10,-10\n\n"
           "COMBO\n" + comboBlock + "\nEND\n";
}

// D1 = DEAD, then D2..D40 each holding the one before twice, with factors a and b.
std::string fortyLevels(const char* type, double a, double b) {
    std::ostringstream s;
    s << "  NAME=D1  TYPE=" << type << "\n    CASE=DEAD  SF=1\n";
    for (int k = 2; k <= 40; ++k)
        s << "  NAME=D" << k << "  TYPE=" << type << "\n    COMBO=D" << k - 1 << "  SF=" << a << "\n    COMBO=D"
          << k - 1 << "  SF=" << b << "\n";
    return s.str();
}

std::vector<double> fileNumbers(const fs::path& path) {
    std::ifstream in(path);
    std::vector<double> v;
    for (std::string word; in >> word;) v.push_back(std::stod(word));
    return v;
}

Model readText(const std::string& text, const std::string& source = "m.s2k") {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::array<Color, 17> colors{};
    return readS2kModel(lines, colors, source);
}

}  // namespace

TEST(CombinationNesting, FortyLevelsEachHoldingThePreviousTwice) {
    // Each level's values from DEAD's by hand: D1 - D1 is nothing; 0.5 D1 + 0.5 D1 is D1; an
    // envelope of D1 and -D1 spans -|DEAD|..|DEAD|.
    enum Expect { Zero, Dead, PlusMinusDead };
    const struct {
        const char* what;
        const char* type;
        double a, b;
        Expect expect;
    } cases[] = {
        {"linear, D1 - D1", "ADD", 1, -1, Zero},
        {"linear, half and half", "ADD", 0.5, 0.5, Dead},
        {"envelope of D1 and -D1", "ENVE", 1, -1, PlusMinusDead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fs::path(freshFolder(std::string("nesting_") + c.type + (c.b < 0 ? "_minus" : "_half")));
        const fs::path model = dir / "deep.s2k";
        std::ofstream(model) << beamFile(fortyLevels(c.type, c.a, c.b));

        // The program's own run, as kavrel-batch analyze does it.
        const BatchResult run = runBatch("analyze \"" + model.string() + "\" --out-dir \"" + dir.string() + "\"");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find("    COMBINATION: D40\nFINISH!!"), std::string::npos) << run.out;

        const Model m = readText(beamFile(fortyLevels(c.type, c.a, c.b)));
        ASSERT_EQ(m.COMBO.size(), 40u);
        const int KJ = m.NUM_CASE + 40;
        const std::vector<double> dead = fileNumbers(dir / frameResultFileName(1));
        ASSERT_FALSE(dead.empty());
        if (c.expect == PlusMinusDead) {
            const std::vector<ResultTerm> terms = envelopeResults(m, KJ);
            ASSERT_EQ(terms.size(), 2u);
            EXPECT_EQ(terms[0].KJ, 1);
            EXPECT_EQ(terms[0].factor, 1);
            EXPECT_EQ(terms[1].KJ, 1);
            EXPECT_EQ(terms[1].factor, -1);
            const std::vector<double> hi = fileNumbers(dir / frameResultFileName(KJ, ResultSide::Max));
            const std::vector<double> lo = fileNumbers(dir / frameResultFileName(KJ, ResultSide::Min));
            ASSERT_EQ(hi.size(), dead.size());
            ASSERT_EQ(lo.size(), dead.size());
            for (std::size_t i = 0; i < dead.size(); ++i) {
                EXPECT_EQ(hi[i], std::fabs(dead[i])) << i;
                EXPECT_EQ(lo[i], -std::fabs(dead[i])) << i;
            }
            continue;
        }
        const std::vector<double> values = fileNumbers(dir / frameResultFileName(KJ));
        ASSERT_EQ(values.size(), dead.size());
        for (std::size_t i = 0; i < dead.size(); ++i) EXPECT_EQ(values[i], c.expect == Dead ? dead[i] : 0.0) << i;

        // The Tcl export of the deepest combination: DEAD's load times its factor (1 or 0).
        const BatchResult tcl = runBatch("tcl \"" + model.string() + "\" --combo D40");
        ASSERT_EQ(tcl.code, 0) << tcl.err;
        EXPECT_NE(tcl.out.find("## Load Combination = D40"), std::string::npos);
        EXPECT_EQ(tcl.out.find("INF"), std::string::npos);
        EXPECT_EQ(linearCaseFactors(m, 39), (std::vector<double>{0, c.expect == Dead ? 1.0 : 0.0}));
    }
}

TEST(CombinationNesting, AChainOfEightyThousandIsReadCheckedAndExpandedInLinearTime) {
    // C1 = DEAD, Ck = C(k-1) + DEAD: the factor of DEAD in Ck is k.
    constexpr int n = 80000;
    Model m = newModel();
    addCase(m, "DEAD");
    m.COMBO.resize(n);
    for (int k = 1; k <= n; ++k) {
        TCOMBO& c = m.COMBO[static_cast<std::size_t>(k - 1)];
        c.NAME = "C" + std::to_string(k);
        if (k > 1) c.TERMS.push_back({"C" + std::to_string(k - 1), 1});
        c.TERMS.push_back({"DEAD", 1});
    }
    ASSERT_EQ(combinationsRefusal(m, m.COMBO), "");
    EXPECT_EQ(linearCaseFactors(m, n - 1)[1], n);
    const CombinationExpansion x = expandCombinations(m);
    for (int k : {1, 2, 1000, n}) EXPECT_EQ(x.factors[static_cast<std::size_t>(k - 1)][1], k);

    // The same list through the model file.
    std::string block;
    for (const TCOMBO& c : m.COMBO) {
        block += "  NAME=" + c.NAME + "  TYPE=ADD\n";
        for (const TCOMBO_TERM& t : c.TERMS) block += "    CASE=" + t.NAME + "  SF=1\n";
    }
    const Model read = readText(beamFile(block));
    ASSERT_EQ(read.COMBO.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(linearCaseFactors(read, n - 1)[1], n);

    // Closed into a cycle at its far end: refused, the path named by its ends.
    m.COMBO.front().TERMS.push_back({"C" + std::to_string(n), 1});
    int which = -1;
    const std::string why = combinationsRefusal(m, m.COMBO, &which);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(why.rfind("Combination \"C1\" holds itself through C1 -> C80000 -> C79999 -> ", 0), 0u) << why;
    EXPECT_NE(why.find("... (79988 more) -> C7 -> C6 -> C5 -> C4 -> C3 -> C2 -> C1: a cycle of combinations has no value."),
              std::string::npos)
        << why;

    // A chain of envelopes each adding a term of its own: refused once the envelopes together
    // gather too many results, naming the one where that happens, not hanging.
    Model e = newModel();
    addCase(e, "DEAD");
    e.COMBO.resize(n);
    for (int k = 1; k <= n; ++k) {
        TCOMBO& c = e.COMBO[static_cast<std::size_t>(k - 1)];
        c.NAME = "E" + std::to_string(k);
        c.TYPE = COMBO_ENVELOPE;
        if (k > 1) c.TERMS.push_back({"E" + std::to_string(k - 1), 1});
        c.TERMS.push_back({"DEAD", static_cast<double>(k)});
    }
    // E(k) gathers k results: E1..Ek together k (k + 1) / 2, past two million at k = 2000.
    const std::string tooMany = combinationsRefusal(e, e.COMBO, &which);
    EXPECT_EQ(which, 1999);
    EXPECT_EQ(tooMany.rfind("Combination \"E2000\": the envelopes up to it gather more than 2000000 load cases", 0), 0u)
        << tooMany;
}

TEST(CombinationNesting, FactorsWhoseProductsOverflowAreRefusedNamingTheCombination) {
    const auto combo = [](const char* name, int type, std::vector<TCOMBO_TERM> terms) {
        TCOMBO c;
        c.NAME = name;
        c.TYPE = type;
        c.TERMS = std::move(terms);
        return c;
    };
    const struct {
        const char* what;
        std::vector<TCOMBO> combos;   // the second is refused
        std::string refusal;
    } cases[] = {
        {"linear",
         {combo("A", COMBO_ADD, {{"DEAD", 1e200}}), combo("B", COMBO_ADD, {{"A", -1e200}})},
         "Combination \"B\": the factor of load case \"DEAD\" works out to -infinity once its nested combinations are "
         "multiplied through; every factor must be a finite number."},
        {"envelope",
         {combo("A", COMBO_ENVELOPE, {{"DEAD", 1e200}}), combo("B", COMBO_ENVELOPE, {{"A", 1e200}})},
         "Combination \"B\": the factor of \"DEAD\" works out to +infinity once its nested envelopes are multiplied "
         "through; every factor must be a finite number."},
        {"infinity minus infinity",
         {combo("A", COMBO_ADD, {{"DEAD", 1e300}}), combo("B", COMBO_ADD, {{"A", 1e300}, {"A", -1e300}})},
         "Combination \"B\": the factor of load case \"DEAD\" works out to not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader: the line of B's NAME= (the COMBO block starts on line 27) and the reason.
        std::ostringstream block;
        block.precision(17);
        for (const TCOMBO& k : c.combos) {
            block << "  NAME=" << k.NAME << "  TYPE=" << (k.TYPE == COMBO_ADD ? "ADD" : "ENVE") << "\n";
            for (const TCOMBO_TERM& t : k.TERMS) block << "    CASE=" << t.NAME << "  SF=" << t.SF << "\n";
        }
        try {
            readText(beamFile(block.str()));
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("line 30"), std::string::npos) << text;
            EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
        }
        // The analysis and the Tcl export of a model that holds them all the same (as a model
        // built in memory could).
        Model m = readText(beamFile("  NAME=OK\n    CASE=DEAD\n"));
        m.COMBO = c.combos;
        int which = -1;
        EXPECT_NE(combinationsRefusal(m, m.COMBO, &which).find(c.refusal), std::string::npos);
        EXPECT_EQ(which, 1);
        const std::string folder = freshFolder("overflow_refused");
        Model run = m;
        ElementWork w;
        EXPECT_THROW(runAnalysis(run, w, folder, [](const std::string&) {}), ELoadError);
        EXPECT_TRUE(fs::is_empty(folder));
        if (m.COMBO[1].TYPE == COMBO_ADD) {
            Model tcl = m;
            try {
                GENOPENSEES(tcl, tcl.NUM_CASE + 2);
                ADD_FAILURE() << "tcl";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
        }
    }
}

TEST(CombinationOverflow, AnalysisOverflowsNameTheCaseNodeOrCombination) {
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        // Two joint loads whose sum leaves the range of numbers.
        {"a load case's loads",
         "  NAME=OK\n    CASE=DEAD\n",
         "Load case WIND: the loads on node 2 in U1 add up beyond the range of numbers"},
        // DEAD's moments (some 4.5e7 N mm) times 1e308.
        {"a combination's values",
         "  NAME=BIG\n    CASE=DEAD  SF=1e308\n",
         "Combination \"BIG\": an end force of frame 1 works out beyond the range of numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = readText(beamFile(c.text));
        if (c.message.rfind("Load case", 0) == 0) {
            addCase(m, "WIND");
            addJointLoad(m, "WIND", 2, 1e308, 0, 0, 0, 0, 0);
            addJointLoad(m, "WIND", 2, 1e308, 0, 0, 0, 0, 0);
        }
        const std::string folder = freshFolder("overflow_named");
        ElementWork w;
        try {
            runAnalysis(m, w, folder, [](const std::string&) {});
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}
