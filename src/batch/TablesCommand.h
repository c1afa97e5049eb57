// kavrel-batch tables: the result tables of a load case, as the Show Table window shows them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// tables MODEL.s2k --case N [--dir DIR] [--stations S] [--reactions] [--table nodes|frames|stations|reactions|spectrum]
// [--csv]: reads the model and the result files of load case or combination N (a number 1.. or
// a name) from DIR (default: the current folder) and prints the node table, then the frame
// table, then with --stations the Frame Stations table at S stations (2..1001), then with
// --reactions the reactions table; --table prints that one table only (stations at S, or the
// default number of stations). With --csv each table is printed as CSV (tableCsv: a heading row
// with units, then the rows; no title), two tables separated by an empty line, so that
// `--table T --csv` gives one CSV file. Results older than the model file get a warning on
// standard error.
int runTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
