// End releases and spring supports outside the analysis: the assignment commands (refusals,
// every selected frame or node or none, undo and redo), the OpenSees script of released frames
// and springs, and the counts of kavrel-batch info.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchRunner.h"
#include "RecordingUi.h"
#include "commands/FrameAssign.h"
#include "commands/Geometry.h"
#include "commands/JointAssign.h"
#include "io/S2kReader.h"
#include "model/Editing.h"
#include "model/EndReleases.h"
#include "model/LocalAxes.h"
#include "opensees/TclWriter.h"
#include "workspace/UndoStep.h"

using namespace kavrel;

namespace {

// A portal (columns 1-2 and 4-3, beam 2-3) and a brace 1-3, bases fixed.
struct Portal {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    Portal() {
        BUILD_NEW_FILE(m);
        for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0, 0, 3000}, {4000, 0, 3000}, {4000, 0, 0}})
            ADD_NEW_NODE(m, *ws.ui, p[0], p[1], p[2]);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        ADD_NEW_FRAME(m, *ws.ui, 2, 3);
        ADD_NEW_FRAME(m, *ws.ui, 4, 3);
        ADD_NEW_FRAME(m, *ws.ui, 1, 3);
        for (int d = 1; d <= 6; ++d) m.NODE[1].FIX[d] = m.NODE[4].FIX[d] = 1;
    }
};

std::vector<std::string> linesStartingWith(const std::vector<std::string>& text, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& l : text)
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

TEST(ReleaseCommands, FrameReleasesGoToEverySelectedFrameOrNone) {
    Portal p;
    FrameReleases r;
    r.REL[6] = r.REL[12] = 1;
    r.REL[11] = 1;
    r.RELK[11] = 3e9;
    EXPECT_EQ(ASSIGN_FRAME_RELEASES(p.ws, r), "No frame is selected: select the frames to release first.");

    p.m.selectFrame(2);
    p.m.selectFrame(4);
    FrameReleases unstable;
    unstable.REL[1] = unstable.REL[7] = 1;
    EXPECT_EQ(ASSIGN_FRAME_RELEASES(p.ws, unstable),
              "Frame 2: P is released at both ends: nothing holds the member along its axis.");
    FrameReleases badSpring = r;
    badSpring.RELK[4] = 5;
    badSpring.REL[4] = 1;
    EXPECT_EQ(ASSIGN_FRAME_RELEASES(p.ws, badSpring), "The partial fixity of T at end I needs that moment released.");
    FrameReleases negative = r;
    negative.RELK[11] = -1;
    EXPECT_EQ(ASSIGN_FRAME_RELEASES(p.ws, negative),
              "The partial fixity of M2 at end J must be a stiffness of 0 or more (N mm/rad).");
    for (int f = 1; f <= 4; ++f) EXPECT_FALSE(hasReleases(p.m.FRAME[f])) << f;
    EXPECT_EQ(p.m.NUM_SEL_FRAME, 2);

    EXPECT_EQ(ASSIGN_FRAME_RELEASES(p.ws, r), "");
    for (const int f : {2, 4}) {
        EXPECT_EQ(p.m.FRAME[f].REL, r.REL) << f;
        EXPECT_EQ(p.m.FRAME[f].RELK[11], 3e9) << f;
    }
    EXPECT_FALSE(hasReleases(p.m.FRAME[1]));
    EXPECT_EQ(p.m.NUM_SEL_FRAME, 0);
    EXPECT_TRUE(p.m.modified());

    // One undo step: undo takes both frames back, redo gives them the releases again.
    ASSERT_TRUE(UNDO(p.ws));
    EXPECT_FALSE(hasReleases(p.m.FRAME[2]));
    EXPECT_FALSE(hasReleases(p.m.FRAME[4]));
    ASSERT_TRUE(REDO(p.ws));
    EXPECT_EQ(p.m.FRAME[4].REL, r.REL);

    // The window starts from the first selected frame's releases.
    p.m.selectFrame(4);
    EXPECT_EQ(releasesOfFirstSelected(p.m).RELK[11], 3e9);
}

TEST(ReleaseCommands, JointSpringsGoToEverySelectedNodeOrNone) {
    Portal p;
    const JointSprings k = {0, 1000, 2000, 50000, 0, 0, 7e9};
    EXPECT_EQ(ASSIGN_JOINT_SPRINGS(p.ws, k), "No node is selected: select the nodes to put on springs first.");
    p.m.selectNode(1);
    p.m.selectNode(4);
    JointSprings bad = k;
    bad[5] = -2;
    EXPECT_EQ(ASSIGN_JOINT_SPRINGS(p.ws, bad), "The spring R2 must be a stiffness of 0 or more.");
    EXPECT_FALSE(hasSprings(p.m.NODE[1]));
    EXPECT_EQ(ASSIGN_JOINT_SPRINGS(p.ws, k), "");
    EXPECT_EQ(p.m.NODE[1].SPRING, k);
    EXPECT_EQ(p.m.NODE[4].SPRING, k);
    EXPECT_FALSE(hasSprings(p.m.NODE[2]));
    ASSERT_TRUE(UNDO(p.ws));
    EXPECT_FALSE(hasSprings(p.m.NODE[1]));
    EXPECT_FALSE(hasSprings(p.m.NODE[4]));
    ASSERT_TRUE(REDO(p.ws));
    EXPECT_EQ(p.m.NODE[4].SPRING, k);
}

TEST(ReleaseCommands, ReplicatedFramesKeepTheirReleases) {
    Portal p;
    setTrussReleases(p.m.FRAME[4]);
    p.m.FRAME[2].REL[12] = 1, p.m.FRAME[2].RELK[12] = 4e9;
    for (int f = 1; f <= 4; ++f) p.m.selectFrame(f);
    ASSERT_TRUE(REPLICATE(p.ws, {0, 5000, 0}, 1, false));
    ASSERT_EQ(p.m.NUM_FRAME, 8);
    for (int f = 1; f <= 4; ++f) {
        EXPECT_EQ(p.m.FRAME[f + 4].REL, p.m.FRAME[f].REL) << f;
        EXPECT_EQ(p.m.FRAME[f + 4].RELK, p.m.FRAME[f].RELK) << f;
    }
}

TEST(ReleaseExport, TclWritesReleasesTrussesLinksAndSprings) {
    Portal p;
    Model& m = p.m;
    TFRAME& beam = m.FRAME[2];
    beam.REL[6] = beam.REL[12] = 1;   // M3 at both ends: -releasey 3
    beam.REL[5] = 1;                  // M2 at I: -releasez 1
    setTrussReleases(m.FRAME[4]);     // the brace: a truss element
    TFRAME& column = m.FRAME[3];
    column.REL[7] = 1;                // P at J: a link at J
    column.REL[11] = 1, column.RELK[11] = 2.5e10;   // a partial fixity there too
    m.NODE[1].FIX = {};
    m.NODE[1].SPRING = {0, 1000, 0, 50000, 0, 0, 0};
    for (const int d : {2, 4, 5, 6}) m.NODE[1].FIX[d] = 1;
    m.NUM_CASE = 1;
    m.LOAD_CASE[0] = "DEAD";
    m.setLoadCount(1);
    m.LOAD[1] = uniformFrameLoad(2, "DEAD", LOAD_DIR_GLOBAL_Z, -10);
    const std::vector<std::string> text = GENOPENSEES(m, 1);

    const std::vector<std::string> elements = linesStartingWith(text, "element ");
    ASSERT_EQ(elements.size(), 6u);   // four frames, one link, one spring
    EXPECT_EQ(elements[0].rfind("element elasticBeamColumn 1 1 2 ", 0), 0u);
    EXPECT_EQ(elements[0].find("-release"), std::string::npos);
    EXPECT_EQ(elements[1].rfind("element elasticBeamColumn 2 2 3 ", 0), 0u);
    EXPECT_NE(elements[1].find(" 2 -releasez 1 -releasey 3"), std::string::npos) << elements[1];
    // The column's element ends at its own node 5 (the first after the model's four), joined to
    // node 3 by the link: stiff along V2, V3, T, M3 (directions 3 2 4 5; materials 2 and 3
    // after the model's one), the spring about M2 (direction 6, material 4), nothing along the
    // axis.
    EXPECT_EQ(elements[2].rfind("element elasticBeamColumn 3 4 5 ", 0), 0u) << elements[2];
    EXPECT_EQ(elements[2].find("-release"), std::string::npos);
    EXPECT_EQ(elements[3], "element truss 4 1 3 1.000E+005 1");
    EXPECT_EQ(elements[4].rfind("element zeroLength 5 3 5 -mat 2 2 3 4 3 -dir 3 2 4 6 5 -orient ", 0), 0u) << elements[4];
    EXPECT_NE(std::find(text.begin(), text.end(), "node 5 4.000E+003 0.000E+000 3.000E+003"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "uniaxialMaterial Elastic 4 2.500E+010"), text.end());
    // The spring support: a fixed node 6 at node 1's place, a zeroLength element 6 with the two
    // springs along global X and Z (materials 5 and 6, after the link's).
    EXPECT_NE(std::find(text.begin(), text.end(), "node 6 0.000E+000 0.000E+000 0.000E+000"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "fix 6 1 1 1 1 1 1;"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "uniaxialMaterial Elastic 5 1.000E+003"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "uniaxialMaterial Elastic 6 5.000E+004"), text.end());
    EXPECT_EQ(elements[5], "element zeroLength 6 6 1 -mat 5 6 -dir 1 3");
    // The beam's load: the pinned beam's reactions w L / 2 = 20000 N down at each end node (the
    // moments condensed away), not an eleLoad.
    EXPECT_TRUE(linesStartingWith(text, "eleLoad").empty());
    const std::vector<std::string> loads = linesStartingWith(text, "load ");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].rfind("load 2 0.000E+000 0.000E+000 -2.000E+004 0.000E+000 ", 0), 0u) << loads[0];
    EXPECT_EQ(loads[1].rfind("load 3 0.000E+000 0.000E+000 -2.000E+004 0.000E+000 ", 0), 0u) << loads[1];
}

TEST(ReleaseBatch, InfoCountsReleasesAndSprings) {
    const std::string dir = testing::TempDir() + "kavrel_release_batch";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/released.s2k";
    {
        std::ofstream f(path);
        for (const char* l : {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=0  Y=0  Z=3000", "  3  X=4000  Y=0  Z=3000", "",
                              "MATERIAL", "  NAME=CONC  IDES=S  W=0", "    T=0  E=25500  U=0.2", "",
                              "FRAME SECTION", "  NAME=B  MAT=CONC  SH=R  T=500,200", "",
                              "FRAME", "  1  J=1,2  SEC=B", "  2  J=2,3  SEC=B", "  3  J=1,3  SEC=B", "",
                              "LOAD", "  NAME=DEAD", "", "RELEASE", "  ADD=2  I=M3", "  ADD=3  I=M2,M3  J=M2,M3,T", "",
                              "SPRING", "  ADD=1  U3=1000", "", "END"})
            f << l << "\r\n";
    }
    const BatchResult r = runBatch("info \"" + path + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "nodes 3\nframes 3\nmaterials 1\nsections 1\nload cases 1\nloads 0\njoint loads 0\n"
                     "frame loads 0\nrestrained nodes 0\nnodes with masses 0\ncombinations 0\n"
                     "linear combinations 0\nenvelopes 0\nframes with releases 2\nnodes with springs 1\npoint loads 0\nsettlements 0\ntemperature loads 0\ngeneral sections 0\n");
}
