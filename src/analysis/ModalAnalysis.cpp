// The modal analysis and its result files; see ModalAnalysis.h.
//
// The eigenproblem K phi = lambda M phi (lambda = omega^2) has a diagonal M that is zero on
// every rotation and on every translation without mass, so M is only semi-definite and the
// problem cannot be turned into a standard one with M^-1. It is reduced instead onto the m
// translations that carry mass (the set r, with S = diag(sqrt(M_rr))):
//
//     C psi = mu psi,   C = S (K^-1)_rr S,   mu = 1 / lambda,   psi = S phi_r
//
// C is symmetric positive definite (a principal block of K^-1, scaled), of order m, and its
// largest eigenvalues are the lowest modes. This is shift-invert with sigma = 0 on the Cholesky
// factor of K, the same operator as Spectra's SymGEigsShiftSolver in ShiftInvert mode with B = M;
// that solver would iterate with the M-inner product, which is not a norm when M is singular,
// while C is an ordinary symmetric matrix for Spectra's SymEigsSolver (restarted Lanczos with
// full reorthogonalisation). Each application of C is one forward and back substitution with the
// factor. The full shape is recovered exactly from
//
//     phi = lambda K^-1 M phi = lambda K^-1 S psi     (static condensation of the massless
//                                                      degrees of freedom)
//
// and the eigenvectors come M-orthonormal: phi_i' M phi_j = psi_i' psi_j. When every mode is
// asked for (Lanczos needs fewer than m), C is formed column by column and solved densely.
#include "analysis/ModalAnalysis.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Spectra/SymEigsSolver.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#include "analysis/AnalysisErrors.h"
#include "analysis/CholeskySolver.h"
#include "analysis/NodeMasses.h"
#include "analysis/ResultFiles.h"
#include "analysis/Stability.h"
#include "analysis/StampedResultFile.h"
#include "model/Diaphragms.h"
#include "base/CheckedMath.h"
#include "base/Errors.h"
#include "base/NumberFormat.h"
#include "io/TextFile.h"
#include "section/PropertyChecks.h"
#include "section/SectionProps.h"

namespace kavrel {

namespace {

// C = S (K^-1)_rr S applied to vectors of the m massed equations.
class ReducedFlexibility {
public:
    using Scalar = double;
    ReducedFlexibility(CholeskyFactor& factor, const std::vector<int>& eq, const std::vector<double>& s)
        : factor_(&factor), eq_(&eq), s_(&s), work_(static_cast<std::size_t>(factor.NEQ()), 0.0) {}

    Eigen::Index rows() const { return static_cast<Eigen::Index>(eq_->size()); }
    Eigen::Index cols() const { return rows(); }

    void perform_op(const double* x, double* y) const {
        std::fill(work_.begin(), work_.end(), 0.0);
        const std::size_t m = eq_->size();
        for (std::size_t j = 0; j < m; ++j) work_[static_cast<std::size_t>((*eq_)[j] - 1)] = (*s_)[j] * x[j];
        factor_->solve(work_.data(), 1);
        for (std::size_t j = 0; j < m; ++j) y[j] = (*s_)[j] * work_[static_cast<std::size_t>((*eq_)[j] - 1)];
    }

private:
    CholeskyFactor* factor_;
    const std::vector<int>* eq_;
    const std::vector<double>* s_;
    mutable std::vector<double> work_;
};

// A value of modes.out: ten significant digits, so that periods and ratios read back as
// computed; a NaN or an infinity raises the floating-point error instead.
std::string modeValue(double v) { return formatE(checkedResult(v), 10) + " "; }

std::string periodText(double T) { return T >= 0.01 ? formatF(T, 3) : formatE(T, 3); }

[[noreturn]] void badModesFile(const std::string& where, const std::string& what) {
    throw EFileError(modesFileName() + ", " + where + ": " + what);
}

// The masses must be finite, zero or positive, and some must be there.
void checkMasses(const Model& m) {
    const std::vector<std::array<double, 4>> masses = nodeMasses(m);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (int d = 1; d <= 3; ++d) {
            const double v = masses[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)];
            if (!std::isfinite(v) || v < 0)
                throw Error("Node " + formatD(n) + ": the mass in " + dofName(d) + " is " + formatE(v, 4) +
                            ": a joint mass must be a finite number, zero or positive");
        }
    bool anyMass = false;
    for (int n = 1; n <= m.NUM_NODE && !anyMass; ++n)
        for (int d = 1; d <= 3; ++d) anyMass = anyMass || masses[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)] > 0;
    if (!anyMass) throw Error("no joint masses: assign masses to run a modal analysis");
}

const char* const kNoFreeMass =
    "no joint masses on free joints: every mass sits on a restrained degree of freedom or on a "
    "node no frame uses; assign masses to free joints to run a modal analysis";

std::string fewerModesNote(int available, int modes) {
    const bool one = available == 1;
    return "Only " + formatD(available) + (one ? " mode exists" : " modes exist") + ": the masses sit on " +
           formatD(available) + (one ? " free degree of freedom. " : " free degrees of freedom. ") + formatD(modes) +
           " modes were asked for; computing " + formatD(available) + ".";
}

void prepare(Model& m, ElementWork& work, GlobalSystem& sys, const MemoSink& addLine) {
    for (int f = 1; f <= m.NUM_FRAME; ++f) checkFrame(m, f);
    CHECK_PROPERTIES(m);
    checkMasses(m);

    addLine("[1] SET DOF SYSTEM");
    SET_SYSTEM(m, sys);
    SET_FIX_TO_FREE_NODE(m);
    addLine("START CALCULATION:");
    addLine("[2] CALC ALL SECTION PROP");
    CALC_FRAME_SEC(m);
    addLine("[3] FORM GLOBAL MATRIX");
    FORM_GLOBAL_MATRIX(m, work, sys);
}

ModalResult solveModes(Model& m, ElementWork& work, const ModalOptions& options, const MemoSink& addLine) {
    if (options.modes < 1)
        throw Error("The number of modes must be at least 1, not " + formatD(options.modes));
    GlobalSystem sys;
    prepare(m, work, sys, addLine);

    addLine("[4] FORM MASS MATRIX");
    const std::vector<double> mass = lumpedMass(m, sys.DOF);
    ModalResult r;
    r.requested = options.modes;
    std::vector<int> eq;        // the massed equations, ascending
    std::vector<double> s;      // sqrt of their masses
    for (int e = 1; e <= sys.NEQ; ++e)
        if (const double v = mass[static_cast<std::size_t>(e)]; v > 0) {
            eq.push_back(e);
            s.push_back(std::sqrt(v));
            if ((e - 1) % 6 < 3) r.totalMass[static_cast<std::size_t>((e - 1) % 6)] += v;
        }
    if (eq.empty()) throw Error(kNoFreeMass);
    const int available = static_cast<int>(eq.size());
    r.available = available;
    const int nev = std::min(options.modes, available);
    if (options.modes > available) {
        r.note = fewerModesNote(available, options.modes);
        addLine(r.note);
    }

    addLine("[5] FACTORIZE STIFFNESS");
    const std::size_t columns = static_cast<std::size_t>(nev);
    std::unique_ptr<CholeskyFactor> factorHeld;
    try {
        CHECK_SUPPORTS(m, sys);   // names the part that is not held before factorising
        factorHeld = std::make_unique<CholeskyFactor>(sys, columns, options.memoryLimit);
    } catch (const EUnstableStructure& e) {
        raiseNamingMaster(sys.DOF, e);   // a mechanism of a diaphragm's master, named at its nodes
    }
    CholeskyFactor& factor = *factorHeld;

    addLine("[6] LANCZOS ITERATION");
    const Eigen::Index size = available;
    Eigen::VectorXd mu;
    Eigen::MatrixXd psi;
    ReducedFlexibility op(factor, eq, s);
    if (nev < available) {
        const Eigen::Index ncv = std::min<Eigen::Index>(size, std::max<Eigen::Index>(2 * nev + 1, nev + 20));
        Spectra::SymEigsSolver<ReducedFlexibility> eigs(op, nev, ncv);
        eigs.init();
        eigs.compute(Spectra::SortRule::LargestAlge, 1000, 1e-10);
        if (eigs.info() != Spectra::CompInfo::Successful)
            throw Error("The Lanczos iteration did not converge on " + formatD(nev) +
                        " modes after 1000 restarts; ask for fewer modes or check the model for parts of very "
                        "different stiffness");
        mu = eigs.eigenvalues();
        psi = eigs.eigenvectors();
    } else {
        Eigen::MatrixXd C(size, size);
        Eigen::VectorXd unit = Eigen::VectorXd::Zero(size);
        for (Eigen::Index j = 0; j < size; ++j) {
            unit[j] = 1;
            op.perform_op(unit.data(), C.col(j).data());
            unit[j] = 0;
        }
        C = (0.5 * (C + C.transpose())).eval();
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(C);
        if (eig.info() != Eigen::Success) throw Error("The eigenvalues of the reduced flexibility were not found");
        mu = eig.eigenvalues().reverse();
        psi = eig.eigenvectors().rowwise().reverse();
    }

    // phi = lambda K^-1 S psi for every mode in one block.
    const std::size_t neq = static_cast<std::size_t>(sys.NEQ);
    std::vector<double> block(neq * columns, 0.0);
    for (std::size_t k = 0; k < columns; ++k)
        for (std::size_t j = 0; j < eq.size(); ++j)
            block[k * neq + static_cast<std::size_t>(eq[j] - 1)] = s[j] * psi(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(k));
    factor.solve(block.data(), columns);

    std::vector<long double> Kphi;
    for (std::size_t k = 0; k < columns; ++k) {
        Mode mode;
        mode.shape.assign(neq + 1, 0.0);
        const double lambda = 1.0 / mu[static_cast<Eigen::Index>(k)];
        for (std::size_t i = 0; i < neq; ++i) mode.shape[i + 1] = lambda * block[k * neq + i];
        // The Rayleigh quotient of the shape: accurate to the square of the shape's error.
        sys.GLOBAL_STIFF.multiply(mode.shape, Kphi);
        long double num = 0, den = 0;
        for (std::size_t i = 1; i <= neq; ++i) {
            num += Kphi[i] * mode.shape[i];
            den += static_cast<long double>(mass[i]) * mode.shape[i] * mode.shape[i];
        }
        mode.omega2 = checkedResult(static_cast<double>(num / den));
        mode.residual = modeResidual(sys, mass, mode.omega2, mode.shape);
        // Effective modal mass: (phi' M r_d)^2 / (phi' M phi) for the unit translation r_d.
        for (std::size_t d = 0; d < 3; ++d) {
            long double L = 0;
            for (std::size_t i = d + 1; i <= neq; i += 6) L += static_cast<long double>(mass[i]) * mode.shape[i];
            mode.ratio[d] = r.totalMass[d] > 0 ? static_cast<double>(L * L / den) / r.totalMass[d] : 0.0;
        }
        recoverSlavedDisplacements(sys.DOF, mode.shape);
        r.modes.push_back(std::move(mode));
    }
    std::stable_sort(r.modes.begin(), r.modes.end(), [](const Mode& a, const Mode& b) { return a.omega2 < b.omega2; });

    std::array<double, 3> running{};
    for (std::size_t k = 0; k < r.modes.size(); ++k) {
        Mode& mode = r.modes[k];
        mode.K = static_cast<int>(k) + 1;
        CHECK_MODE_RESIDUAL(mode.K, mode.residual);
        if (!(mode.omega2 > 0))
            throw EModeResidual(mode.K, std::numeric_limits<double>::quiet_NaN());
        mode.omega = std::sqrt(mode.omega2);
        mode.f = mode.omega / (2 * std::numbers::pi);
        mode.T = 1 / mode.f;
        for (std::size_t d = 0; d < 3; ++d) mode.sum[d] = running[d] += mode.ratio[d];
        // Largest translation +1 (the first of equal ones).
        double largest = 0;
        const std::size_t nodeEquations = std::min(neq, static_cast<std::size_t>(6 * m.NUM_NODE));
        for (std::size_t i = 1; i <= nodeEquations; ++i)
            if ((i - 1) % 6 < 3 && std::fabs(mode.shape[i]) > std::fabs(largest)) largest = mode.shape[i];
        for (double& v : mode.shape) v /= largest;
        mode.shape[0] = 0;
        addLine("MODE " + formatD(mode.K) + ": T = " + periodText(mode.T) + " s");
    }
    return r;
}

}  // namespace

EModeResidual::EModeResidual(int mode, double residual)
    : Error("Mode " + formatD(mode) + " failed its check: the residual ||K phi - omega^2 M phi|| is " +
            (std::isfinite(residual) ? formatE(residual, 2) : std::string("not a number")) +
            " of ||K phi||, more than " + formatE(MODE_RESIDUAL_TOLERANCE, 0) +
            ". The mode is not accurate and no result files were written; parts of very different stiffness or "
            "masses can cause this"),
      mode_(mode) {}

double modeResidual(const GlobalSystem& sys, const std::vector<double>& mass, double omega2,
                    const std::vector<double>& phi) {
    std::vector<long double> Kphi;
    sys.GLOBAL_STIFF.multiply(phi, Kphi);
    long double top = 0, bottom = 0;
    for (int i = 1; i <= sys.NEQ; ++i) {
        const std::size_t e = static_cast<std::size_t>(i);
        const double k = sys.GLOBAL_STIFF.at(i, i);
        const long double w = k > 0 ? 1.0L / std::sqrt(static_cast<long double>(k)) : 1.0L;
        const long double r = Kphi[e] - static_cast<long double>(omega2) * mass[e] * phi[e];
        top = std::max(top, std::fabs(r) * w);
        bottom = std::max(bottom, std::fabs(Kphi[e]) * w);
    }
    if (bottom == 0) return top == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return static_cast<double>(top / bottom);
}

void CHECK_MODE_RESIDUAL(int K, double residual) {
    if (!(residual <= MODE_RESIDUAL_TOLERANCE)) throw EModeResidual(K, residual);
}

int availableModes(const Model& m, int modes, std::string& note) {
    if (modes < 1) throw Error("The number of modes must be at least 1, not " + formatD(modes));
    checkMasses(m);
    // The free translations with mass, as the run counts them: a node no frame uses is held.
    std::vector<char> used(static_cast<std::size_t>(std::max(m.NUM_NODE, 0)) + 1, 0);
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        for (const int n : {m.FRAME[f].I, m.FRAME[f].J})
            if (m.validNode(n)) used[static_cast<std::size_t>(n)] = 1;
    int available = 0;
    const std::vector<std::array<double, 4>> masses = nodeMasses(m);
    // A diaphragm with a node in use moves as one body in X, Y and about Z: its master counts
    // for the masses of all its nodes in those directions.
    std::vector<char> inDiaphragm(used.size(), 0);
    for (const TDIAPHRAGM& d : m.DIAPHRAGM) {
        bool active = false;
        for (const int n : d.NODES)
            if (m.validNode(n)) inDiaphragm[static_cast<std::size_t>(n)] = 1, active = active || used[static_cast<std::size_t>(n)];
        if (!active) continue;
        const DiaphragmMaster master = diaphragmMaster(m, d, &masses);
        available += (master.MX > 0) + (master.MY > 0) + (master.J > 0);
    }
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (int d = 1; d <= 3; ++d)
            if (used[static_cast<std::size_t>(n)] && m.NODE[n].FIX[d] != 1 && masses[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)] > 0 &&
                !(d < 3 && inDiaphragm[static_cast<std::size_t>(n)]))
                ++available;
    if (available == 0) throw Error(kNoFreeMass);
    note = modes > available ? fewerModesNote(available, modes) : std::string();
    return std::min(modes, available);
}

std::vector<double> lumpedMass(const Model& m) {
    std::vector<double> mass(static_cast<std::size_t>(6 * m.NUM_NODE) + 1, 0.0);
    const std::vector<std::array<double, 4>> masses = nodeMasses(m);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (int d = 1; d <= 3; ++d)
            if (m.NODE[n].FIX[d] != 1)
                mass[static_cast<std::size_t>(n - 1) * 6 + static_cast<std::size_t>(d)] =
                    masses[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)];
    return mass;
}

std::vector<double> lumpedMass(const Model& m, const DofMap& map) {
    if (map.empty()) return lumpedMass(m);
    std::vector<double> mass(static_cast<std::size_t>(6 * map.blocks()) + 1, 0.0);
    const NodeMassTable masses = nodeMasses(m);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (int d = 1; d <= 3; ++d)
            if (m.NODE[n].FIX[d] != 1)
                mass[static_cast<std::size_t>(n - 1) * 6 + static_cast<std::size_t>(d)] = diaphragmNodeMass(m, n, d, &masses);
    addMasterMasses(map, mass);
    return mass;
}

ModalResult computeModes(Model& m, ElementWork& work, const ModalOptions& options, const MemoSink& addLine) {
    // As in the static analysis: a run stopped for memory gives the model back as it was.
    Model before = m;
    try {
        return solveModes(m, work, options, addLine);
    } catch (const EInsufficientMemory&) {
        m = std::move(before);
        throw;
    }
}

std::string modesFileName() { return "modes.out"; }
std::string modeShapeFileName(int K) { return "mode_" + formatD(K) + ".out"; }

std::vector<std::string> modesFileLines(const ModalResult& r) {
    std::vector<std::string> lines = {
        "# Modes of K phi = omega^2 M phi: masses in N s^2/mm (tonnes), stiffness in N/mm",
        "# Mass on free joints: X " + formatE(r.totalMass[0], 5) + ", Y " + formatE(r.totalMass[1], 5) + ", Z " +
            formatE(r.totalMass[2], 5),
        "# K  T (s)  f (Hz)  omega (rad/s)  MX  MY  MZ  sumMX  sumMY  sumMZ",
    };
    for (const Mode& mode : r.modes) {
        std::string line = formatD(mode.K) + " ";
        for (const double v : {mode.T, mode.f, mode.omega}) line += modeValue(v);
        for (const double v : mode.ratio) line += modeValue(v);
        for (const double v : mode.sum) line += modeValue(v);
        lines.push_back(std::move(line));
    }
    return lines;
}

ModalResult runModalAnalysis(Model& m, ElementWork& work, const std::string& folder, const MemoSink& addLine,
                             const ModalOptions& options) {
    const std::uint64_t before = modesFingerprint(m);
    ModalResult r = computeModes(m, work, options, addLine);
    removeLeftResultTemporaries(folder);
    // Every line is formed before the first file is written: a value that cannot be written
    // stops the run with nothing written. The stamp lines say which model made the modes (the
    // run itself restrains nodes no frame uses, so the model after it is noted too).
    std::vector<std::string> summary = modesFileLines(r);
    summary.insert(summary.begin() + 1, {"# model: " + options.modelFile,
                                         "# fingerprint: " + std::to_string(before) + " " +
                                             std::to_string(modesFingerprint(m))});
    std::vector<std::vector<std::string>> shapes;
    shapes.reserve(r.modes.size());
    for (const Mode& mode : r.modes) shapes.push_back(nodeResultLines(m.NUM_NODE, mode.shape));
    addLine("[7] SAVE MODES");
    // The summary, written last, syncs the folder for the shapes too.
    for (std::size_t k = 0; k < shapes.size(); ++k)
        writeResultFile(folder, modeShapeFileName(static_cast<int>(k) + 1), shapes[k], FolderSync::Later);
    writeResultFile(folder, modesFileName(), summary);
    addLine("FINISH!!");
    return r;
}

std::vector<ModeSummary> readModes(const std::string& folder) {
    const std::string path = resultFilePath(folder, modesFileName());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw EFileError("No modes yet (" + modesFileName() + " is not in " + folder + "): run the modal analysis first");
    const std::vector<std::string> lines = readResultFileLines(path, modesFileName(), "run the modal analysis again");
    std::vector<ModeSummary> modes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = "line " + formatD(static_cast<long long>(i) + 1);
        const std::array<double, 12> v = parseResultLine(line.substr(first), 10, modesFileName() + ", " + where + ": ");
        const int K = static_cast<int>(modes.size()) + 1;
        if (v[0] != K) badModesFile(where, "mode " + formatD(K) + " was expected, not '" + GETSTR2(line.substr(first))[0] + "'");
        ModeSummary s;
        s.K = K;
        s.T = v[1], s.f = v[2], s.omega = v[3];
        for (std::size_t d = 0; d < 3; ++d) s.ratio[d] = v[4 + d], s.sum[d] = v[7 + d];
        if (!(s.T > 0)) badModesFile(where, "the period of mode " + formatD(K) + " is not positive");
        modes.push_back(s);
    }
    return modes;
}

void LOAD_MODE_SHAPE(Model& m, const std::string& folder, int K) {
    const std::string name = modeShapeFileName(K);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resultFilePath(folder, name), ec))
        throw EFileError("No shape of mode " + formatD(K) + " yet (" + name + " is not in " + folder +
                         "): run the modal analysis first");
    const auto v = readResultValues(m, folder, name, K, m.NUM_NODE, 6, "node");
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const auto& r = v[static_cast<std::size_t>(n - 1)];
        TNODE& node = m.NODE[n];
        node.MX = r[0], node.MY = r[1], node.MZ = r[2];
        node.RX = r[3], node.RY = r[4], node.RZ = r[5];
    }
}

std::string modeLabel(const ModeSummary& s) { return "Mode " + formatD(s.K) + " (T = " + periodText(s.T) + " s)"; }

std::uint64_t modesFingerprint(const Model& m) {
    // FNV-1a over the masses' bits, mixed into the model's fingerprint (which leaves masses out).
    std::uint64_t h = 1469598103934665603ull ^ modelFingerprint(m);
    const std::vector<std::array<double, 4>> masses = nodeMasses(m);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (std::size_t d = 1; d <= 3; ++d) {
            std::uint64_t bits = 0;
            const double v = masses[static_cast<std::size_t>(n)][d];
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    return h;
}

bool checkModesOfModel(const Model& m, ModelClock& clock, const std::string& folder) {
    const std::string path = resultFilePath(folder, modesFileName());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;   // readModes says so
    return stampedResultFileStale(path, clock, modesFingerprint(m), "modes", "modal analysis",
                                  [&] { return resultFileStale(clock, m, path); });
}

std::string staleModesWarning() {
    return "The modes were written before the model last changed: they may not belong to the model as it is now. "
           "Run the modal analysis again to bring them up to date.";
}

}  // namespace kavrel
