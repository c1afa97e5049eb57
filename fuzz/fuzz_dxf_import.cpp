// Fuzz target: any bytes as a DXF drawing. The import either fails with one of the program's
// own errors and leaves the model as it was, or builds a model whose frames join two different
// existing nodes, one frame per accepted line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "base/Errors.h"

using namespace kavrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextFileContent text =
        decodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    Workspace ws;
    const std::vector<std::string> before = s2kLines(ws.model);
    DxfImport result;
    try {
        LOAD_DXF_FILE(ws, text.lines, result, "fuzz.dxf");
    } catch (const Error&) {
        if (s2kLines(ws.model) != before) std::abort();  // a failed import changed the model
        return 0;
    }
    const Model& m = ws.model;
    if (m.NUM_FRAME != result.NUM_DXF_LINE || m.NUM_NODE > 2 * m.NUM_FRAME) std::abort();
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!m.validNode(f.I) || !m.validNode(f.J) || f.I == f.J) std::abort();
    }
    (void)s2kLines(m);
    return 0;
}
