// kavrel-batch commands on model files: info, convert and dxf.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel {
struct Workspace;
}

namespace kavrel::batch {

// Opens a model file for a command: errors as the open command raises them; the warning of a
// file without its closing END line goes to `err` as one line (the command goes on).
void openModel(Workspace& ws, const std::string& path, std::ostream& err);

// info MODEL.s2k: six lines "nodes N", "frames N", "materials N", "sections N",
// "load cases N", "loads N".
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// convert MODEL.s2k -o OUT.s2k: reads the model and saves it as the save command does.
int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// dxf DRAWING.dxf -o OUT.s2k: imports the drawing into a new model, prints the import log and
// saves the model.
int runDxf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
