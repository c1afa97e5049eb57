// Model fingerprint and change time; see ModelClock.h.
#include "model/ModelClock.h"

#include <cstring>
#include <string>

#include "model/EndReleases.h"

namespace kavrel {

namespace {

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void num(double v) {
        if (v == 0) v = 0;   // -0 and 0 are the same model
        bytes(&v, sizeof v);
    }
    void num(std::int32_t v) { bytes(&v, sizeof v); }
    void text(const std::string& s) {
        num(static_cast<std::int32_t>(s.size()));
        bytes(s.data(), s.size());
    }
};

}  // namespace

std::uint64_t modelFingerprint(const Model& m) {
    Hash h;
    h.num(m.NUM_NODE);
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& r = m.NODE[n];
        h.num(r.X), h.num(r.Y), h.num(r.Z);
        for (int d = 1; d <= 6; ++d) h.num(r.FIX[d]);
    }
    h.num(m.NUM_FRAME);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& r = m.FRAME[f];
        h.num(r.I), h.num(r.J), h.num(r.SECNUM), h.num(r.ANG);
    }
    h.num(m.NUM_SEC);
    for (int s = 1; s <= m.NUM_SEC; ++s) {
        const TSECTION& r = m.SEC[s];
        h.num(r.SHAPE), h.num(r.MAT);
        for (const double t : {r.T1, r.T2, r.T3, r.T4, r.T5, r.T6}) h.num(t);
    }
    h.num(m.NUM_MAT);
    for (int k = 1; k <= m.NUM_MAT; ++k) h.num(m.MAT[k].TY), h.num(m.MAT[k].E), h.num(m.MAT[k].U);
    h.num(m.NUM_LOAD);
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        const TLOAD& r = m.LOAD[k];
        h.num(r.NUM), h.num(r.TY), h.num(r.DIR);
        h.text(r.LCASE);
        for (const double v : {r.F1, r.F2, r.F3, r.F4, r.F5, r.F6}) h.num(v);
        // The place of a partial or concentrated load (a whole-member load keeps the
        // fingerprint it always had).
        if (r.RD1 != 0 || r.RD2 != 1) h.num(r.RD1), h.num(r.RD2);
    }
    // The thermal expansion counts where a temperature load makes it count.
    bool heated = false;
    for (int k = 1; k <= m.NUM_LOAD && !heated; ++k) heated = m.LOAD[k].TY == LOAD_TEMPERATURE;
    if (heated)
        for (int k = 1; k <= m.NUM_MAT; ++k) h.num(m.MAT[k].A);
    h.num(m.NUM_CASE);
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k) h.text(m.LOAD_CASE[static_cast<std::size_t>(k)]);
    // The combinations' result files follow from them (a model without any keeps the
    // fingerprint it had before combinations existed).
    if (!m.COMBO.empty()) h.num(static_cast<std::int32_t>(m.COMBO.size()));
    for (const TCOMBO& c : m.COMBO) {
        h.text(c.NAME);
        h.num(c.TYPE);
        h.num(static_cast<std::int32_t>(c.TERMS.size()));
        for (const TCOMBO_TERM& t : c.TERMS) h.text(t.NAME), h.num(t.SF);
    }
    // Releases and springs, frame by frame and node by node where there are any (a model
    // without them keeps the fingerprint it had before they existed).
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& r = m.FRAME[f];
        if (!hasReleases(r)) continue;
        h.num(static_cast<std::int32_t>(f));
        for (int e = 1; e <= 12; ++e) h.num(r.REL[static_cast<std::size_t>(e)]), h.num(r.RELK[static_cast<std::size_t>(e)]);
    }
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& r = m.NODE[n];
        if (!hasSprings(r)) continue;
        h.num(static_cast<std::int32_t>(-n));
        for (int d = 1; d <= 6; ++d) h.num(r.SPRING[static_cast<std::size_t>(d)]);
    }
    // Response spectrum functions and cases where there are any.
    for (const TSPECTRUM_FUNCTION& f : m.SPECTRUM_FUNCTION) {
        h.text(f.NAME);
        h.num(f.TYPE);
        for (const double v : {f.AG, f.S, f.TB, f.TC, f.TD, f.Q, f.BETA, f.XI}) h.num(v);
        for (const TSPECTRUM_POINT& p : f.POINTS) h.num(p.T), h.num(p.SA);
    }
    for (const TSPECTRUM_CASE& c : m.SPECTRUM_CASE) {
        h.text(c.NAME);
        for (std::size_t d = 0; d < 3; ++d) h.text(c.FUNC[d]), h.num(c.SF[d]);
        h.num(c.MODAL), h.num(c.DAMP), h.num(c.DIRCOMB), h.num(c.MODES);
    }
    // Self-weight, the mass source and area loads where the model has them (a model without them
    // keeps the fingerprint it had before they existed); the densities count where they are used.
    bool selfWeight = false;
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k)
        if (m.CASE_SW[static_cast<std::size_t>(k)] != 0) {
            selfWeight = true;
            h.text("SW"), h.num(static_cast<std::int32_t>(k)), h.num(m.CASE_SW[static_cast<std::size_t>(k)]);
        }
    if (m.MASS_SOURCE != TMASS_SOURCE{}) {
        h.text("MASS SOURCE");
        h.num(static_cast<std::int32_t>(m.MASS_SOURCE.JOINTS)), h.num(static_cast<std::int32_t>(m.MASS_SOURCE.MATERIALS));
        for (const TCOMBO_TERM& t : m.MASS_SOURCE.CASES) h.text(t.NAME), h.num(t.SF);
    }
    if (selfWeight || m.MASS_SOURCE.MATERIALS)
        for (int k = 1; k <= m.NUM_MAT; ++k) h.num(m.MAT[k].W), h.num(m.MAT[k].M);
    for (const TAREA_LOAD& a : m.AREA_LOAD) {
        h.text(a.LCASE);
        for (const int n : a.NODES) h.num(static_cast<std::int32_t>(n));
        h.num(a.Q), h.num(a.DIST), h.num(a.DIR);
    }
    // Diaphragms where there are any (the master point follows from the nodes and their masses,
    // which the static results do not depend on).
    for (const TDIAPHRAGM& d : m.DIAPHRAGM) {
        h.text(d.NAME);
        h.num(static_cast<std::int32_t>(d.NODES.size()));
        for (const std::int32_t n : d.NODES) h.num(n);
    }
    return h.h;
}

void touchModelClock(ModelClock& c, const Model& m, std::filesystem::file_time_type now) {
    const std::uint64_t fp = modelFingerprint(m);
    if (c.known && fp != c.fingerprint) c.changed = now;
    c.known = true;
    c.fingerprint = fp;
}

void noteAnalysedModel(ModelClock& c, const Model& m, std::filesystem::file_time_type started) {
    c.known = true;
    c.fingerprint = modelFingerprint(m);
    c.analysed = true;
    c.analysedFingerprint = c.fingerprint;
    c.analysedAt = started;
}

void setModelClock(ModelClock& c, const Model& m, std::filesystem::file_time_type fileTime) {
    c.known = true;
    c.fingerprint = modelFingerprint(m);
    c.changed = fileTime;
}

void setModelClockFromFile(ModelClock& c, const Model& m, const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    setModelClock(c, m, ec ? std::filesystem::file_time_type::min() : t);
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    c.file = ec ? path : absolute.lexically_normal().string();
}

bool resultFileStale(ModelClock& c, const Model& m, const std::filesystem::path& path) {
    touchModelClock(c, m);
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    if (c.changed != std::filesystem::file_time_type::min() && t + MODEL_CLOCK_SLACK < c.changed) return true;
    return c.analysed && t + MODEL_CLOCK_SLACK >= c.analysedAt && c.fingerprint != c.analysedFingerprint;
}

}  // namespace kavrel
