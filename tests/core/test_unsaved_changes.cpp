// Whether the model changed since it was opened, imported, created or saved: the commands that
// change it set the flag, those that only look at it or move the view do not, and opening,
// importing, a new model and saving clear it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Editing.h"
#include "section/SectionTable.h"
#include "workspace/Pointer.h"
#include "view/Projection.h"

using namespace kavrel;

namespace {

std::string temp(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_unsaved";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Two nodes joined by a frame, the flag cleared.
void twoNodes(Workspace& ws) {
    BUILD_NEW_FILE(ws.model);
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    ADD_NEW_NODE(ws.model, *ws.ui, 1000, 0, 0);
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    ws.model.selectFrame(1);
    ws.model.clearModified();
}

SectionInput sameSection(const Model& m) {
    const TSECTION& s = m.SEC[1];
    return {s.NAME, s.MAT, s.COLOR, sectionDimensions(s)};
}

}  // namespace

TEST(UnsavedChanges, CommandsThatChangeTheModelSetTheFlag) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> run;
        bool changes;
    };
    const Case cases[] = {
        {"add a node", [](Workspace& ws) { ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 5000); }, true},
        {"add a node next to one", [](Workspace& ws) { ADD_NEW_NODE(ws.model, *ws.ui, 1, 1, 1); }, false},
        {"add a frame", [](Workspace& ws) {
             const int n = ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 900);
             ws.model.clearModified();
             ADD_NEW_FRAME(ws.model, *ws.ui, 2, n);
         }, true},
        {"add a frame twice", [](Workspace& ws) { ADD_NEW_FRAME(ws.model, *ws.ui, 2, 1); }, false},
        {"delete a frame", [](Workspace& ws) { DELETE_FRAME(ws.model, *ws.ui, 1, 2); }, true},
        {"delete a node", [](Workspace& ws) { DELETE_NODE(ws.model, 0, 0, 0); }, true},
        {"delete no node", [](Workspace& ws) { DELETE_NODE(ws.model, 7, 7, 7); }, false},
        {"merge nodes", [](Workspace& ws) { MERGE_NODE(ws.model, 1, 2); }, true},
        {"auto clear, nothing to clear", [](Workspace& ws) { AUTO_CLEAR_POINTS(ws.model, *ws.ui); }, false},
        {"edit a section", [](Workspace& ws) {
             SectionInput in = sameSection(ws.model);
             in.T[0] = 600;
             STORE_SECTION(ws.model, EDIT_EXISTING, 1, in);
         }, true},
        {"OK on an unchanged section", [](Workspace& ws) {
             STORE_SECTION(ws.model, EDIT_EXISTING, 1, sameSection(ws.model));
         }, false},
        {"add a section", [](Workspace& ws) {
             STORE_SECTION(ws.model, SEC_ADD_BASE + SHAPE_RECT, 0, sameSection(ws.model));
         }, true},
        {"assign the section frames have", [](Workspace& ws) { ASSIGN_SECTION(ws.model, 1); }, false},
        {"add a material", [](Workspace& ws) {
             STORE_MATERIAL(ws.model, MAT_ADD, 0, {"STEEL", 200000, 0.3, 0});
         }, true},
        {"zoom, select, hide", [](Workspace& ws) {
             ZOOM_ALL(ws);
             SELECT_ALL(ws);
             SHOW_SELECTION_ONLY(ws);
             SHOW_ALL(ws);
         }, false},
    };
    for (const Case& c : cases) {
        Workspace ws;
        twoNodes(ws);
        c.run(ws);
        EXPECT_EQ(ws.model.modified(), c.changes) << c.what;
    }
}

TEST(UnsavedChanges, OpenImportNewAndSaveClearTheFlag) {
    Workspace ws;
    EXPECT_FALSE(ws.model.modified());
    const auto changed = [&] {
        ADD_NEW_NODE(ws.model, *ws.ui, ws.model.NUM_NODE * 100.0 + 3, 0, 0);
        ASSERT_TRUE(ws.model.modified());
    };

    changed();
    const std::string path = temp("saved.s2k");
    saveModelFile(ws, path);
    EXPECT_FALSE(ws.model.modified()) << "save";

    changed();
    openModelFile(ws, path);
    EXPECT_FALSE(ws.model.modified()) << "open";

    changed();
    const std::string dxf = temp("one.dxf");
    std::ofstream(dxf) << "AcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1000\n 21\n0\n 31\n0\n  0\nENDSEC\n  0\nEOF\n";
    importDxf(ws, dxf);
    EXPECT_EQ(ws.model.NUM_FRAME, 1);
    EXPECT_FALSE(ws.model.modified()) << "import";

    changed();
    BUILD_NEW_FILE(ws.model);
    EXPECT_FALSE(ws.model.modified()) << "new model";

    // A failed save leaves the flag set.
    changed();
    EXPECT_ANY_THROW(saveModelFile(ws, temp("no-such-folder/x.s2k")));
    EXPECT_TRUE(ws.model.modified());
}
