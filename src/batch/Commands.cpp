// The table of kavrel-batch subcommands.
#include "batch/AnalyzeCommand.h"
#include "batch/BatchCommand.h"
#include "batch/ModelFileCommands.h"
#include "batch/TablesCommand.h"
#include "batch/TclCommand.h"

namespace kavrel::batch {

InputAndOption parseInputAndOption(const std::vector<std::string>& args, const std::string& option,
                                   const std::string& valueNoun, const std::string& inputNoun) {
    InputAndOption parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == option) {
            if (parsed.hasValue) throw UsageError{option + " given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError{option + " needs " + valueNoun};
            parsed.value = args[++i];
            parsed.hasValue = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (parsed.input.empty()) {
            parsed.input = a;
        } else {
            throw UsageError{"more than one " + inputNoun + " file"};
        }
    }
    if (parsed.input.empty()) throw UsageError{"no " + inputNoun + " file"};
    return parsed;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"info", "info MODEL.s2k",
         "prints the counts of nodes, frames, materials, sections, load cases and loads",
         runInfo},
        {"convert", "convert MODEL.s2k -o OUT.s2k",
         "reads a model and writes it as the save command does", runConvert},
        {"dxf", "dxf DRAWING.dxf -o OUT.s2k",
         "imports the lines of a drawing into a new model, prints the import log, saves the model",
         runDxf},
        {"tcl", "tcl MODEL.s2k [-o FILE]",
         "writes the OpenSees script of a model to FILE or to standard output", runTcl},
        {"analyze", "analyze MODEL.s2k [--out-dir DIR]",
         "runs the static analysis, prints its progress lines, writes node_N.out, ele_N.out and "
         "react_N.out",
         runAnalyze},
        {"tables", "tables MODEL.s2k --case N [--dir DIR] [--reactions]",
         "prints the node and frame result tables of load case N (and its support reactions) "
         "from the result files in DIR",
         runTables},
    };
    return table;
}

}  // namespace kavrel::batch
