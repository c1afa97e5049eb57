// The load case name table: sorted listing, add, rename, delete, and the 100-name limit.
#include <gtest/gtest.h>

#include "RecordingUi.h"
#include "commands/LoadCases.h"
#include "workspace/UndoStep.h"

using namespace kavrel;

namespace {
Model withCases(std::initializer_list<const char*> names) {
    Model m;
    m.NUM_CASE = 0;
    for (const char* n : names) m.LOAD_CASE[static_cast<std::size_t>(m.NUM_CASE++)] = n;
    return m;
}
std::vector<std::string> table(const Model& m) {
    return {m.LOAD_CASE.begin(), m.LOAD_CASE.begin() + m.NUM_CASE};
}
using Names = std::vector<std::string>;
}  // namespace

TEST(LoadCaseNames, SortedWithoutRegardToCase) {
    EXPECT_EQ(sortedLoadCaseNames(withCases({"LIVE", "DEAD"})), (Names{"DEAD", "LIVE"}));
    EXPECT_EQ(sortedLoadCaseNames(withCases({"wind", "DEAD", "Live", "dead"})),
              (Names{"DEAD", "dead", "Live", "wind"}));
    EXPECT_TRUE(sortedLoadCaseNames(withCases({})).empty());
}

TEST(LoadCaseNames, AddModifyDelete) {
    RecordingUi ui;
    Model m = withCases({"DEAD", "LIVE"});
    EXPECT_TRUE(ADD_LOAD_CASE(m, "wind", ui));
    EXPECT_FALSE(ADD_LOAD_CASE(m, "DEAD", ui));
    EXPECT_FALSE(ADD_LOAD_CASE(m, "", ui));
    EXPECT_EQ(table(m), (Names{"DEAD", "LIVE", "wind"}));

    EXPECT_TRUE(MODIFY_LOAD_CASE(m, "DEAD", "D1"));    // keeps its number
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", "D1"));     // same name: no change
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", "LIVE"));   // name in use
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", ""));
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "NONE", "X"));
    EXPECT_TRUE(MODIFY_LOAD_CASE(m, "wind", "WIND", ui));  // its own name in another case
    EXPECT_EQ(table(m), (Names{"D1", "LIVE", "WIND"}));
    EXPECT_EQ(loadCaseNumber(m, "WIND"), 3);
    EXPECT_TRUE(ui.messages.empty());
}

// A name a model file could not hold, or one that differs from another case only in case, is
// refused with a message that says why; the table stays as it was.
TEST(LoadCaseNames, NamesWithBlanksQuotesOrAnotherCaseAreRefusedWithAMessage) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"dead", "A load case named \"DEAD\" exists already; load case names are compared without regard "
                 "to case, so \"dead\" was not taken."},
        {"Live", "A load case named \"LIVE\" exists already; load case names are compared without regard "
                 "to case, so \"Live\" was not taken."},
        {"DEAD LOAD", "The load case name \"DEAD LOAD\" holds a blank or a double quote; a load case name is "
                      "one word without quotes."},
        {"\"Q\"", "The load case name \"\"Q\"\" holds a blank or a double quote; a load case name is one "
                  "word without quotes."},
        {"W\t1", "The load case name \"W\t1\" holds a blank or a double quote; a load case name is one word "
                 "without quotes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        Model m = withCases({"DEAD", "LIVE", "SNOW"});
        EXPECT_FALSE(ADD_LOAD_CASE(m, c.name, ui));
        EXPECT_FALSE(MODIFY_LOAD_CASE(m, "SNOW", c.name, ui));
        EXPECT_EQ(table(m), (Names{"DEAD", "LIVE", "SNOW"}));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{c.message, c.message}));
        EXPECT_FALSE(m.modified());
    }
}

TEST(LoadCaseNames, DeleteMovesTheLastNameIntoTheGap) {
    Model m = withCases({"A", "B", "C"});
    EXPECT_TRUE(DELETE_LOAD_CASE(m, "A"));
    EXPECT_EQ(table(m), (Names{"C", "B"}));
    EXPECT_FALSE(DELETE_LOAD_CASE(m, "A"));
    EXPECT_TRUE(DELETE_LOAD_CASE(m, "B"));
    EXPECT_TRUE(DELETE_LOAD_CASE(m, "C"));
    EXPECT_EQ(m.NUM_CASE, 0);
    EXPECT_TRUE(sortedLoadCaseNames(m).empty());
}

TEST(LoadCaseNames, AHundredAndFirstNameIsRefused) {
    RecordingUi ui;
    Model m = withCases({});
    for (int k = 1; k <= MAX_LOAD_CASE; ++k) ASSERT_TRUE(ADD_LOAD_CASE(m, "C" + std::to_string(k), ui));
    EXPECT_FALSE(ADD_LOAD_CASE(m, "ONE_MORE", ui));
    EXPECT_EQ(m.NUM_CASE, MAX_LOAD_CASE);
    EXPECT_EQ(loadCaseNumber(m, "ONE_MORE"), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("100"), std::string::npos);
    // A name already present is still silently ignored at the limit.
    EXPECT_FALSE(ADD_LOAD_CASE(m, "C1", ui));
    EXPECT_EQ(ui.messages.size(), 1u);
}

namespace {
// Cases DEAD, SNOW and LIVE; loads: SNOW on nodes 1 and 2, DEAD on node 1, SNOW on frame 1.
void withLoads(Model& m) {
    m.NUM_CASE = 0;
    for (const char* n : {"DEAD", "SNOW", "LIVE"}) m.LOAD_CASE[static_cast<std::size_t>(m.NUM_CASE++)] = n;
    m.setNodeCount(2);
    m.NODE[2].Z = 3000;
    m.setLoadCount(4);
    const struct {
        const char* lcase;
        int ty, num;
        double f;
    } loads[] = {{"SNOW", LOAD_JOINT, 1, -1}, {"DEAD", LOAD_JOINT, 1, -2}, {"SNOW", LOAD_JOINT, 2, -3}, {"SNOW", LOAD_FRAME, 1, -4}};
    for (int k = 1; k <= 4; ++k) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(k)];
        l.LCASE = loads[k - 1].lcase;
        l.TY = loads[k - 1].ty;
        l.NUM = loads[k - 1].num;
        l.F3 = loads[k - 1].f;
        if (l.TY == LOAD_FRAME) l.DIR = LOAD_DIR_GLOBAL_Z, l.F1 = l.F2 = l.F3;
    }
}
std::vector<std::string> loadCasesOfLoads(const Model& m) {
    std::vector<std::string> v;
    for (int k = 1; k <= m.NUM_LOAD; ++k) v.push_back(m.LOAD[static_cast<std::size_t>(k)].LCASE);
    return v;
}
}  // namespace

// A case with loads asks before it goes; Yes takes its loads with it (one undo step restores
// both), No leaves both; no load is ever left under a name no case has, so a new case of that
// name starts empty and a save loses nothing.
TEST(LoadCaseNames, DeletingACaseWithLoadsAsksAndTakesItsLoads) {
    RecordingUi ui;
    Workspace ws(ui);
    withLoads(ws.model);
    const Model before = ws.model;

    ui.answer = false;
    {
        UndoStep step(ws, "Delete Load Case");
        EXPECT_FALSE(DELETE_LOAD_CASE(ws.model, "SNOW", ui));
    }
    EXPECT_EQ(ui.messages, (Names{"Load case SNOW has 3 loads. Delete the case and its loads?"}));
    EXPECT_EQ(table(ws.model), (Names{"DEAD", "SNOW", "LIVE"}));
    EXPECT_EQ(ws.model.NUM_LOAD, 4);

    ui.answer = true;
    ui.messages.clear();
    {
        UndoStep step(ws, "Delete Load Case");
        EXPECT_TRUE(DELETE_LOAD_CASE(ws.model, "SNOW", ui));
    }
    EXPECT_EQ(ui.messages, (Names{"Load case SNOW has 3 loads. Delete the case and its loads?"}));
    EXPECT_EQ(table(ws.model), (Names{"DEAD", "LIVE"}));
    EXPECT_EQ(loadCasesOfLoads(ws.model), (Names{"DEAD"}));
    EXPECT_EQ(ws.model.LOAD[1].F3, -2);
    // A new SNOW holds nothing.
    {
        UndoStep step(ws, "Add Load Case");
        EXPECT_TRUE(ADD_LOAD_CASE(ws.model, "SNOW", ui));
    }
    EXPECT_EQ(loadsOfCase(ws.model, "SNOW"), 0);

    // Undoing the add, then the delete: one step brings the case and its three loads back, in
    // their places.
    ASSERT_TRUE(UNDO(ws));
    ASSERT_TRUE(UNDO(ws));
    EXPECT_EQ(table(ws.model), (Names{"DEAD", "SNOW", "LIVE"}));
    EXPECT_EQ(loadCasesOfLoads(ws.model), loadCasesOfLoads(before));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(ws.model.LOAD[static_cast<std::size_t>(k)], before.LOAD[static_cast<std::size_t>(k)]);

    // A case without loads goes without a question.
    ui.messages.clear();
    EXPECT_TRUE(DELETE_LOAD_CASE(ws.model, "LIVE", ui));
    EXPECT_TRUE(ui.messages.empty());
    // A case that a combination names stays, loads and all, with the combination named.
    TCOMBO c;
    c.NAME = "ULS";
    c.TERMS = {{"SNOW", 1.5}};
    ws.model.COMBO = {c};
    EXPECT_FALSE(DELETE_LOAD_CASE(ws.model, "SNOW", ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("\"ULS\""), std::string::npos) << ui.messages[0];
    EXPECT_EQ(loadsOfCase(ws.model, "SNOW"), 3);
}

// A renamed case takes its loads along; its old name, taken again, starts empty.
TEST(LoadCaseNames, ARenamedCaseKeepsItsLoads) {
    Model m;
    withLoads(m);
    EXPECT_TRUE(MODIFY_LOAD_CASE(m, "SNOW", "S1"));
    EXPECT_EQ(loadCasesOfLoads(m), (Names{"S1", "DEAD", "S1", "S1"}));
    EXPECT_TRUE(ADD_LOAD_CASE(m, "SNOW", silentUi()));
    EXPECT_EQ(loadsOfCase(m, "SNOW"), 0);
    EXPECT_EQ(loadsOfCase(m, "S1"), 3);
}
