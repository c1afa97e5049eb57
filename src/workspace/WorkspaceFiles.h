// The model file commands on the workspace: open, save and DXF import of the io layer applied
// to the workspace's model, file state, section colours and screen hooks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "workspace/Workspace.h"

namespace kavrel {

inline std::string openModelFile(Workspace& ws, const std::string& path) {
    return openModelFile(ws.model, ws, ws.display.COLOR_TABLE, *ws.ui, path);
}
inline void READSAP2000(Workspace& ws, std::string_view source = {}) {
    READSAP2000(ws.model, ws, ws.display.COLOR_TABLE, *ws.ui, source);
}
inline void UPDATE_STATUS(Workspace& ws) { UPDATE_STATUS(ws.model, *ws.ui); }

inline void SAVE_MODEL_DATA(Workspace& ws) { SAVE_MODEL_DATA(ws.model, ws); }
inline TextEncoding saveModelFile(Workspace& ws, const std::string& path) {
    return saveModelFile(ws.model, ws, path);
}

inline void LOAD_DXF_FILE(Workspace& ws, const std::vector<std::string>& DXF_TEXT,
                          DxfImport& result, std::string_view source = {}) {
    LOAD_DXF_FILE(ws.model, *ws.ui, DXF_TEXT, result, source);
}
inline void importDxf(Workspace& ws, const std::string& path, DxfImport& result) {
    importDxf(ws.model, *ws.ui, path, result);
}
inline std::vector<std::string> importDxf(Workspace& ws, const std::string& path) {
    return importDxf(ws.model, *ws.ui, path);
}

}  // namespace kavrel
