// DXF line import: every LINE entity of a drawing longer than 50 drawing units becomes a frame
// of a new model, its ends nodes (ends within 10 mm per axis share a node). An entity is found
// by its subclass marker line "AcDbLine"; its coordinates are the values after the group codes
// " 10", " 20", " 30" (start X, Y, Z) and " 11", " 21", " 31" (end X, Y, Z) among the 13 lines
// after the marker. Nothing else of the drawing is read.
//
// The import is all or nothing: the drawing is read completely before the model is touched,
// and a value that is not a number, or an entity cut off by the end of the file, leaves the
// model as it was and raises an error naming the file line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Model.h"
#include "model/UiHooks.h"

namespace kavrel {

// One imported line: start point P and end point Q, drawing units taken as millimetres.
struct TLINE {
    double PX = 0, PY = 0, PZ = 0;
    double QX = 0, QY = 0, QZ = 0;
};

inline constexpr double DXF_MIN_LENGTH = 50.0;
inline constexpr int DXF_WINDOW = 13;   // lines after a marker that may hold its group codes

// What an import produced. `log` holds the lines the import window shows, also the part
// written before a failure; DXF_LINE[1..NUM_DXF_LINE] are the accepted lines.
struct DxfImport {
    std::vector<std::string> log;
    std::vector<TLINE> DXF_LINE = std::vector<TLINE>(1);
    int NUM_DXF_LINE = 0;
};

// Imports the lines of a DXF file into a new model (BUILD_NEW_FILE, then nodes for all start
// points and all end points in line order through ADD_NEW_NODE, then one frame per accepted
// line through ADD_NEW_FRAME2) which replaces m when the import succeeds; the selection
// lists are kept. The log lines are "IMPORT LINES", "NUM OF LINES = m",
// "FINISH IMPORT LINE, n", "FINISH IMPORT NODE, n" and "FINISH IMPORT FRAME, n". Status panel 3
// shows the new node count. `source` names the file in error messages.
void LOAD_DXF_FILE(Model& m, UiHooks& ui, const std::vector<std::string>& DXF_TEXT,
                   DxfImport& result, std::string_view source = {});

// The import command after the file dialog: reads the file and runs LOAD_DXF_FILE. Raises
// EFileError when the file cannot be read (result.log is then empty) and the errors of
// LOAD_DXF_FILE. The window shows result.log either way; on success it redraws and closes.
void importDxf(Model& m, UiHooks& ui, const std::string& path, DxfImport& result);

// The same, returning the log lines.
std::vector<std::string> importDxf(Model& m, UiHooks& ui, const std::string& path);

}  // namespace kavrel
