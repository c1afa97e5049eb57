// The load case name table: sorted listing, add, rename, delete, and the 100-name limit.
#include <gtest/gtest.h>

#include "RecordingUi.h"
#include "commands/LoadCases.h"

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
    EXPECT_TRUE(ADD_LOAD_CASE(m, "dead", ui));   // case-sensitive: a second case
    EXPECT_FALSE(ADD_LOAD_CASE(m, "DEAD", ui));
    EXPECT_FALSE(ADD_LOAD_CASE(m, "", ui));
    EXPECT_EQ(table(m), (Names{"DEAD", "LIVE", "dead"}));

    EXPECT_TRUE(MODIFY_LOAD_CASE(m, "DEAD", "D1"));    // keeps its number
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", "D1"));     // same name: no change
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", "LIVE"));   // name in use
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "D1", ""));
    EXPECT_FALSE(MODIFY_LOAD_CASE(m, "NONE", "X"));
    EXPECT_EQ(table(m), (Names{"D1", "LIVE", "dead"}));
    EXPECT_EQ(loadCaseNumber(m, "dead"), 3);
    EXPECT_TRUE(ui.messages.empty());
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
    EXPECT_FALSE(ADD_LOAD_CASE(m, "ONE MORE", ui));
    EXPECT_EQ(m.NUM_CASE, MAX_LOAD_CASE);
    EXPECT_EQ(loadCaseNumber(m, "ONE MORE"), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("100"), std::string::npos);
    // A name already present is still silently ignored at the limit.
    EXPECT_FALSE(ADD_LOAD_CASE(m, "C1", ui));
    EXPECT_EQ(ui.messages.size(), 1u);
}
