// The texts the information windows show for a frame, a node and a node's displacements, in
// the program's number formats (a point as decimal separator; the windows localise it).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// Second-column cells of rows 0..13 of the frame window for frame f (row 0 empty).
std::array<std::string, 14> frameInfoCells(const Model& m, int f);

// Second-column cells of rows 0..6 of the node window for node n (row 0 empty).
std::array<std::string, 7> nodeInfoCells(const Model& m, int n);

// The joint loads of node n, one line per load record in table order:
// "DEAD: FX=0.000 FY=0.000 FZ=-10000.000 MX=0.000 MY=0.000 MZ=0.000" (N and N mm); the masses
// "Masses: X=1.500 Y=1.500 Z=0.000 t" last. Empty for a node that is not in the table.
std::vector<std::string> nodeLoadLines(const Model& m, int n);

// The frame loads of frame f, one line per load record in table order, as the file gives them:
// "DEAD: U2=-20.000,-10.000 N/mm over RD=0.250,0.750" (the key names the direction, U1..U3
// local, UX..UZ global per unit member length; the values at the start and the end of the
// range); a point load "DEAD: U2=-15000.000 N at RD=0.250", a temperature load "DEAD:
// temperature T=30.000 T2=10.000 T3=0.000 degrees". "No frame loads" when it has none; empty
// for a frame that is not in the table.
std::vector<std::string> frameLoadLines(const Model& m, int f);

// The end releases of frame f as the model file gives them: "Releases: I=M2,M3  J=M3  KJ3=2.5E+10"
// (partial-fixity stiffness in N mm/rad); "No end releases" when it has none; empty for a frame
// that is not in the table.
std::string frameReleaseLine(const Model& m, int f);

// The spring supports of node n: "Springs: U1=1000 U2=1000 U3=50000 N/mm, R1=0 R2=0 R3=0 N mm/rad";
// empty when it has none or is not in the table.
std::string nodeSpringLine(const Model& m, int n);

// The diaphragm of node n: "Diaphragm: D1 (4 nodes, master at X=3000 Y=2000 Z=3000)"; empty when
// it belongs to none or is not in the table.
std::string nodeDiaphragmLine(const Model& m, int n);
// "Settlement DEAD: U3=-10 mm" for every settlement record of node n, in record order.
std::vector<std::string> nodeSettlementLines(const Model& m, int n);

// "%0.4E" texts of MX, MY, MZ, RX, RY, RZ of node n.
std::array<std::string, 6> pointDisplacementTexts(const Model& m, int n);

}  // namespace kavrel
