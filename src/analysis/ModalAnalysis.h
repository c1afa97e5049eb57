// The modal analysis: natural periods and mode shapes of the model from its restrained
// stiffness and its lumped joint masses, and the two result files that hold them.
//
// It solves K phi = omega^2 M phi for the lowest modes, where K is the restrained stiffness of
// the static analysis (same assembly, same support and pivot checks, same sparse Cholesky
// factor) and M the diagonal of the translational joint masses TNODE::M[1..3] in N s^2/mm
// (tonnes, with lengths in mm and forces in N); rotations carry no mass, except the rotation
// about Z of a diaphragm's master, which carries the floor's inertia (DofMap.h). Every mode is checked
// by its residual before anything is written.
//
// Result files, in the folder of the static analysis's files, plain ASCII with CR LF:
//   modes.out    heading lines starting with "#", then one line per mode:
//                K T f omega MX MY MZ sumMX sumMY sumMZ  (period s, frequency Hz, circular
//                frequency rad/s, effective modal mass ratios in global X, Y, Z and their
//                running sums); K as an integer, the rest in the "%0.4E" form with ten
//                significant digits and a blank (1.234567890E+000).
//   mode_K.out   the shape of mode K in the layout of node_KJ.out (UX UY UZ RX RY RZ per node),
//                scaled so that its largest translation is +1.
// Both go through writeResultFile, as the static analysis's files do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Assembly.h"
#include "analysis/ElementStiffness.h"
#include "base/Errors.h"
#include "model/Model.h"
#include "model/ModelClock.h"

namespace kavrel {

struct ModalOptions {
    int modes = 12;                  // how many of the lowest modes
    std::uint64_t memoryLimit = 0;   // bytes the Cholesky factor may use; 0: what is available
    std::string modelFile;           // the model's file (absolute path), named in modes.out
};

// A mode's summary, as one line of modes.out holds it.
struct ModeSummary {
    int K = 0;
    double T = 0, f = 0, omega = 0;           // s, Hz, rad/s
    std::array<double, 3> ratio{};            // effective modal mass / total mass in X, Y, Z
    std::array<double, 3> sum{};              // running sums of `ratio` over modes 1..K
};

struct Mode : ModeSummary {
    double omega2 = 0;                        // rad^2/s^2
    double residual = 0;                      // modeResidual of the shape
    std::vector<double> shape;                // 1..NEQ (0 unused), largest translation +1
};

struct ModalResult {
    int requested = 0;                        // modes asked for
    int available = 0;                        // free translational degrees of freedom with mass
    std::array<double, 3> totalMass{};        // mass on free degrees of freedom in X, Y, Z
    std::vector<Mode> modes;                  // mode 1 has the longest period
    std::string note;                         // the "only N modes" note, empty when none
};

// The checks of the masses the modal analysis makes before `modes` modes are computed, without
// assembling anything (the Tcl export's eigen command asks them too): raises the run's errors (a
// number of modes below 1, a mass that is not finite or is negative, no masses, no masses on
// free joints) and returns how many of the modes can be computed, at most the free
// translations that carry mass; `note` receives the run's "Only N modes exist" note when that
// is fewer than `modes`, and is emptied otherwise.
int availableModes(const Model& m, int modes, std::string& note);

// Largest residual accepted: ||K phi - omega^2 M phi|| relative to ||K phi|| (modeResidual).
inline constexpr double MODE_RESIDUAL_TOLERANCE = 1e-6;

// max_i |K phi - omega2 M phi|_i / sqrt(K_ii) over max_i |K phi|_i / sqrt(K_ii): each equation
// weighted by 1 / sqrt(K_ii), which puts forces and moments on the scale of the energy, as the
// equilibrium check of the static analysis does. `mass` and `phi` are indexed 1..NEQ.
double modeResidual(const GlobalSystem& sys, const std::vector<double>& mass, double omega2,
                    const std::vector<double>& phi);

// Raises EModeResidual for mode K when `residual` exceeds MODE_RESIDUAL_TOLERANCE or is not a
// number.
void CHECK_MODE_RESIDUAL(int K, double residual);

class EModeResidual : public Error {
public:
    EModeResidual(int mode, double residual);
    int mode() const { return mode_; }

private:
    int mode_;
};

// The diagonal of the lumped mass matrix (1..NEQ, 0 unused) of the model as it stands: M[d] of
// every node on its translations d = 1..3 whose FIX[d] is not 1, zero elsewhere.
std::vector<double> lumpedMass(const Model& m);
// With the diaphragms of `map` (DofMap.h): 1..6 * blocks, the masses in X and Y of the nodes of
// each diaphragm gathered on its master (addMasterMasses), with the rotational inertia on its RZ.
std::vector<double> lumpedMass(const Model& m, const DofMap& map);

// Computes the `options.modes` lowest modes of `m` (the model is prepared as runAnalysis
// prepares it: frames and properties checked, free nodes restrained, section values derived).
// Progress lines go to addLine: "[1] SET DOF SYSTEM", "START CALCULATION:",
// "[2] CALC ALL SECTION PROP", "[3] FORM GLOBAL MATRIX", "[4] FORM MASS MATRIX",
// "[5] FACTORIZE STIFFNESS", "[6] LANCZOS ITERATION", then "MODE k: T = ... s" per mode.
// Raises, before any file could be written: a negative or non-finite mass (naming the node),
// no masses at all ("no joint masses: assign masses to run a modal analysis"), masses only on
// restrained degrees of freedom, fewer than one mode asked for, a mechanism (the static
// analysis's EUnstableStructure), a factor that does not fit (EInsufficientMemory, the model
// then as it was), an iteration that does not converge and a mode whose residual fails
// (EModeResidual). More modes than the masses allow computes those there are and says so in
// `note` (also sent as a progress line).
ModalResult computeModes(Model& m, ElementWork& work, const ModalOptions& options, const MemoSink& addLine);

// "modes.out" and "mode_<K>.out".
std::string modesFileName();
std::string modeShapeFileName(int K);

// The lines of modes.out.
std::vector<std::string> modesFileLines(const ModalResult& r);

// computeModes, then "[7] SAVE MODES", modes.out and every mode_K.out written, "FINISH!!".
// Returns the result (for the note and the summaries).
ModalResult runModalAnalysis(Model& m, ElementWork& work, const std::string& folder, const MemoSink& addLine,
                             const ModalOptions& options = {});

// Reads modes.out from `folder`. A missing file raises "No modes yet (modes.out is not in
// FOLDER): run the modal analysis first"; a bad line names the file and the line.
std::vector<ModeSummary> readModes(const std::string& folder);

// The shape of mode K from mode_K.out into MX..RZ of every node; nothing changes on a failure.
void LOAD_MODE_SHAPE(Model& m, const std::string& folder, int K);

// "Mode 1 (T = 1.234 s)": the label of a mode in the deformed shape window's list.
std::string modeLabel(const ModeSummary& s);

// The warning shown with a mode shape written before the model last changed.
std::string staleModesWarning();

// What the modal run reads of the model (the model fingerprint and the joint masses), as
// written into modes.out's stamp lines ("# model: FILE", "# fingerprint: BEFORE AFTER").
std::uint64_t modesFingerprint(const Model& m);

// Checks the modes in `folder` against the model open (`m`, whose file the clock names) before
// they are shown. Raises EFileError for the modes of another model ("these modes are of
// MODEL2.s2k, not of MODEL.s2k: run the modal analysis of this model"). Returns true when they
// are of an earlier state of this model (shown with staleModesWarning). A modes.out without
// stamp lines is judged by its file time (resultFileStale).
bool checkModesOfModel(const Model& m, ModelClock& clock, const std::string& folder);

}  // namespace kavrel
