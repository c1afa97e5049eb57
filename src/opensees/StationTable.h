// The Frame Stations table: each frame's P, V2, V3, T, M2, M3 (the frame table's columns and
// signs) at n equal stations from node I to node J, then each component's largest and
// smallest value along the frame and where it occurs; for an envelope a "max" and a "min" row
// at each station and the largest of the max and the smallest of the min.
#pragma once

#include <string>
#include <vector>

#include "analysis/MemberStations.h"
#include "model/Model.h"
#include "opensees/ResultTable.h"

namespace kavrel {

// 120 dashes, "  Frame Stations" with the case (tableTitle) filled to 120 characters, dashes,
// the heading, dashes, then for every frame (or the selected ones, in selection order): one row
// per station (frame number in 6 columns, station number in 9, x in mm and the six values in
// 15 each, "%0.4E"), a row "Max" with each component's largest value and a row "at" with where
// it occurs (x in mm), then "Min" and "at" the same. `diagrams` holds frames 1..NUM_FRAME
// (memberDiagrams); a frame without a diagram (no length) gets no rows. `stations` is clamped
// into MIN_STATIONS..MAX_STATIONS.
std::vector<std::string> frameStationTableLines(const Model& m, const std::vector<MemberDiagram>& diagrams,
                                                int stations, const std::string& caseName = {});

// The same table as a value for the grid and CSV (key "stations"): columns Frame, Station,
// x (mm), P, V2, V3 (N), T, M2, M3 (N mm); the extreme rows carry "Max" / "Min" and "at" in the
// Station column.
ResultTable frameStationTable(const Model& m, const std::vector<MemberDiagram>& diagrams, int stations,
                              const std::string& caseName = {});

// The table of an envelope from its diagram sets (one per result, ResultDiagrams.h): after the
// frame number an "Envelope" column (9 characters in the text, whose dashes and title are 129
// characters wide) holding "max" or "min"; at every
// station the largest value over the sets ("max") and the smallest ("min"); then "Max" and its
// "at" on "max" rows (the largest value of the max along the frame and where), "Min" and its
// "at" on "min" rows. A frame is listed when a set has its diagram.
std::vector<std::string> envelopeStationTableLines(const Model& m, const std::vector<std::vector<MemberDiagram>>& sets,
                                                   int stations, const std::string& caseName = {});
ResultTable envelopeStationTable(const Model& m, const std::vector<std::vector<MemberDiagram>>& sets, int stations,
                                 const std::string& caseName = {});

}  // namespace kavrel
