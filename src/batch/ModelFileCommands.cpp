// kavrel-batch commands on model files; see ModelFileCommands.h.
#include "batch/ModelFileCommands.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "batch/BatchCommand.h"
#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/EndReleases.h"
#include "workspace/Workspace.h"

namespace kavrel::batch {

namespace {

// One input file and "-o OUTPUT", in either order.
InputAndOption inputAndOutput(const std::vector<std::string>& args) {
    InputAndOption io = parseInputAndOption(args, "-o", "a file name", "input");
    if (!io.hasValue) throw UsageError{"no output file (-o OUT.s2k)"};
    return io;
}

}  // namespace

void openModel(Workspace& ws, const std::string& path, std::ostream& err) {
    const std::string warning = openModelFile(ws, path);
    if (!warning.empty()) err << "warning: " << warning << "\n";
}

int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1)
        throw UsageError{args.empty() ? "no model file" : "one model file expected"};
    Workspace ws;
    openModel(ws, args[0], err);
    const Model& m = ws.model;
    // Every kind of record the model file holds: the six first counts as they always were, then
    // the parts of them and the records kept on the nodes and beside the loads.
    int jointLoads = 0, frameLoads = 0, restrained = 0, massed = 0, envelopes = 0;
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        if (m.LOAD[static_cast<std::size_t>(k)].TY == LOAD_JOINT) ++jointLoads;
        else if (m.LOAD[static_cast<std::size_t>(k)].TY == LOAD_FRAME) ++frameLoads;
    }
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& node = m.NODE[static_cast<std::size_t>(n)];
        if (std::any_of(node.FIX.begin() + 1, node.FIX.end(), [](std::int32_t f) { return f == 1; })) ++restrained;
        if (std::any_of(node.M.begin() + 1, node.M.end(), [](double v) { return v != 0; })) ++massed;
    }
    for (const TCOMBO& c : m.COMBO)
        if (c.TYPE == COMBO_ENVELOPE) ++envelopes;
    out << "nodes " << m.NUM_NODE << "\n"
        << "frames " << m.NUM_FRAME << "\n"
        << "materials " << m.NUM_MAT << "\n"
        << "sections " << m.NUM_SEC << "\n"
        << "load cases " << m.NUM_CASE << "\n"
        << "loads " << m.NUM_LOAD << "\n"
        << "joint loads " << jointLoads << "\n"
        << "frame loads " << frameLoads << "\n"
        << "restrained nodes " << restrained << "\n"
        << "nodes with masses " << massed << "\n"
        << "combinations " << m.COMBO.size() << "\n"
        << "linear combinations " << m.COMBO.size() - static_cast<std::size_t>(envelopes) << "\n"
        << "envelopes " << envelopes << "\n";
    // Frames with end releases and nodes with spring supports.
    int released = 0, sprung = 0;
    for (int k = 1; k <= m.NUM_FRAME; ++k) released += hasReleases(m.FRAME[static_cast<std::size_t>(k)]) ? 1 : 0;
    for (int k = 1; k <= m.NUM_NODE; ++k) sprung += hasSprings(m.NODE[static_cast<std::size_t>(k)]) ? 1 : 0;
    out << "frames with releases " << released << "\n"
        << "nodes with springs " << sprung << "\n";
    // Point loads, settlements, temperature loads and general sections.
    int pointLoads = 0, settlements = 0, temperatures = 0, general = 0;
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        const int ty = m.LOAD[static_cast<std::size_t>(k)].TY;
        pointLoads += ty == LOAD_POINT ? 1 : 0;
        settlements += ty == LOAD_DISPLACEMENT ? 1 : 0;
        temperatures += ty == LOAD_TEMPERATURE ? 1 : 0;
    }
    for (int k = 1; k <= m.NUM_SEC; ++k) general += m.SEC[static_cast<std::size_t>(k)].SHAPE == SHAPE_GENERAL ? 1 : 0;
    out << "point loads " << pointLoads << "\n"
        << "settlements " << settlements << "\n"
        << "temperature loads " << temperatures << "\n"
        << "general sections " << general << "\n";
    // Self-weight multipliers (cases with one), the mass source and the area loads, for a model
    // that has any of them (the lines of a model without them are as they were before them).
    bool selfWeight = false;
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k) selfWeight = selfWeight || m.CASE_SW[static_cast<std::size_t>(k)] != 0;
    if (selfWeight || m.MASS_SOURCE != TMASS_SOURCE{} || !m.AREA_LOAD.empty()) {
        for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k)
            if (const double sw = m.CASE_SW[static_cast<std::size_t>(k)]; sw != 0)
                out << "self weight " << m.LOAD_CASE[static_cast<std::size_t>(k)] << " " << shortestNumber(sw) << "\n";
        std::string source = std::string(m.MASS_SOURCE.JOINTS ? "joints" : "") +
                             (m.MASS_SOURCE.MATERIALS ? std::string(m.MASS_SOURCE.JOINTS ? " " : "") + "materials" : "");
        for (const TCOMBO_TERM& t : m.MASS_SOURCE.CASES)
            source += (source.empty() ? "" : " ") + t.NAME + "*" + shortestNumber(t.SF);
        out << "mass source " << (source.empty() ? "none" : source) << "\n"
            << "area loads " << m.AREA_LOAD.size() << "\n";
    }
    // Rigid floor diaphragms and the nodes they hold, when there are any (the output of a model
    // without them stays as it was).
    if (!m.DIAPHRAGM.empty()) {
        std::size_t floorNodes = 0;
        for (const TDIAPHRAGM& d : m.DIAPHRAGM) floorNodes += d.NODES.size();
        out << "diaphragms " << m.DIAPHRAGM.size() << "\n"
            << "diaphragm nodes " << floorNodes << "\n";
    }
    // Response spectrum functions and cases, when there are any.
    if (!m.SPECTRUM_FUNCTION.empty() || !m.SPECTRUM_CASE.empty())
        out << "spectrum functions " << m.SPECTRUM_FUNCTION.size() << "\n"
            << "spectrum cases " << m.SPECTRUM_CASE.size() << "\n";
    return EXIT_OK;
}

int runConvert(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const InputAndOption io = inputAndOutput(args);
    Workspace ws;
    openModel(ws, io.input, err);
    saveModelFile(ws, io.value);
    return EXIT_OK;
}

int runDxf(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    const InputAndOption io = inputAndOutput(args);
    Workspace ws;
    DxfImport result;
    try {
        importDxf(ws, io.input, result);
    } catch (...) {
        for (const std::string& line : result.log) out << line << "\n";
        throw;
    }
    for (const std::string& line : result.log) out << line << "\n";
    saveModelFile(ws, io.value);
    return EXIT_OK;
}

}  // namespace kavrel::batch
