// Load combinations: their rules, the expansion into case factors, envelopes, the COMBO block
// of the model file, the combination result files of the analysis (checked against a direct
// solution of the factored loads), the result stamp and the load case commands that keep
// combinations consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "AnalysisModels.h"
#include "RecordingUi.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "base/Errors.h"
#include "base/NumberFormat.h"
#include "commands/LoadCases.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "model/Combinations.h"
#include "model/ModelClock.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

// The type is a plain int, so the tests can also build a combination with a type the rules do not
// know, such as 7. The order of the terms is kept, because messages count terms by position ("term
// 2 names no load case").
TCOMBO combo(const std::string& name, int type, std::vector<TCOMBO_TERM> terms) {
    TCOMBO c;
    c.NAME = name;
    c.TYPE = type;
    c.TERMS = std::move(terms);
    return c;
}

// The order of the calls fixes the numbers used throughout: DEAD is case 1, LIVE 2, WIND 3, and
// the first combination of a list follows as result 4.
Model casesOnly() {
    Model m = newModel();
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addCase(m, "WIND");
    return m;
}

}  // namespace

// Each row hands a whole list of combinations to combinationsRefusal and expects either an empty
// text or a message with the given wording, together with the position of the combination to
// blame. The model itself holds only the load cases; the list is passed separately, so a list can
// be checked before it is stored.
TEST(Combinations, RulesNameTheCombinationAndTheReason) {
    const Model m = casesOnly();
    const TCOMBO uls = combo("ULS", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}});
    const TCOMBO env = combo("ENV", COMBO_ENVELOPE, {{"ULS", 1}, {"WIND", -1}});
    struct Case {
        const char* what;
        std::vector<TCOMBO> combos;
        std::string refusal;   // empty: sound
        // Zero-based position in the list of the combination that is blamed, -1 for a sound list.
        // The messages count from one: the nameless combination at position 1 is "Combination
        // number 2". When two combinations share a name, the first of them is blamed.
        int which;
    };
    const Case cases[] = {
        {"sound, nested both ways", {uls, env, combo("E2", COMBO_ENVELOPE, {{"ENV", 2}, {"DEAD", 1}})}, "", -1},
        {"a term defined later in the list", {combo("A", COMBO_ADD, {{"B", 1}}), combo("B", COMBO_ADD, {{"DEAD", 1}})}, "", -1},
        {"no name", {uls, combo("", COMBO_ADD, {{"DEAD", 1}})}, "Combination number 2 has no name.", 1},
        {"a blank in the name", {combo("U 1", COMBO_ADD, {{"DEAD", 1}})},
         "The combination name \"U 1\" holds a blank or a double quote; a combination name is one word without quotes.", 0},
        {"a quote in the name", {combo("U\"1", COMBO_ADD, {{"DEAD", 1}})}, "holds a blank or a double quote", 0},
        {"a load case's name", {combo("dead", COMBO_ADD, {{"LIVE", 1}})},
         "Combination \"dead\": a load case named \"DEAD\" exists already; names of load cases and combinations are "
         "compared without regard to case.", 0},
        {"another combination's name", {uls, combo("uls", COMBO_ADD, {{"LIVE", 1}})},
         "Combination \"ULS\": a combination named \"uls\" exists already", 0},
        {"empty", {combo("E", COMBO_ADD, {})},
         "Combination \"E\" is empty: it needs at least one load case or combination with its factor.", 0},
        {"unknown type", {combo("T", 7, {{"DEAD", 1}})}, "Combination \"T\": its type is unknown", 0},
        {"a term without a name", {combo("N", COMBO_ADD, {{"DEAD", 1}, {"", 1}})},
         "Combination \"N\": term 2 names no load case or combination.", 0},
        {"missing case", {combo("M", COMBO_ADD, {{"SNOW", 1}})},
         "Combination \"M\": no load case or combination is named \"SNOW\".", 0},
        {"names are exact", {combo("M", COMBO_ADD, {{"dead", 1}})}, "no load case or combination is named \"dead\"", 0},
        {"infinite factor", {combo("F", COMBO_ADD, {{"DEAD", HUGE_VAL}})},
         "Combination \"F\": the factor of \"DEAD\" is not a finite number.", 0},
        {"NaN factor", {combo("F", COMBO_ENVELOPE, {{"DEAD", std::nan("")}})}, "is not a finite number", 0},
        {"an envelope in a linear add", {uls, env, combo("SUM", COMBO_ADD, {{"ENV", 1}})},
         "Combination \"SUM\" is a linear add and holds the envelope \"ENV\": a sum of envelopes is not the result "
         "of any load.", 2},
        {"itself", {combo("S", COMBO_ADD, {{"DEAD", 1}, {"S", 1}})},
         "Combination \"S\" holds itself through S -> S: a cycle of combinations has no value.", 0},
        {"a cycle of three", {uls, combo("A", COMBO_ADD, {{"B", 1}}), combo("B", COMBO_ADD, {{"C", 1}}),
                              combo("C", COMBO_ADD, {{"ULS", 1}, {"A", 1}})},
         "Combination \"A\" holds itself through A -> B -> C -> A", 1},
        {"a cycle through envelopes", {combo("E1", COMBO_ENVELOPE, {{"E2", 1}}), combo("E2", COMBO_ENVELOPE, {{"E1", 1}})},
         "Combination \"E1\" holds itself through E1 -> E2 -> E1", 0},
    };
    for (const Case& c : cases) {
        // No row expects -7, so a call that leaves the position unwritten fails, also for the
        // sound lists, where -1 must be set explicitly.
        int which = -7;
        const std::string why = combinationsRefusal(m, c.combos, &which);
        if (c.refusal.empty()) {
            EXPECT_EQ(why, "") << c.what;
        } else {
            // Searched as a part of the message, so a row may give only the telling words and
            // leave out the rest.
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
        }
        EXPECT_EQ(which, c.which) << c.what;
    }
}

TEST(Combinations, LinearCombinationsMultiplyThrough) {
    Model m = casesOnly();
    m.COMBO = {combo("ULS", COMBO_ADD, {{"DEAD", 1.2}, {"LIVE", 1.6}}),
               combo("OUT", COMBO_ADD, {{"ULS", 1.5}, {"DEAD", 1}, {"WIND", -0.5}, {"ULS", -0.5}})};
    ASSERT_EQ(combinationsRefusal(m, m.COMBO), "");
    // The factors are indexed by load case number, so slot 0 is unused and stays 0. The second
    // argument, in contrast, is the zero-based position in COMBO.
    EXPECT_EQ(linearCaseFactors(m, 0), (std::vector<double>{0, 1.2, 1.6, 0}));
    // 1.5 and -0.5 of (1.2 DEAD + 1.6 LIVE), plus DEAD, minus half of WIND.
    const std::vector<double> f = linearCaseFactors(m, 1);
    ASSERT_EQ(f.size(), 4u);
    // By hand: 1.5 x 1.2 - 0.5 x 1.2 + 1 = 2.2 for DEAD and 1.5 x 1.6 - 0.5 x 1.6 = 1.6 for LIVE.
    // Both are sums of rounded products, hence the tolerance; WIND comes from one term only and is
    // compared exactly.
    EXPECT_NEAR(f[1], 2.2, 1e-15);
    EXPECT_NEAR(f[2], 1.6, 1e-15);
    EXPECT_EQ(f[3], -0.5);
    // Load cases come first in the numbering and combinations follow: OUT is the second
    // combination after three cases, 3 + 2 = 5. The lookup respects case, and 0 means that nothing
    // has that name.
    EXPECT_EQ(resultNumberOf(m, "LIVE"), 2);
    EXPECT_EQ(resultNumberOf(m, "OUT"), 5);
    EXPECT_EQ(resultNumberOf(m, "out"), 0);
}

TEST(Combinations, EnvelopesTakeTheLargestAndSmallestOfFactoredTerms) {
    Model m = casesOnly();
    m.COMBO = {combo("ULS", COMBO_ADD, {{"DEAD", 1}, {"LIVE", 2}}),
               combo("ENV", COMBO_ENVELOPE, {{"DEAD", 1}, {"ULS", 1}, {"WIND", -1}}),
               // An envelope of an envelope with a negative factor: its max and min swap.
               combo("NEG", COMBO_ENVELOPE, {{"ENV", -2}}),
               combo("ONE", COMBO_ENVELOPE, {{"LIVE", 3}})};
    ASSERT_EQ(combinationsRefusal(m, m.COMBO), "");
    // Three independent values per case, as three lines of a result file would give. Signs and
    // sizes are mixed so that the largest and smallest come from different terms at different
    // positions.
    const std::vector<double> dead = {1, -2, 0}, live = {3, 1, -1}, wind = {-10, 4, 0.5};
    // The pointers stand in load case order, and the answer has one entry per combination in the
    // order of COMBO. NEG needs the finished sides of ENV, and ENV the finished values of ULS.
    const auto v = combineCaseValues(m, {&dead, &live, &wind});
    ASSERT_EQ(v.size(), 4u);
    // ULS = DEAD + 2 LIVE by hand.
    EXPECT_EQ(v[0].max, (std::vector<double>{7, 0, -2}));
    EXPECT_TRUE(v[0].min.empty());   // a linear combination's one value is max
    // Terms: DEAD {1,-2,0}, ULS {7,0,-2}, -WIND {10,-4,-0.5}.
    EXPECT_EQ(v[1].max, (std::vector<double>{10, 0, 0}));
    // Position by position: the smallest of 1, 7, 10 is 1, of -2, 0, -4 is -4, and of 0, -2, -0.5
    // is -2.
    EXPECT_EQ(v[1].min, (std::vector<double>{1, -4, -2}));
    // -2 x [min, max] = [-2 max, -2 min].
    EXPECT_EQ(v[2].max, (std::vector<double>{-2, 8, 4}));
    // The products -2 x 0 are negative zeros here, which compare equal to 0.
    EXPECT_EQ(v[2].min, (std::vector<double>{-20, 0, 0}));
    EXPECT_EQ(v[3].max, (std::vector<double>{9, 3, -3}));
    // An envelope of a single linear term fills both sides with the same values. Its min is not
    // left empty as it is for a linear combination, so a reader of the sides can count on both.
    EXPECT_EQ(v[3].min, v[3].max);
}

// ---- the COMBO block --------------------------------------------------------------------

namespace {

std::vector<std::string> fileWith(const std::vector<std::string>& comboBlock) {
    std::vector<std::string> t = {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=0  Y=0  Z=3000", "",
                                  "MATERIAL", "  NAME=CONC  IDES=S  W=0", "    T=0  E=25500  U=0.2", "",
                                  "FRAME SECTION", "  NAME=B  MAT=CONC  SH=R  T=500,200", "",
                                  "FRAME", "  1  J=1,2  SEC=B", "",
                                  "LOAD", "  NAME=DEAD", "  NAME=LIVE", ""};   // lines 1..18
    t.insert(t.end(), comboBlock.begin(), comboBlock.end());
    t.emplace_back("END");
    return t;
}

// The name "m.s2k" is passed only to appear at the front of the reader's error messages; the lines
// come from memory.
Model readLines(const std::vector<std::string>& lines, S2kReadNotes* notes = nullptr) {
    std::array<Color, 17> colors{};
    return readS2kModel(lines, colors, "m.s2k", notes);
}

}  // namespace

TEST(CombinationFile, WrittenAfterLoadAndReadBackExactly) {
    Model m = readLines(fileWith({}));
    EXPECT_TRUE(m.COMBO.empty());
    // A model without combinations must not get an empty COMBO block, so its file looks the same
    // as one that knows nothing of combinations.
    const std::vector<std::string> before = s2kLines(m);
    EXPECT_EQ(std::find(before.begin(), before.end(), "COMBO"), before.end());

    // The factors are chosen to be hard to write: 0.1 + 0.2 is not 0.3 but 0.30000000000000004 and
    // needs 17 digits to survive, and -1e-300 needs an exponent. A writer that rounds to fewer
    // digits would fail the comparison after reading back.
    m.COMBO = {combo("ULS1", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}}),
               combo("ULS2", COMBO_ADD, {{"ULS1", 0.1 + 0.2}, {"DEAD", -1e-300}}),
               combo("ENV", COMBO_ENVELOPE, {{"ULS1", 1}, {"ULS2", 1}, {"DEAD", 0.9}})};
    const std::vector<std::string> lines = s2kLines(m);
    const auto at = std::find(lines.begin(), lines.end(), "COMBO");
    ASSERT_NE(at, lines.end());
    // If LOAD were not found, the search would give the end of the list, which is not before the
    // COMBO line, so this also proves that the LOAD block is there.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "LOAD"), at);
    EXPECT_EQ(std::vector<std::string>(at, lines.end()),
              (std::vector<std::string>{"COMBO", "  NAME=ULS1  TYPE=ADD", "    CASE=DEAD  SF=1.35", "    CASE=LIVE  SF=1.5",
                                        "  NAME=ULS2  TYPE=ADD", "    COMBO=ULS1  SF=0.30000000000000004",
                                        "    CASE=DEAD  SF=-1e-300", "  NAME=ENV  TYPE=ENVE", "    COMBO=ULS1  SF=1",
                                        "    COMBO=ULS2  SF=1", "    CASE=DEAD  SF=0.9", "", "END"}));
    S2kReadNotes notes;
    const Model back = readLines(lines, &notes);
    // Compares names, types, terms and factors exactly; the factors must come back as the very
    // same doubles.
    EXPECT_EQ(back.COMBO, m.COMBO);
    EXPECT_TRUE(notes.unused.empty());
    EXPECT_EQ(s2kLines(back), lines);
}

TEST(CombinationFile, ReaderTakesKeysInAnyOrderAndWordsInAnyCase) {
    S2kReadNotes notes;
    const Model m = readLines(fileWith({"combo", "  type=enve  name=E", "    sf=2  case=DEAD", "    COMBO=U",
                                        "  NAME=U", "      LOAD=LIVE  SF=-.5  CASE", "  NAME=V TYPE=ADD CASE=DEAD SF=3", ""}),
                              &notes);
    ASSERT_EQ(m.COMBO.size(), 3u);
    // A term without SF= gets the factor 1, and U may be used here although it is defined only
    // further down.
    EXPECT_EQ(m.COMBO[0], combo("E", COMBO_ENVELOPE, {{"DEAD", 2}, {"U", 1}}));
    // Without TYPE= a combination is a linear add. LOAD= is taken as another word for CASE=, and a
    // number may start with the decimal point.
    EXPECT_EQ(m.COMBO[1], combo("U", COMBO_ADD, {{"LIVE", -0.5}}));
    EXPECT_EQ(m.COMBO[2], combo("V", COMBO_ADD, {{"DEAD", 3}}));
    ASSERT_EQ(notes.unused.size(), 1u);   // the bare word
    EXPECT_EQ(notes.unused[0].line, 24);
}

TEST(CombinationFile, ReaderRefusesWithTheLineAndTheReason) {
    struct Case {
        std::vector<std::string> block;   // from line 19
        std::string error;
    };
    const Case cases[] = {
        {{"COMBO", "  NAME=C  TYPE=ADD", "    CASE=SNOW  SF=1"},
         "m.s2k, line 20: Combination \"C\": no load case or combination is named \"SNOW\"."},
        {{"COMBO", "  NAME=C  TYPE=ADD", "    CASE=DEAD  SF=1.2x"},
         "m.s2k, line 21: Combination \"C\": the factor SF=1.2x of \"DEAD\" is not a number"},
        {{"COMBO", "  NAME=C  TYPE=ADD", "    CASE=DEAD  SF=nan"}, "m.s2k, line 21: Combination \"C\": the factor SF=nan of \"DEAD\" is not a number"},
        {{"COMBO", "  NAME=C  TYPE=ADD", "  NAME=D  TYPE=ENVE", "    CASE=LIVE"},
         "m.s2k, line 20: Combination \"C\" is empty"},
        {{"COMBO", "  NAME=A  TYPE=ADD", "    COMBO=B", "  NAME=B  TYPE=ADD", "    COMBO=A  SF=2"},
         "m.s2k, line 20: Combination \"A\" holds itself through A -> B -> A"},
        {{"COMBO", "  NAME=E  TYPE=ENVE", "    CASE=DEAD", "  NAME=S", "    COMBO=E"},
         "m.s2k, line 22: Combination \"S\" is a linear add and holds the envelope \"E\""},
        {{"COMBO", "  NAME=C  TYPE=SRSS", "    CASE=DEAD"},
         "m.s2k, line 20: Combination \"C\": the type \"SRSS\" is unknown; it must be ADD (linear add) or ENVE (envelope)"},
        {{"COMBO", "    CASE=DEAD  SF=1"}, "m.s2k, line 20: A combination term before the first NAME="},
        {{"COMBO", "  NAME=C", "    SF=2"}, "m.s2k, line 21: A combination factor SF= without CASE="},
        {{"COMBO", "  NAME=C", "    CASE=DEAD  COMBO=X"}, "m.s2k, line 21: A combination line names one load case or combination"},
        {{"COMBO", "  NAME=live", "    CASE=DEAD"}, "m.s2k, line 20: Combination \"live\": a load case named \"LIVE\" exists already"},
        {{"COMBO", "  NAME=C", "    CASE=DEAD", "  NAME=c", "    CASE=DEAD"}, "m.s2k, line 20: Combination \"C\": a combination named \"c\""},
    };
    for (const Case& c : cases) {
        try {
            readLines(fileWith(c.block));
            ADD_FAILURE() << c.error;
        } catch (const EFileError& e) {
            // Only the beginning is compared, so a row may stop before the end of a long message,
            // but the file name, the line and the reason must be right from the first character.
            EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error);
        }
    }
}

// ---- results by superposition ------------------------------------------------------------

namespace {

// A portal in the X-Z plane with an out-of-plane cantilever: three cases with joint loads
// and frame loads (uniform, partial, global and local directions).
Model portal() {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, 3000);
    addNode(m, 4000, 0, 3000);
    addNode(m, 4000, 0, 0);
    addNode(m, 4000, 2500, 3000);
    addFrame(m, 1, 2);
    addFrame(m, 2, 3);
    addFrame(m, 3, 4, 1, 30);
    addFrame(m, 3, 5);
    fixAll(m, 1);
    fix(m, 4, {1, 2, 3});
    // The order gives the result numbers 1 to 3, which index the factors in factoredPortal and
    // name the result files in the tests.
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addCase(m, "WIND");
    addFrameLoad(m, "DEAD", 2, LOAD_DIR_GLOBAL_Z, -5);
    addJointLoad(m, "DEAD", 5, 0, 0, -2000);
    addJointLoad(m, "LIVE", 3, 0, 1000, -3000, 2e5, 0, -1e5);
    TLOAD part = uniformFrameLoad(4, "LIVE", LOAD_DIR_2, -3);
    part.RD1 = 0.2, part.RD2 = 0.7, part.F2 = -1;
    // The records count from 1. The count is raised first, which makes room, and the new record is
    // then the last one, at NUM_LOAD.
    m.setLoadCount(m.NUM_LOAD + 1);
    m.LOAD[m.NUM_LOAD] = part;
    addJointLoad(m, "WIND", 2, 4000, 1500, 0);
    addFrameLoad(m, "WIND", 1, LOAD_DIR_GLOBAL_X, 2);
    return m;
}

// The same structure with one load case "X" holding every load record of the cases times
// their factors.
Model factoredPortal(const std::vector<double>& factors) {
    Model m = portal();
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        TLOAD& l = m.LOAD[k];
        // The lookup has to come before LCASE is overwritten and before the cases are cleared
        // below, since it finds the factor through the old case name. Slot 0 of the factors is
        // never a load case.
        const int c = resultNumberOf(m, l.LCASE);
        const double f = factors[static_cast<std::size_t>(c)];
        // Only the six load values are scaled. The positions RD1 and RD2 of a partial load must
        // stay as they are, or the load would act on another stretch of the frame.
        for (double* v : {&l.F1, &l.F2, &l.F3, &l.F4, &l.F5, &l.F6}) *v *= f;
        l.LCASE = "X";
    }
    // The old cases are dropped so that X becomes case 1; the direct solution therefore always
    // stands in the files with number 1.
    m.NUM_CASE = 0;
    addCase(m, "X");
    return m;
}

// One row per line of the file, so row i is line i + 1 in the failure messages. Empty fields
// between separators are skipped.
std::vector<std::vector<double>> readNumbers(const std::string& path) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : readTextFile(path).lines) {
        std::vector<double> row;
        for (const std::string& f : GETSTR2(line))
            if (!f.empty()) row.push_back(parseDouble(f));
        rows.push_back(row);
    }
    return rows;
}

// The files hold five significant digits: equal within that, relative to the largest value.
void expectSameValues(const std::string& a, const std::string& b) {
    const auto x = readNumbers(a), y = readNumbers(b);
    ASSERT_EQ(x.size(), y.size()) << a;
    double largest = 0;
    for (const auto& row : y)
        for (double v : row) largest = std::max(largest, std::fabs(v));
    // Two files full of zeros would agree without proving anything, so at least one value must
    // differ from zero.
    ASSERT_GT(largest, 0) << b;
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_EQ(x[i].size(), y[i].size()) << a << " line " << i + 1;
        // The tolerance is relative to the value, but never smaller than for a value of a
        // thousandth of the largest in the file. With a largest value of 5000, a value of 0.01 is
        // compared within 2e-5 x 5 = 1e-4. Values that are zero but for rounding errors would
        // otherwise fail.
        for (std::size_t j = 0; j < x[i].size(); ++j)
            EXPECT_NEAR(x[i][j], y[i][j], 2e-5 * std::max(std::fabs(y[i][j]), 1e-3 * largest))
                << a << " line " << i + 1 << " value " << j + 1;
    }
}

// Runs the analysis with its own element workspace and returns the progress lines in the order
// they were reported; the result files go to the folder.
std::vector<std::string> runLines(Model& m, const std::string& folder) {
    std::vector<std::string> lines;
    ElementWork w;
    runAnalysis(m, w, folder, [&](const std::string& l) { lines.push_back(l); });
    return lines;
}

}  // namespace

// The solution is linear in the loads, so adding up the factored case results must give the same
// as solving once for the factored loads. Displacements, frame forces and reactions are each
// compared between the two ways.
TEST(CombinationResults, LinearCombinationsEqualADirectSolutionOfTheFactoredLoads) {
    const std::string folder = freshFolder("combos_linear");
    Model m = portal();
    m.COMBO = {combo("ULS1", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}}),
               combo("ULS2", COMBO_ADD, {{"ULS1", 0.8}, {"WIND", -1.5}, {"DEAD", 0.25}})};
    const std::vector<std::string> lines = runLines(m, folder);
    ASSERT_GE(lines.size(), 4u);
    // The combinations are worked out after the load cases, so their lines stand at the end, just
    // before FINISH!!. The size check above keeps end() - 4 inside the list.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{std::string(36, '-'), "    COMBINATION: ULS1", "    COMBINATION: ULS2", "FINISH!!"}));
    // KJ is the result number: three cases, then ULS1 as 4 and ULS2 as 5. For ULS2 the factors
    // multiply through to 0.8 x 1.35 + 0.25 = 1.33 for DEAD, 0.8 x 1.5 = 1.2 for LIVE and -1.5 for
    // WIND.
    const struct {
        int KJ;
        std::vector<double> factors;   // by hand, per case 1..3
    } combos[] = {{4, {0, 1.35, 1.5, 0}}, {5, {0, 0.8 * 1.35 + 0.25, 0.8 * 1.5, -1.5}}};
    for (const auto& c : combos) {
        const std::string direct = freshFolder("combos_direct_" + std::to_string(c.KJ));
        Model d = factoredPortal(c.factors);
        runLines(d, direct);
        expectSameValues(folder + "/" + nodeResultFileName(c.KJ), direct + "/" + nodeResultFileName(1));
        expectSameValues(folder + "/" + frameResultFileName(c.KJ), direct + "/" + frameResultFileName(1));
        expectSameValues(folder + "/" + reactionResultFileName(c.KJ), direct + "/" + reactionResultFileName(1));
    }
    const auto stamp = readResultStamp(folder);
    ASSERT_TRUE(stamp);
    // The stamp records the names in the order of their result numbers, which is what later ties a
    // file number to a combination.
    EXPECT_EQ(stamp->combos, (std::vector<std::string>{"ULS1", "ULS2"}));
    EXPECT_EQ(stamp->combosWritten, 2);
}

// A combination's files are written by their own quick writer: one of a single case with factor
// 1 must be that case's files byte for byte (numbers, node numbers, spacing, line ends).
TEST(CombinationResults, ACombinationOfOneCaseWritesThatCasesFilesByteForByte) {
    const std::string folder = freshFolder("combos_bytes");
    Model m = portal();
    m.COMBO = {combo("D", COMBO_ADD, {{"DEAD", 1}}), combo("E", COMBO_ENVELOPE, {{"DEAD", 1}})};
    runLines(m, folder);
    // The raw bytes are compared, because reading the files as lines or numbers would hide
    // differences in spacing and line ends.
    const auto bytes = [&](const std::string& name) { return readFileBytes(folder + "/" + name); };
    for (const ResultSide side : {ResultSide::Max, ResultSide::Min}) {
        EXPECT_EQ(bytes(nodeResultFileName(4)), bytes(nodeResultFileName(1)));
        EXPECT_EQ(bytes(frameResultFileName(4)), bytes(frameResultFileName(1)));
        EXPECT_EQ(bytes(reactionResultFileName(4)), bytes(reactionResultFileName(1)));
        EXPECT_EQ(bytes(nodeResultFileName(5, side)), bytes(nodeResultFileName(1)));
        EXPECT_EQ(bytes(frameResultFileName(5, side)), bytes(frameResultFileName(1)));
        EXPECT_EQ(bytes(reactionResultFileName(5, side)), bytes(reactionResultFileName(1)));
    }
    EXPECT_NE(bytes(reactionResultFileName(1)).find("\r\n"), std::string::npos);
}

TEST(CombinationResults, EnvelopesHoldTheLargestAndSmallestOfEveryValue) {
    const std::string folder = freshFolder("combos_envelope");
    Model m = portal();
    m.COMBO = {combo("ENV", COMBO_ENVELOPE, {{"DEAD", 1}, {"LIVE", 1}, {"WIND", -1}})};
    runLines(m, folder);
    // An envelope has no single value, so the plain file with its number must not exist; it writes
    // a Max and a Min file instead.
    EXPECT_FALSE(fs::exists(folder + "/node_4.out"));
    // The name functions are called through pointers, where default arguments do not apply, so the
    // side is given explicitly for the load cases too.
    for (const auto name : {nodeResultFileName, frameResultFileName, reactionResultFileName}) {
        const auto dead = readNumbers(folder + "/" + name(1, ResultSide::Value));
        const auto live = readNumbers(folder + "/" + name(2, ResultSide::Value));
        const auto wind = readNumbers(folder + "/" + name(3, ResultSide::Value));
        const auto hi = readNumbers(folder + "/" + name(4, ResultSide::Max));
        const auto lo = readNumbers(folder + "/" + name(4, ResultSide::Min));
        ASSERT_EQ(hi.size(), dead.size());
        ASSERT_EQ(lo.size(), dead.size());
        // Becomes true once a largest value lies above its smallest. Without such a value, an
        // envelope that just copied one case to both files could pass.
        bool spread = false;
        for (std::size_t i = 0; i < dead.size(); ++i) {
            for (std::size_t j = 0; j < dead[i].size(); ++j) {
                // The factor -1 of WIND is applied to the numbers as read. For the leading node
                // number this gives nonsense, for node 4 the terms 4, 4, -4, which is why the
                // checks below take that column from DEAD unchanged.
                const double terms[3] = {dead[i][j], live[i][j], -wind[i][j]};
                const double top = *std::max_element(terms, terms + 3), bottom = *std::min_element(terms, terms + 3);
                // The reaction files start with the node number.
                const bool label = name == reactionResultFileName && j == 0;
                // Rounding to the files' digits keeps the order of values: exact.
                EXPECT_EQ(hi[i][j], label ? dead[i][j] : top) << i << "," << j;
                EXPECT_EQ(lo[i][j], label ? dead[i][j] : bottom) << i << "," << j;
                spread = spread || (!label && top > bottom);
            }
        }
        EXPECT_TRUE(spread);
    }
}

// The combinations are checked before anything is reported or written: the error carries the text
// of combinationsRefusal, no progress line appears and the folder stays empty, so results of an
// earlier run would not be half replaced.
TEST(CombinationResults, RunRefusesUnsoundCombinationsBeforeItStarts) {
    const std::string folder = freshFolder("combos_refused");
    Model m = portal();
    m.COMBO = {combo("C", COMBO_ADD, {{"SNOW", 1}})};
    ElementWork w;
    std::vector<std::string> lines;
    try {
        runAnalysis(m, w, folder, [&](const std::string& l) { lines.push_back(l); });
        ADD_FAILURE();
    } catch (const ELoadError& e) {
        EXPECT_EQ(std::string(e.what()), "Combination \"C\": no load case or combination is named \"SNOW\".");
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(CombinationResults, StampCoversTheCombinations) {
    const std::string folder = freshFolder("combos_stamp");
    Model m = portal();
    m.COMBO = {combo("ULS", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}}),
               combo("ENV", COMBO_ENVELOPE, {{"ULS", 1}, {"WIND", 1}})};
    runLines(m, folder);
    ModelClock clock;
    // False means that the results belong to the model as it is, true that they are out of date
    // but can still be shown. An exception means that the files cannot be matched to what was
    // asked for. Here 4 is ULS and 5 is ENV.
    EXPECT_FALSE(checkResultsOfModel(m, clock, folder, 4, {}));
    EXPECT_FALSE(checkResultsOfModel(m, clock, folder, 5, {}));
    // Another factor: the same names, so the results are shown with the stale warning.
    Model changed = m;
    changed.COMBO[0].TERMS[1].SF = 1.6;
    EXPECT_NE(modelFingerprint(changed), modelFingerprint(m));
    EXPECT_TRUE(checkResultsOfModel(changed, clock, folder, 4, {}));
    EXPECT_EQ(staleResultsWarning(changed, 4).substr(0, 34), "The results of combination \"ULS\" w");
    // A combination the run did not have, or one in another place.
    Model added = m;
    added.COMBO.push_back(combo("NEW", COMBO_ADD, {{"DEAD", 1}}));
    // NEW would be result 6, but the run behind the stamp had only two combinations, so there is
    // nothing to show even with a warning.
    EXPECT_THROW(checkResultsOfModel(added, clock, folder, 6, {}), EFileError);
    Model swapped = m;
    // After the swap result 4 means ENV, while the files with number 4 hold ULS. The stamp
    // compares the names at each place, so another combination's values are never shown under the
    // wrong name.
    std::swap(swapped.COMBO[0], swapped.COMBO[1]);
    try {
        checkResultsOfModel(swapped, clock, folder, 4, {});
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Combination \"ENV\": the result files of combination number 1 hold combination \"ULS\" of an "
                  "earlier state of this model: run the analysis again");
    }
    // Another load case count moves every combination's number.
    Model moreCases = m;
    // A fourth case moves ULS from 4 to 5 and ENV from 5 to 6. The files with number 5 hold the
    // envelope, so asking for ULS there has to fail.
    addCase(moreCases, "SNOW");
    EXPECT_THROW(checkResultsOfModel(moreCases, clock, folder, 5, {}), EFileError);
    // Without combinations the stamp reads as before they existed.
    ResultStamp plain;
    plain.cases = {"DEAD"};
    for (const std::string& line : resultStampLines(plain)) EXPECT_EQ(line.find("COMBO"), std::string::npos);
}

// ---- load case commands keep the combinations consistent ------------------------------------

TEST(Combinations, LoadCaseRenamesFollowAndDeletesAreRefused) {
    Model m = casesOnly();
    m.COMBO = {combo("ULS", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}}),
               combo("ENV", COMBO_ENVELOPE, {{"ULS", 1}, {"LIVE", 1}})};
    RecordingUi ui;
    // Terms refer to load cases by name, so a rename has to reach every combination; otherwise
    // LIVE would be missing in both and the list no longer sound.
    EXPECT_TRUE(MODIFY_LOAD_CASE(m, "LIVE", "IMPOSED", ui));
    EXPECT_EQ(m.COMBO[0].TERMS[1].NAME, "IMPOSED");
    EXPECT_EQ(m.COMBO[1].TERMS[1].NAME, "IMPOSED");
    EXPECT_EQ(combinationsRefusal(m, m.COMBO), "");

    // A refused delete leaves the model unchanged and tells the user which combination is in the
    // way. WIND is a term of no combination and can be deleted below.
    EXPECT_FALSE(DELETE_LOAD_CASE(m, "DEAD", ui));
    EXPECT_EQ(m.NUM_CASE, 3);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(),
              "The load case \"DEAD\" is a term of the load combination \"ULS\": take it out of the combination "
              "(Define > Load Combinations...) before deleting the case.");
    EXPECT_TRUE(DELETE_LOAD_CASE(m, "WIND", ui));

    // A load case cannot take a combination's name.
    EXPECT_FALSE(ADD_LOAD_CASE(m, "env", ui));
    EXPECT_NE(ui.messages.back().find("A load combination named \"ENV\" exists already"), std::string::npos);
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "DEAD", "Uls", ui));
    // LOAD_CASE counts from 0 although case numbers start at 1, so DEAD, case 1, stands at index
    // 0. The refused rename has left it alone.
    EXPECT_EQ(m.LOAD_CASE[0], "DEAD");
}

// The result files' fast number form is the "%0.5E " form (formatE), value for value.
TEST(CombinationResults, AppendedResultValuesAreTheFormattedOnes) {
    std::vector<double> values = {0.0, -0.0, 1, -1, 9.99995, 9.99994999, 0.5, 123456789, -2.5e-7, 1e100, -1e-100,
                                  1e-310, -4.9e-324, 1.7976931348623157e308, 99999.5, 1e-5, 12345.65,
                                  // exact halves at the sixth digit (ties), and their neighbours
                                  12345.5, 12346.5, -98765.5, 2.03125, -2.03125, 1.0000500000000001, 99999.49999999999,
                                  9.99995e-23, 9.99995e22, 1e-22, 1e22, 1e23, 1e-23};
    // A fixed start value makes the pseudo-random numbers the same in every run, so a failure can
    // be repeated. It must not be zero: the shifts and exclusive ors below would then give zero
    // for ever.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        double v = 0;
        // Takes the 64 bits as a double, which reaches every sign and exponent. Bit patterns that
        // are infinite or not a number are left out here, since they raise errors and are tested
        // separately at the end.
        std::memcpy(&v, &x, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        // The shift leaves 44 bits, so these values run from 0 to about 17592 in steps of 1e-9.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(x >> 20)) * 1e-9);
        // Sizes results have (1e-12 to 1e12), mantissas of every kind.
        values.push_back((static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5) * std::pow(10.0, static_cast<int>(x % 25) - 12));
    }
    for (const double v : values) {
        // The line starts with a character of its own to show that the value is appended and what
        // was there is kept.
        std::string line = "x";
        appendResultValue(line, v);
        EXPECT_EQ(line, "x" + resultValue(v)) << v;
    }
    std::string line;
    // Values without a number form are refused with different errors: not-a-number as an invalid
    // operation, an infinite value as an overflow.
    EXPECT_THROW(appendResultValue(line, std::nan("")), EInvalidOp);
    EXPECT_THROW(appendResultValue(line, -HUGE_VAL), EOverflow);
}
