// The OpenSees input script of the model: a Tcl file with the nodes and their restraints, the
// elastic materials, one linear transformation and one elastic beam-column element per frame,
// node and element recorders, the load pattern of the analysed load case and a one-step static
// analysis. The program only writes the script; it never runs OpenSees.
//
// Real numbers keep the short forms ("%0.4E" -> 1.000E+004, "%0.3F" for the orientation
// vector) whenever those carry the value exactly, and get as many more digits as the value
// needs otherwise, so that the script describes the model the program holds, not a rounded
// copy. Numbers always have a point as decimal separator.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// The five blocks of the script. Each appends its lines (without line ends) to TCL_TEXT and
// reads the model as it stands: section properties and shear moduli must be current.

// puts "restraint", a "node" line per node, then a "fix" line per restrained node. A node that
// is the end of no frame is restrained in all six directions, whatever its stored restraints,
// so that the script never leaves a node without stiffness.
void GEN_NODE(const Model& m, std::vector<std::string>& TCL_TEXT);
// The same leaving out of the fix lines the directions a settlement of the exported case moves
// (settled: exportedSettlements), which its sp commands hold.
void GEN_NODE(const Model& m, std::vector<std::string>& TCL_TEXT, const std::vector<double>& settled);

// The settlements of load case ANA_CASE, or of linear combination ANA_CASE - NUM_CASE - 1 times
// its cases' factors, as caseSettlements gives them (empty when there are none).
std::vector<double> exportedSettlements(const Model& m, int ANA_CASE);

// puts "mass" and a "mass" line per node with a joint mass: its masses in X, Y, Z (N s^2/mm,
// the units of the script) and zero rotational masses. Nothing when no node has a mass.
void GEN_MASS(const Model& m, std::vector<std::string>& TCL_TEXT);

// puts "eigen", then "set lambda [eigen N]" for the N lowest modes and the lines that write
// their periods (s), one "K T" line per mode, into periods.out.
void GEN_EIGEN(int modes, std::vector<std::string>& TCL_TEXT);

// puts "material" and a "uniaxialMaterial Elastic" line per material of type 1.
void GEN_MAT(const Model& m, std::vector<std::string>& TCL_TEXT);

// puts "transformation", a "geomTransf Linear" line per frame (tag = frame number, vector =
// the stored local axis 2; "geomTransf PDelta" with `pdelta`, for a second-order analysis in
// OpenSees), puts "element" and an "element elasticBeamColumn" line per frame.
// Raises EListError for a frame whose section, or whose section's material, does not exist.
void GEN_ELEMENT(const Model& m, std::vector<std::string>& TCL_TEXT, bool pdelta = false);

// The end releases of a frame: -releasez (M2) and -releasey (M3) on its element for plain moment
// releases; a truss member (M2 and M3 at both ends and T at one) as a "truss" element; any other
// release through a node of the member's own at that end and a zeroLength element along the
// member's axes (puts "release" with those nodes before the elements, puts "link" with the links
// and their Elastic materials after them). A frame load on a frame with releases is written as
// the joint loads the analysis puts on its nodes (the clamped forces condensed for the
// releases), so that OpenSees gives the analysis's displacements.
//
// puts "spring" and, per node with spring supports, a fixed node at its place and a zeroLength
// element with an Elastic material per spring (global axes) between the two. Nothing when no
// node has a spring. Node, element and material tags follow the model's own (after the links').
void GEN_SPRING(const Model& m, std::vector<std::string>& TCL_TEXT);

// puts "diaphragm" and, per rigid floor diaphragm (model/Diaphragms.h), a master node at its
// master point (after the links' and springs' nodes), held in UZ, RX and RY, and
// "rigidDiaphragm 3 MASTER NODES..." with its nodes that frames use (the script's nodes keep
// their masses: OpenSees's transformation carries them to the master). The analysis block then
// reads "constraints Transformation". Nothing when no diaphragm has a node in use.
void GEN_DIAPHRAGM(const Model& m, std::vector<std::string>& TCL_TEXT);

// puts "recorder", node and element recorders in blocks of 100 numbers: full blocks to
// node1.out, node2.out ..., the last partial block to node0.out (ele*.out the same way).
void GEN_RECORDER(const Model& m, std::vector<std::string>& TCL_TEXT);

// puts "loading", the load pattern of load case ANA_CASE (its joint loads and frame loads; a
// frame load varying along its frame becomes a partial uniform eleLoad and two joint loads, see
// TclWriter.cpp; a point load a -beamPoint eleLoad; a temperature load its clamp forces,
// reversed, as joint loads on the frame's nodes; a settlement an sp command, with the
// transformation constraint handler), then the fixed analysis block. ANA_CASE = NUM_CASE + 1 + i exports linear
// combination m.COMBO[i] as one pattern ("## Load Combination = NAME") with the loads of each of
// its load cases times the case's factor (Combinations.h). Raises EListError when ANA_CASE
// names no entry of the load case table nor a combination, or names an envelope.
void GEN_ANALYSIS(const Model& m, int ANA_CASE, std::vector<std::string>& TCL_TEXT);

// The whole script, what the Generate button shows: brings the shear moduli and the section
// properties of the model up to date (CALC_MAT_G, CALC_FRAME_SEC), then the header lines and
// the five blocks in order (the masses after the nodes), with the load pattern of load case
// ANA_CASE; with eigenModes > 0 the eigen block last, for that many modes; with `pdelta` the
// members with the PDelta transformation (GEN_ELEMENT).
std::vector<std::string> GENOPENSEES(Model& m, int ANA_CASE, int eigenModes = 0, bool pdelta = false);

// The bytes of a script file: every line followed by CR LF, as 8-bit text (Windows-1252, or
// UTF-8 when a line holds a character that code page lacks).
std::string tclFileBytes(const std::vector<std::string>& lines);

// Writes the lines to `path` as tclFileBytes does, replacing an existing file; the name is
// used as given. Raises EFileError when the file cannot be created or written.
void writeTclFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kavrel
