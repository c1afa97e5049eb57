// DXF line import: every LINE entity of a drawing longer than 50 drawing units becomes a frame
// of a new model, its ends nodes (ends within 10 mm per axis share a node). An entity is found
// by its subclass marker line "AcDbLine"; its coordinates are the values after the group codes
// 10, 20, 30 (start X, Y, Z) and 11, 21, 31 (end X, Y, Z), whatever blanks pad them, among the
// 13 lines after the marker. A line with the same two end points as an earlier one (in either
// order) is imported once; the log says how many lines were skipped and why (zero length,
// length 50 or less, repeated). A binary DXF file is refused. Nothing else of the drawing is
// read.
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
    // LINE entities read but not imported, by reason.
    int skippedZeroLength = 0;
    int skippedShort = 0;      // longer than zero, not longer than 50
    int skippedRepeated = 0;
};

// Imports the lines of a DXF file into a new model (BUILD_NEW_FILE, then nodes for all start
// points and all end points in line order through ADD_NEW_NODE, then one frame per accepted
// line through ADD_NEW_FRAME2) which replaces m when the import succeeds; the selection
// lists are kept. The log lines are "IMPORT LINES", "NUM OF LINES = m",
// "FINISH IMPORT LINE, n", when lines were skipped "SKIPPED LINES, s: a OF ZERO LENGTH, b OF
// LENGTH 50 OR LESS, c REPEATING AN EARLIER LINE", "FINISH IMPORT NODE, n" and
// "FINISH IMPORT FRAME, n". A text whose first line starts "AutoCAD Binary DXF" is refused
// with EFileError ("binary DXF is not supported"). Status panel 3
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
