// Undo and redo: every modelling command as one step, exact record for record; long random
// sequences; the saved point; the memory bound; an analysis between steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "RecordingUi.h"
#include "analysis/AnalysisRun.h"
#include "commands/FrameAssign.h"
#include "commands/Geometry.h"
#include "commands/Grid.h"
#include "commands/JointAssign.h"
#include "commands/LoadCases.h"
#include "model/Editing.h"
#include "base/Errors.h"
#include "section/SectionTable.h"
#include "workspace/Pointer.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

using namespace kavrel;

namespace {

// A 3 x 3 x 2 lattice with frames, a free node, restraints at the base, joint loads, a mass,
// a second material and section.
void buildModel(Workspace& ws) {
    // Node numbers used throughout these tests come from this layout: 1 to 9 are the base, 10 to
    // 18 the upper level, and 19 the free node added after the grid. Changing the grid or the
    // order of the calls shifts the numbers that the command cases select.
    GridSpec g;
    g.nx = 3, g.ny = 3, g.nz = 2;
    g.dx = 4000, g.dy = 5000, g.dz = 3000;
    g.frames = true;
    ASSERT_TRUE(QUICK_GRID(ws, g));
    Model& m = ws.model;
    ADD_NEW_NODE(ws.model, *ws.ui, 20000, 20000, 0);   // free node
    // Element 0 of FIX is a filler, since the six directions are counted from 1; the mass M below
    // has the same filler in front.
    for (int n = 1; n <= 9; ++n) m.NODE[n].FIX = {0, 1, 1, 1, 1, 1, 1};
    m.NODE[12].M = {0, 5, 5, 0};
    for (int n : {11, 14}) {
        // The count is raised first, so that NUM_LOAD is then the index of the new record. The
        // force depends on the node, -11000 at node 11 and -14000 at node 14, so a mix-up of the
        // two records would show in a comparison.
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[m.NUM_LOAD];
        l.NUM = n, l.TY = LOAD_JOINT, l.LCASE = "DEAD", l.F3 = -1000.0 * n;
    }
    // The material must be stored before the section, which refers to it by its index 2.
    STORE_MATERIAL(m, MAT_ADD, 0, {"STEEL", 200000, 0.3, 0x00ff00});
    SectionInput s;
    s.NAME = "COL";
    s.MAT = 2;
    s.T = {400, 400};
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, s);
}

// Setting the count to zero drops the earlier selection, so the result holds just the nodes given
// here.
void selectNodes(Model& m, std::initializer_list<int> nodes) {
    m.NUM_SEL_NODE = 0;
    for (int n : nodes) m.selectNode(n);
}

void selectFrames(Model& m, std::initializer_list<int> frames) {
    m.NUM_SEL_FRAME = 0;
    for (int f : frames) m.selectFrame(f);
}

// The select part runs before the undo step is opened and the run part inside it. Whatever select
// changes, even tables, therefore belongs to the state that undo must return to. The name serves
// as the step's name and is compared with what the history reports.
struct CommandCase {
    const char* name;
    std::function<void(Model&)> select;
    std::function<void(Workspace&)> run;
};

// Each case runs on a freshly built model, so the indices below refer to what buildModel leaves
// plus what the case's own select part adds, and the order of the cases does not matter.
const std::vector<CommandCase>& commandCases() {
    static const std::vector<CommandCase> cases = {
        {"Add Frame", [](Model&) {}, [](Workspace& ws) { ADD_NEW_FRAME(ws.model, *ws.ui, 1, 5); }},
        {"Delete", [](Model& m) { selectNodes(m, {5, 1, 14}); selectFrames(m, {3, 20}); },
         [](Workspace& ws) { keyDown(ws, KEY_DELETE); }},
        {"Auto Clear Points", [](Model&) {}, [](Workspace& ws) { AUTO_CLEAR_POINTS(ws.model, *ws.ui); }},
        {"Add Frame", [](Model& m) { selectNodes(m, {1, 5, 2, 19}); },
         [](Workspace& ws) { ADD_FRAME_SELECTED_TWO_POINTS(ws.model, *ws.ui); }},
        {"Add Grid Points", [](Model&) {},
         [](Workspace& ws) {
             GridSpec g;
             // The grid starts at x = 30000, past the first lattice, which ends at 8000, and past
             // the free node at 20000, so its points do not fall on existing nodes.
             g.nx = 2, g.ny = 2, g.nz = 2, g.x0 = 30000, g.frames = true;
             QUICK_GRID(ws, g);
         }},
        {"Replicate", [](Model& m) { selectNodes(m, {10, 11}); selectFrames(m, {1, 2}); },
         [](Workspace& ws) { REPLICATE(ws, {0, 0, 3000}, 2, false); }},
        {"Replicate", [](Model& m) { selectNodes(m, {10, 11}); selectFrames(m, {1}); },
         [](Workspace& ws) { REPLICATE(ws, {100, 0, 0}, 1, true); }},
        {"Move", [](Model& m) { selectNodes(m, {10, 11, 12, 19}); },
         [](Workspace& ws) { MOVE_SELECTION(ws, {10, 20, 30}); }},
        {"Extrude", [](Model& m) { selectNodes(m, {19, 10}); },
         [](Workspace& ws) { EXTRUDE(ws, {0, 0, 2500}, 3); }},
        {"Merge Points", [](Model& m) { selectNodes(m, {1, 2, 3, 4}); },
         [](Workspace& ws) { MERGE_SELECTED_NODES(ws, 6000); }},
        {"Add Point", [](Model&) {}, [](Workspace& ws) { ADD_SINGLE_NODE(ws, 1000, 2000, 3000); }},
        {"Joint Restraint", [](Model& m) { selectNodes(m, {1, 10, 12}); },
         [](Workspace& ws) { ASSIGN_RESTRAINTS(ws, {false, true, false, true, false, true, false}); }},
        {"Joint Load", [](Model& m) { selectNodes(m, {11, 12}); },
         [](Workspace& ws) {
             // Node 11 already has a load from buildModel and node 12 has none, so the step covers
             // both situations.
             ASSIGN_JOINT_LOADS(ws, "LIVE", LoadOption::Add, {0, 1, 2, 3, 4, 5, 6});
         }},
        {"Joint Load", [](Model& m) { selectNodes(m, {11}); },
         [](Workspace& ws) { ASSIGN_JOINT_LOADS(ws, "DEAD", LoadOption::Delete, {}); }},
        {"Joint Masses", [](Model& m) { selectNodes(m, {12, 13}); },
         [](Workspace& ws) { ASSIGN_MASSES(ws, false, {0, 1, 2, 3}); }},
        {"Assign Frame Section", [](Model& m) { selectFrames(m, {1, 4, 7}); },
         [](Workspace& ws) { ASSIGN_SECTION(ws.model, 2); }},
        {"Frame Local Axes", [](Model& m) { selectFrames(m, {2, 5}); },
         [](Workspace& ws) { ASSIGN_FRAME_ANGLE(ws, false, 30); }},
        {"Add Load Case", [](Model&) {},
         [](Workspace& ws) { ADD_LOAD_CASE(ws.model, "WIND", *ws.ui); }},
        {"Modify Load Case", [](Model&) {},
         [](Workspace& ws) { MODIFY_LOAD_CASE(ws.model, "DEAD", "SELF"); }},
        {"Delete Load Case", [](Model&) {},
         [](Workspace& ws) { DELETE_LOAD_CASE(ws.model, "DEAD"); }},
        {"Frame Section", [](Model&) {},
         [](Workspace& ws) {
             SectionInput s;
             s.NAME = "BEAM-A-LONG-NAME-OF-A-SECTION";
             s.MAT = 1;
             s.T = {600, 300, 20, 12, 300, 20};
             STORE_SECTION(ws.model, SEC_ADD_BASE + SHAPE_I, 0, s);
         }},
        {"Frame Section", [](Model&) {},
         [](Workspace& ws) {
             // EDIT_EXISTING with index 2 overwrites the section COL in place, whereas the case
             // above passes an add code and index 0 to append one.
             SectionInput s;
             s.NAME = "COL2";
             s.MAT = 1;
             s.T = {450, 450};
             STORE_SECTION(ws.model, EDIT_EXISTING, 2, s);
         }},
        {"Delete Section",
         [](Model& m) {
             // Section 3 is created and given to frame 1 beforehand. When section 2 is deleted,
             // frame 1 refers to a section whose index changes, so undo has to bring back the
             // reference as well as the table row.
             SectionInput s;
             s.NAME = "SPARE";
             s.MAT = 2;
             s.T = {100, 100};
             STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, s);
             selectFrames(m, {1});
             ASSIGN_SECTION(m, 3);
         },
         [](Workspace& ws) { ASSERT_TRUE(DELETE_SECTION(ws.model, 2)); }},   // 3 moves to 2
        {"Material", [](Model&) {},
         [](Workspace& ws) { STORE_MATERIAL(ws.model, EDIT_EXISTING, 1, {"C30", 30000, 0.2, 7}); }},
        {"Delete Material",
         [](Model& m) {
             // These become materials 3 and 4. Deleting 3 then moves a row as well as removing
             // one, and undo must put both back at their old indices.
             STORE_MATERIAL(m, MAT_ADD, 0, {"SPARE", 1, 0.1, 0});
             STORE_MATERIAL(m, MAT_ADD, 0, {"SPARE-WITH-A-LONG-NAME", 2, 0.1, 0});
         },
         [](Workspace& ws) { ASSERT_TRUE(DELETE_MATERIAL(ws.model, 3)); }},   // 4 moves to 3
    };
    return cases;
}

TEST(Undo, EveryCommandIsOneStepUndoneAndRedoneRecordForRecord) {
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.name);
        RecordingUi ui;
        Workspace ws(ui);
        buildModel(ws);
        c.select(ws.model);
        // This copy is taken after select, so it holds the selection and any extra records the
        // case prepared.
        const Model before = ws.model;
        {
            // The step is completed when it goes out of scope, hence the inner block: the history
            // may be examined only after it closes.
            UndoStep step(ws, c.name);
            c.run(ws);
        }
        const Model after = ws.model;
        // Without a real change the comparisons after undo and redo would hold trivially, and no
        // step would be recorded.
        ASSERT_FALSE(sameModelData(before, after)) << "the command changed nothing";
        ASSERT_EQ(ws.history.size(), 1u);
        EXPECT_EQ(ws.history.undoName(), c.name);

        // The counter is reset so that the redraw expected below must come from UNDO and not from
        // the command.
        ui.fullRedraws = 0;
        ASSERT_TRUE(UNDO(ws));
        EXPECT_TRUE(sameModelData(ws.model, before));
        EXPECT_GE(ui.fullRedraws, 1);
        // Panels 3 and 5 show the node and frame counts; undo must refresh them to the counts from
        // before the command.
        EXPECT_EQ(ui.panels[3], std::to_string(before.NUM_NODE));
        EXPECT_EQ(ui.panels[5], std::to_string(before.NUM_FRAME));
        EXPECT_EQ(ws.history.redoName(), c.name);
        EXPECT_FALSE(ws.history.canUndo());

        ASSERT_TRUE(REDO(ws));
        EXPECT_TRUE(sameModelData(ws.model, after));
        EXPECT_FALSE(ws.history.canRedo());

        // Twice round gives the same again (the step's images survive being applied).
        ASSERT_TRUE(UNDO(ws));
        EXPECT_TRUE(sameModelData(ws.model, before));
        ASSERT_TRUE(REDO(ws));
        EXPECT_TRUE(sameModelData(ws.model, after));
        // The proximity index follows the restored coordinates: no node can be added on one.
        ASSERT_TRUE(UNDO(ws));
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) {
            const TNODE node = ws.model.NODE[static_cast<std::size_t>(n)];
            // A result of 0 means that no node was added. After the Move case, for example, an
            // index still holding the shifted positions would not find node 10 at its restored
            // place, and a second node would be accepted there.
            EXPECT_EQ(ADD_NEW_NODE(ws.model, *ws.ui, node.X, node.Y, node.Z), 0) << "node " << n;
        }
    }
}

TEST(Undo, ViewSelectionAndUnchangedCommandsAreNoSteps) {
    Workspace ws;
    buildModel(ws);
    {
        UndoStep step(ws, "Select All");
        SELECT_ALL(ws);
    }
    EXPECT_EQ(ws.history.size(), 0u);
    {
        UndoStep step(ws, "Zoom All");
        ZOOM_ALL(ws);
        ws.view.VIEW_ANG_Z += 30;
        requestFullRedraw(ws);   // every screen point moves
    }
    EXPECT_EQ(ws.history.size(), 0u);
    {
        UndoStep step(ws, "Show Selection Only");
        SHOW_SELECTION_ONLY(ws);
    }
    EXPECT_EQ(ws.history.size(), 0u);
    {
        UndoStep step(ws, "Move");
        // Clearing the selection happens inside the step on purpose: neither that nor the empty
        // move may count as a change to the model.
        ws.model.NUM_SEL_NODE = ws.model.NUM_SEL_FRAME = 0;
        MOVE_SELECTION(ws, {1, 1, 1});   // nothing selected: nothing moves
    }
    EXPECT_EQ(ws.history.size(), 0u);
    EXPECT_FALSE(ws.history.canUndo());
}

TEST(Undo, ACommandThatFailsHalfWayIsUndoneToo) {
    Workspace ws;
    buildModel(ws);
    const Model before = ws.model;
    // The exception leaves the block after the node was added. Stack unwinding destroys the step
    // object, which still records the change made so far, so the half-finished command can be
    // undone.
    EXPECT_THROW(
        {
            UndoStep step(ws, "Add Point");
            ADD_SINGLE_NODE(ws, 7000, 7, 7);
            throw EConvertError("'x' is not a valid floating point value");
        },
        EConvertError);
    ASSERT_TRUE(ws.history.canUndo());
    UNDO(ws);
    EXPECT_TRUE(sameModelData(ws.model, before));
}

// Random commands on random selections of a generated model: every state is reached again
// undoing to the start and redoing to the end.
TEST(Undo, LongRandomSequenceUndoneToTheStartAndRedoneToTheEnd) {
    Workspace ws;
    buildModel(ws);
    // The fixed seed makes a failing sequence repeatable with the same standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 rng(17);
    // Gives a number from 1 to n, matching the 1-based tables, or 0 when n is below 1, because the
    // distribution requires its lower bound not to exceed its upper one.
    auto pick = [&rng](int n) { return n < 1 ? 0 : std::uniform_int_distribution<int>(1, n)(rng); };
    // states[k] is the model after k recorded steps, with states[0] the model as built.
    std::vector<Model> states{ws.model};
    for (int i = 0; i < 400; ++i) {
        Model& m = ws.model;
        // The selection is changed here outside any step, so the history does not know of it;
        // sameTables below allows for that.
        m.NUM_SEL_NODE = m.NUM_SEL_FRAME = 0;
        for (int k = pick(4); k > 0 && m.NUM_NODE > 0; --k) m.selectNode(pick(m.NUM_NODE));
        for (int k = pick(3); k > 0 && m.NUM_FRAME > 0; --k) m.selectFrame(pick(m.NUM_FRAME));
        const double d = pick(5) * 500.0;
        const std::size_t steps = ws.history.position();
        {
            UndoStep step(ws, "random");
            // pick(12) yields 1 to 12, and 12 falls to the default branch, where the loop counter
            // makes each load case name unique.
            switch (pick(12)) {
                case 1: ADD_NEW_FRAME(ws.model, *ws.ui, pick(m.NUM_NODE), pick(m.NUM_NODE)); break;
                case 2: keyDown(ws, KEY_DELETE); break;
                // The limit keeps repeated copying from making the model, and the hundreds of
                // copies of it in states, grow out of hand. It is tested before the command, so
                // the count may end somewhat above 200.
                case 3: if (m.NUM_NODE < 200) REPLICATE(ws, {d, 0, d}, 1, pick(2) == 1); break;
                case 4: MOVE_SELECTION(ws, {d, -d, 0}); break;
                case 5: if (m.NUM_NODE < 200) EXTRUDE(ws, {0, d, 0}, 1); break;
                case 6: MERGE_SELECTED_NODES(ws, d); break;
                case 7: ADD_SINGLE_NODE(ws, d, d, -d); break;
                case 8: ASSIGN_RESTRAINTS(ws, {false, true, true, true, false, false, false}); break;
                case 9: ASSIGN_JOINT_LOADS(ws, "DEAD", LoadOption::Add, {0, d, 0, 0, 0, 0, 1}); break;
                case 10: ASSIGN_FRAME_ANGLE(ws, true, d / 100); break;
                case 11: AUTO_CLEAR_POINTS(ws.model, *ws.ui); break;
                default: ADD_LOAD_CASE(ws.model, "C" + std::to_string(i), *ws.ui); break;
            }
        }
        // Some draws change nothing and record no step. A state is kept only when the position
        // moved, which keeps states and steps aligned.
        if (ws.history.position() != steps) states.push_back(ws.model);
    }
    // Guards against a sequence in which most commands did nothing and little was tested.
    ASSERT_GT(states.size(), 200u);
    // One step per changed state also shows that the memory bound dropped none, so the start can
    // be reached.
    ASSERT_EQ(ws.history.size(), states.size() - 1);
    // The selection between commands was the test's own: compare the tables.
    auto sameTables = [](Model a, const Model& b) {
        // The first argument is a copy, so overwriting its selection with that of the other model
        // leaves the stored state untouched and takes the selection out of the comparison.
        a.NUM_SEL_NODE = b.NUM_SEL_NODE, a.SEL_NODE = b.SEL_NODE;
        a.NUM_SEL_FRAME = b.NUM_SEL_FRAME, a.SEL_FRAME = b.SEL_FRAME;
        return sameModelData(a, b);
    };
    // The test compares before it decrements, which suits an unsigned counter going down to 0.
    // With three states k starts at 2 and the body sees 1, then 0.
    for (std::size_t k = states.size() - 1; k-- > 0;) {
        ASSERT_TRUE(UNDO(ws));
        ASSERT_TRUE(sameTables(states[k], ws.model)) << "after undoing to state " << k;
    }
    // At either end of the history the call reports false, here with every step undone.
    EXPECT_FALSE(UNDO(ws));
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(REDO(ws));
        ASSERT_TRUE(sameTables(states[k], ws.model)) << "after redoing to state " << k;
    }
    EXPECT_FALSE(REDO(ws));
}

TEST(Undo, SavedPointFollowsUndoAndRedo) {
    Workspace ws;
    EXPECT_TRUE(ws.history.isAtSavedPoint());   // a new model is unchanged
    auto addNode = [&ws](double x) {
        UndoStep step(ws, "Add Point");
        ADD_SINGLE_NODE(ws, x, 0, 0);
    };
    // Positions in the history help to follow this test: the two additions lead to 1 and 2, and
    // the first save is made at 2.
    addNode(0);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    addNode(1000);
    ws.history.markSaved();                      // saving keeps the history
    EXPECT_TRUE(ws.history.isAtSavedPoint());
    EXPECT_TRUE(ws.history.canUndo());
    UNDO(ws);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    REDO(ws);
    EXPECT_TRUE(ws.history.isAtSavedPoint());
    UNDO(ws);
    UNDO(ws);
    ws.history.markSaved();                      // saved with no node
    REDO(ws);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    UNDO(ws);
    EXPECT_TRUE(ws.history.isAtSavedPoint());
    // A new step after undoing past the saved point leaves it out of reach.
    REDO(ws);
    ws.history.markSaved();
    UNDO(ws);
    // The save was made at position 1, then undone to 0. This new step discards the redo steps and
    // also ends at position 1, but with a different model, so comparing positions alone would
    // wrongly report it as saved.
    addNode(5000);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    UNDO(ws);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    REDO(ws);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    // New model, open, import: no steps, the model as it is counts as saved.
    clearHistory(ws);
    // Clearing discards the steps and takes the present model as the saved one, although nothing
    // is marked explicitly.
    EXPECT_TRUE(ws.history.isAtSavedPoint());
    EXPECT_FALSE(ws.history.canUndo());
    EXPECT_FALSE(ws.history.canRedo());
    // An imported drawing is in no model file until it is saved.
    clearHistory(ws, false);
    EXPECT_FALSE(ws.history.isAtSavedPoint());
    ws.history.markSaved();
    EXPECT_TRUE(ws.history.isAtSavedPoint());
}

TEST(Undo, OldestStepsGoWhenTheHistoryOutgrowsItsMemory) {
    Workspace ws;
    // The arguments are the number of newest steps to keep, the budget and the hard limit, the
    // last two in bytes. A budget of 1 is exceeded by any step, while the hard limit of 1 GiB
    // stays out of play.
    ws.history.setLimits(3, 1, std::size_t{1} << 30);   // over budget at once: keep the newest 3
    ws.history.markSaved();
    for (int k = 0; k < 6; ++k) {
        UndoStep step(ws, "Add Point " + std::to_string(k));
        ADD_SINGLE_NODE(ws, 1000.0 * k, 0, 0);
    }
    // Six steps were made, 0 to 5, and steps 3, 4 and 5 remain. Undoing them all leaves the three
    // nodes of the dropped steps, which can no longer be removed by undo.
    EXPECT_EQ(ws.history.size(), 3u);
    EXPECT_EQ(ws.history.undoName(), "Add Point 5");
    while (UNDO(ws)) {}
    EXPECT_EQ(ws.model.NUM_NODE, 3);
    EXPECT_FALSE(ws.history.isAtSavedPoint());   // the saved state went with the oldest steps
    // A hard limit below one step still keeps the newest.
    ws.history.setLimits(100, 1, 1);
    EXPECT_EQ(ws.history.size(), 3u);            // nothing done may be dropped while undone
    // Everything is redone first, so that the steps lie on the undo side, where the limits may
    // drop them.
    while (REDO(ws)) {}
    ws.history.setLimits(100, 1, 1);
    EXPECT_EQ(ws.history.size(), 1u);
    EXPECT_EQ(ws.history.undoName(), "Add Point 5");
}

// The analysis is no step: it changes restraints of free nodes, derived section values and
// member forces in place, and the steps before it still undo and redo.
TEST(Undo, AnAnalysisBetweenStepsIsNoStepAndKeepsTheStepsUsable) {
    Workspace ws;
    buildModel(ws);
    const Model start = ws.model;
    // The whole upper level is moved, so the step holds the records of nodes 10 to 18 but not that
    // of node 19.
    selectNodes(ws.model, {10, 11, 12, 13, 14, 15, 16, 17, 18});
    {
        UndoStep step(ws, "Move");
        MOVE_SELECTION(ws, {0, 0, 500});
    }
    {
        UndoStep step(ws, "Add Point");
        ADD_SINGLE_NODE(ws, -5000, 0, 0);   // a free node, restrained by the analysis
    }
    const Model moved = ws.model;
    const std::string folder =
        (std::filesystem::temp_directory_path() / "kavrel-undo-analysis").string();
    // The folder must exist before the run, which is given it to work in, and is removed
    // afterwards.
    std::filesystem::create_directories(folder);
    ElementWork work;
    runAnalysis(ws.model, work, folder, [](const std::string&) {});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(ws.history.size(), 2u);
    EXPECT_EQ(ws.history.position(), 2u);
    const Model analysed = ws.model;
    // The node added last is number 20. It was added without restraints, so the 1 shows that the
    // run changed a record belonging to a recorded step.
    ASSERT_EQ(analysed.NODE[static_cast<std::size_t>(analysed.NUM_NODE)].FIX[1], 1);

    ASSERT_TRUE(UNDO(ws));
    ASSERT_TRUE(UNDO(ws));
    ASSERT_EQ(ws.model.NUM_NODE, start.NUM_NODE);
    for (int n = 1; n <= start.NUM_NODE; ++n) {
        const auto k = static_cast<std::size_t>(n);
        EXPECT_EQ(ws.model.NODE[k].Z, start.NODE[k].Z);
        // The free node of the model, restrained by the run outside any step, stays so.
        EXPECT_EQ(ws.model.NODE[k].FIX, n == 19 ? analysed.NODE[k].FIX : start.NODE[k].FIX);
    }
    // Makes sure that the run really restrained node 19; otherwise the comparison in the loop
    // would prove nothing for it.
    ASSERT_EQ(analysed.NODE[19].FIX[1], 1);
    // Redo gives back the model as it was before the undo, analysis values included.
    ASSERT_TRUE(REDO(ws));
    ASSERT_TRUE(REDO(ws));
    // The model must equal the analysed one, not the one recorded when the steps closed: node 20
    // comes back with the restraint it had just before it was undone.
    EXPECT_TRUE(sameModelData(ws.model, analysed));
    // Confirms that the run made a difference, so that the equality above tells the two states
    // apart.
    EXPECT_FALSE(sameModelData(ws.model, moved));
}

}  // namespace
