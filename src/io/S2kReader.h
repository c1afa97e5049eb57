// The model file reader: s2k text (SAP2000 version 6 layout) into the model tables. A file is
// a sequence of blocks, each a header line holding the block word alone and the lines up to
// the next blank line; the seven blocks read are JOINT, RESTRAINT, MASS, MATERIAL,
// FRAME SECTION, FRAME and LOAD. Fields are found by their token position (see GETSTR), nodes
// and frames are numbered by their position in their block, materials and sections are
// referred to by name.
//
// Reading is all or nothing: the model is built apart and replaces the current one only when
// the whole text was read. A value that is not a number, a reference to a node, frame or
// table entry that does not exist, or an arithmetic failure stops the read with an error that
// names the file line, and leaves the model as it was.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "io/ModelFileState.h"
#include "model/Model.h"
#include "model/UiHooks.h"

namespace kavrel {

// Colour of the k-th section read: COLOR_TABLE[k mod 20], the view's sixteen colours, and for
// the four positions without an entry (k mod 20 = 0, 17, 18, 19) white, orange, sky blue and
// light grey, all visible on the black drawing surface.
Color sectionColor(const std::array<Color, 17>& COLOR_TABLE, int k);

// Lines H + 1 .. E - 1 of `lines` (0-based) form the block headed by `word`: H is the last line
// equal to the word, E the first blank line after the first such header, or the end of the
// text when no blank line follows (a block cut off by the end of the file is read to its last
// line). `first` > `last` when the block is absent.
struct BlockRange {
    int first = 0;
    int last = -1;
    int size() const { return last >= first ? last - first + 1 : 0; }
};
BlockRange findBlock(const std::vector<std::string>& lines, std::string_view word);

// Builds a model from the lines of an s2k file. `source` names the text in error messages
// ("portal.s2k, line 12: 'x' is not a valid floating point value"); line numbers count from 1.
// Raises EConvertError for text that is not a number, EFileError for a reference outside the
// tables and EMathError for an arithmetic failure. Sections take their colours from
// COLOR_TABLE (entries 1..16) by sectionColor. The selections of the result are empty.
Model readS2kModel(const std::vector<std::string>& lines,
                   const std::array<Color, 17>& COLOR_TABLE, std::string_view source = {});

// Reads the model held in file.MODEL_TEXT and, when the whole text was read, replaces m by it
// (the selection lists are kept) and refreshes the status panels (UPDATE_STATUS).
void READSAP2000(Model& m, const ModelFileState& file, const std::array<Color, 17>& COLOR_TABLE,
                 UiHooks& ui, std::string_view source = {});

// Status panels 3, 5, 7 and 9: the node, frame, material and section counts.
void UPDATE_STATUS(const Model& m, UiHooks& ui);

// True when at least one of the seven model block headers is a line of the text.
bool hasModelBlock(const std::vector<std::string>& lines);

// True when the last line that is not blank reads "END" (the line every model file closes with).
bool hasEndLine(const std::vector<std::string>& lines);

// "3 nodes, 2 frames, 1 material, 1 section, 2 load cases, 0 loads".
std::string modelSummary(const Model& m);

// The open command after the file dialog: reads the file, and only when the whole file was
// read replaces the model, MODEL_TEXT and MODEL_ENCODING, refreshes the status panels and asks
// for a full redraw. Raises (EFileError, EConvertError, EMathError) with all of them untouched
// otherwise; a text in which no model block occurs is refused with EFileError
// ("<file>: no model data found"). The window fits the view (ZOOM_ALL) after it returns.
// Returns a warning for the user, empty when the file was whole: a file without its closing
// "END" line is read, but may have been cut off ("<file>: the END line is missing; the file may
// be incomplete. Read: <modelSummary>.").
std::string openModelFile(Model& m, ModelFileState& state, const std::array<Color, 17>& COLOR_TABLE,
                          UiHooks& ui, const std::string& path);

}  // namespace kavrel
