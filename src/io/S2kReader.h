// The model file reader: s2k text (SAP2000 version 6 layout) into the model tables. A file is
// a sequence of blocks, each a header line holding the block word alone (any case, blanks
// around it allowed) and the data lines up to the next header; blank lines inside a block do not
// end it, and a block given twice is read as one. The model blocks are JOINT, RESTRAINT,
// MASS, MATERIAL, FRAME SECTION, FRAME and LOAD, and COMBO (load combinations: "NAME=ULS1
// TYPE=ADD" or "TYPE=ENVE", then one "CASE=DEAD  SF=1.35" line per term; a file without it has
// no combinations, and combinations that break a rule of Combinations.h are refused with the
// line of their NAME=), RELEASE, SPRING and DIAPHRAGM (rigid floor diaphragms: "NAME=D1
// NODES=17,18,19,20", further lines of "NODES=..." alone continuing the list of the diaphragm
// above; refused with the line of the NAME= when they break a rule of model/Diaphragms.h);
// SYSTEM and END are known and carry nothing the
// model keeps. Any other line without "=" that starts in the first column heads an unknown block.
//
// Data lines are read by key (KeyedLine): `Z=.. Y=.. X=..` reads as well as `X=.. Y=.. Z=..`,
// whatever the indentation. Joints and frames carry labels, the first bare word of their line;
// "J=10,20", restraints, masses and joint loads refer to joint labels, frame loads to frame
// labels. Joints and frames are numbered 1..n in file order (labels that are not already 1..n
// in that order are renumbered, with a note saying so). Materials and sections are referred to
// by name.
//
// Nothing is dropped silently: a line or a part of a line the reader does not use (an unknown
// block, key or word, a load line under no TYPE=FORCE or TYPE=DISTRIBUTED) is listed in the
// notes; a value that is not a number, a missing key the reader needs, a duplicate label or load
// case name, a reference to a label, material or section that does not exist, an unknown
// restraint DOF or frame load direction, or a material or section that breaks a property rule
// stops the read with an error that names the file line, and leaves the model as it was.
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

// The model block word a header line stands for ("JOINT", "FRAME SECTION", ..., "SYSTEM",
// "END"), matched without regard to case and to blanks around it (and with a run of blanks
// inside "FRAME SECTION" taken as one); empty when the line is not one of these headers.
std::string_view s2kBlockWord(std::string_view line);

// A line the reader did not use, and why ("block \"GROUP\"", "key \"CSYS\"").
struct UnusedLine {
    int line = 0;   // 1-based
    std::string why;
};

// What a read noticed without refusing the file.
struct S2kReadNotes {
    std::vector<std::string> renumbered;   // one sentence for joints, one for frames
    std::vector<UnusedLine> unused;        // in line order, one entry per line
};

// "<source>: 3 lines were not used: line 4 (block "GROUP"), line 5 (...), line 9 (...)." with
// the first ten lines and "and N more" after them; empty when nothing is listed.
std::string unusedLinesWarning(const std::vector<UnusedLine>& unused, std::string_view source);

// Builds a model from the lines of an s2k file. `source` names the text in error messages
// ("portal.s2k, line 12: 'x' is not a valid floating point value"); line numbers count from 1.
// Raises EConvertError for text that is not a number, EFileError for a file the reader refuses
// (see above) and EMathError for an arithmetic failure. Sections take their colours from
// COLOR_TABLE (entries 1..16) by sectionColor. The selections of the result are empty. What
// the read noticed goes to `notes` when given.
Model readS2kModel(const std::vector<std::string>& lines,
                   const std::array<Color, 17>& COLOR_TABLE, std::string_view source = {},
                   S2kReadNotes* notes = nullptr);

// Reads the model held in file.MODEL_TEXT and, when the whole text was read, replaces m by it
// (the selection lists are kept) and refreshes the status panels (UPDATE_STATUS).
void READSAP2000(Model& m, const ModelFileState& file, const std::array<Color, 17>& COLOR_TABLE,
                 UiHooks& ui, std::string_view source = {});

// Status panels 3, 5, 7 and 9: the node, frame, material and section counts.
void UPDATE_STATUS(const Model& m, UiHooks& ui);

// True when at least one of the model block headers (as s2kBlockWord finds them) is a line
// of the text.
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
// Returns a warning for the user, empty when the file was read whole; otherwise one paragraph per
// point, separated by blank lines: a file without its closing "END" line is read, but may have
// been cut off ("<file>: the END line is missing; the file may be incomplete. Read:
// <modelSummary>."); labels that were renumbered; the lines that were not used
// (unusedLinesWarning); nodes at the same place that no frame joins (coincidentNodesWarning).
std::string openModelFile(Model& m, ModelFileState& state, const std::array<Color, 17>& COLOR_TABLE,
                          UiHooks& ui, const std::string& path);

}  // namespace kavrel
