// The model file writer: the model as s2k text in the layout the reader takes, line for line,
// with two blanks before first-level lines, four before a material's property line and the
// "TYPE=" lines, six before load lines. Besides nodes, restraints, materials, sections, frames,
// load case names and joint loads it writes what else the reader reads: a MASS block (only
// when a node has a mass) and the distributed frame loads of each case, so that a save loses
// nothing a later open would bring back. Numbers keep the file's customary decimals whenever
// those carry the value exactly, and otherwise get the digits the value needs.
#pragma once

#include <string>
#include <vector>

#include "io/ModelFileState.h"
#include "io/TextEncoding.h"
#include "model/Model.h"

namespace kavrel {

// The lines of the model file, in order.
std::vector<std::string> s2kLines(const Model& m);

// Fills MODEL_TEXT with the lines of the model file; the model is not changed.
void SAVE_MODEL_DATA(const Model& m, ModelFileState& file);

// The save command after the file dialog: SAVE_MODEL_DATA, then MODEL_TEXT goes to `path`
// (replacing the file) with CR LF after every line, in the encoding of the last model file read.
// Raises EFileError when the file cannot be written; MODEL_TEXT then holds the whole text.
// A model written whole counts as unchanged (Model::modified) afterwards.
// Returns the encoding used (see encodeText: code page text that the code page cannot hold is
// written as UTF-8).
TextEncoding saveModelFile(Model& m, ModelFileState& file, const std::string& path);

}  // namespace kavrel
