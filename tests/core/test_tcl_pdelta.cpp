// The OpenSees export with the P-Delta option: the members with the PDelta transformation, the
// rest of the script as without it; the same from kavrel-batch tcl --pdelta.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchRunner.h"
#include "opensees/TclWriter.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;

namespace {

const std::string kPortal = std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k";

}  // namespace

TEST(TclPDelta, MembersTakeThePDeltaTransformationAndNothingElseChanges) {
    Workspace ws;
    openModelFile(ws, kPortal);
    const std::vector<std::string> linear = GENOPENSEES(ws.model, 2);
    const std::vector<std::string> pdelta = GENOPENSEES(ws.model, 2, 0, true);
    ASSERT_EQ(linear.size(), pdelta.size());
    int transforms = 0;
    for (std::size_t i = 0; i < linear.size(); ++i) {
        if (linear[i].rfind("geomTransf ", 0) == 0) {
            ++transforms;
            ASSERT_EQ(linear[i].rfind("geomTransf Linear ", 0), 0u) << linear[i];
            EXPECT_EQ(pdelta[i], "geomTransf PDelta " + linear[i].substr(18));
        } else {
            EXPECT_EQ(pdelta[i], linear[i]);
        }
    }
    EXPECT_EQ(transforms, ws.model.NUM_FRAME);

    // The batch tool's --pdelta gives those bytes.
    BatchResult r = runBatch("tcl \"" + kPortal + "\" --case 2 --pdelta");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, tclFileBytes(pdelta));
    r = runBatch("tcl \"" + kPortal + "\" --case 2");
    EXPECT_EQ(r.out, tclFileBytes(linear));
    r = runBatch("tcl \"" + kPortal + "\" --pdelta --pdelta");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--pdelta is given twice"), std::string::npos) << r.err;
}
