// Every modelling command that changes the model leaves it marked as changed since it was
// opened or saved, so that New Model, Open and Exit ask before discarding it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/FrameAssign.h"
#include "commands/Geometry.h"
#include "commands/Grid.h"
#include "commands/JointAssign.h"
#include "commands/LoadCases.h"
#include "workspace/Workspace.h"

using namespace kavrel;

TEST(CommandsMarkTheModelChanged, EveryCommandThatChangesIt) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> run;
    };
    const Case cases[] = {
        {"quick grid", [](Workspace& ws) { QUICK_GRID(ws, GridSpec{}); }},
        {"restraints", [](Workspace& ws) { ASSIGN_RESTRAINTS(ws, fixedSupport()); }},
        {"joint loads", [](Workspace& ws) { ASSIGN_JOINT_LOADS(ws, "DEAD", LoadOption::Add, JointLoadValues{0, 1}); }},
        {"masses", [](Workspace& ws) { ASSIGN_MASSES(ws, false, {0, 1, 1, 1}); }},
        {"frame angle", [](Workspace& ws) { ASSIGN_FRAME_ANGLE(ws, false, 30); }},
        {"replicate", [](Workspace& ws) { REPLICATE(ws, Offset{0, 0, 3000}, 1, false); }},
        {"move", [](Workspace& ws) { MOVE_SELECTION(ws, Offset{100, 0, 0}); }},
        {"extrude", [](Workspace& ws) { EXTRUDE(ws, Offset{0, 0, 3000}, 1); }},
        {"merge", [](Workspace& ws) { MERGE_SELECTED_NODES(ws, 5000); }},
        {"add node", [](Workspace& ws) { ADD_SINGLE_NODE(ws, 1e5, 0, 0); }},
        {"add load case", [](Workspace& ws) { ADD_LOAD_CASE(ws.model, "SNOW", *ws.ui); }},
        {"rename load case", [](Workspace& ws) { MODIFY_LOAD_CASE(ws.model, "DEAD", "SELF"); }},
        {"delete load case", [](Workspace& ws) { DELETE_LOAD_CASE(ws.model, "LIVE"); }},
    };
    for (const Case& c : cases) {
        Workspace ws;
        GridSpec g;
        g.nx = 2, g.ny = 1, g.nz = 2, g.frames = true;
        QUICK_GRID(ws, g);
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) ws.model.selectNode(n);
        for (int f = 1; f <= ws.model.NUM_FRAME; ++f) ws.model.selectFrame(f);
        ws.model.clearModified();
        c.run(ws);
        EXPECT_TRUE(ws.model.modified()) << c.what;
    }
    // A merge that finds nothing to merge changes nothing.
    Workspace ws;
    QUICK_GRID(ws, GridSpec{});
    ws.model.selectNode(1);
    ws.model.clearModified();
    MERGE_SELECTED_NODES(ws, 1);
    EXPECT_FALSE(ws.model.modified());
}
