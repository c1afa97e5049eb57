// Material, section and frame rules; see PropertyChecks.h.
#include "section/PropertyChecks.h"

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>

#include "model/EndReleases.h"
#include "section/SectionTable.h"

namespace kavrel {

namespace {

// The shortest text that reads back as v, with a point, whatever the locale.
std::string num(double v) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

std::string materialName(const TMAT& mat) { return "Material \"" + mat.NAME + "\": "; }
std::string sectionName(const TSECTION& s) { return "Section \"" + s.NAME + "\": "; }

// "the web thickness (tw)" from the window's row label "Web thickness (tw)".
std::string dimensionName(int shape, int k) {
    std::string label = dimensionRows(shape)[static_cast<std::size_t>(k)].label;
    if (!label.empty()) label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    return "the " + label;
}

}  // namespace

std::string materialRefusal(const TMAT& mat) {
    if (!(mat.E > 0) || !std::isfinite(mat.E))
        return materialName(mat) + "the modulus of elasticity E is " + num(mat.E) +
               "; it must be a finite number greater than 0";
    if (!(mat.U > -1 && mat.U < 0.5))
        return materialName(mat) + "Poisson's ratio U is " + num(mat.U) +
               "; it must be greater than -1 and less than 0.5";
    if (!(mat.W >= 0) || !std::isfinite(mat.W))
        return materialName(mat) + "the Weight per Unit Volume W is " + num(mat.W) +
               "; it must be a finite number, zero or positive (N/mm3)";
    if (!(mat.M >= 0) || !std::isfinite(mat.M))
        return materialName(mat) + "the Mass per Unit Volume M is " + num(mat.M) +
               "; it must be a finite number, zero or positive (N s2/mm4, t/mm3)";
    if (!(mat.A >= 0) || !std::isfinite(mat.A))
        return materialName(mat) + "the coefficient of thermal expansion A is " + num(mat.A) +
               "; it must be a finite number, zero or positive";
    return {};
}

std::string jointMassRefusal(double mass) {
    if (mass >= 0 && std::isfinite(mass)) return {};
    return "the mass is " + num(mass) + "; a joint mass must be a finite number, zero or positive";
}

std::string sectionShapeRefusal(const TSECTION& s) {
    const int n = dimensionCount(s.SHAPE);
    if (n == 0)
        return sectionName(s) + "the shape " + std::to_string(s.SHAPE) +
               " is unknown; it must be 1 (rectangle), 2 (I / wide flange), 3 (box / tube), 4 (pipe) or 5 (general)";
    const std::array<double, 6> T = sectionDimensions(s);
    for (int k = 0; k < n; ++k) {
        const double t = T[static_cast<std::size_t>(k)];
        // A general section's shear areas may be zero: no shear deformation in that direction.
        if (s.SHAPE == SHAPE_GENERAL && (k == 1 || k == 2)) {
            if (!(t >= 0) || !std::isfinite(t))
                return sectionName(s) + dimensionName(s.SHAPE, k) + " is " + num(t) +
                       "; a shear area must be a finite number, zero (no shear deformation) or positive";
            continue;
        }
        if (!(t > 0) || !std::isfinite(t))
            return sectionName(s) + dimensionName(s.SHAPE, k) + " is " + num(t) +
                   (s.SHAPE == SHAPE_GENERAL ? "; the area, J, I22 and I33 must be finite numbers greater than 0"
                                             : "; every dimension must be a finite number greater than 0");
    }
    switch (s.SHAPE) {
        case SHAPE_I: {
            const double web = s.T1 - s.T3 - s.T6;
            if (!(s.T4 < web))
                return sectionName(s) + dimensionName(s.SHAPE, 3) + " is " + num(s.T4) +
                       "; it must be smaller than the height minus both flanges (" + num(s.T1) + " - " +
                       num(s.T3) + " - " + num(s.T6) + " = " + num(web) + ")";
            break;
        }
        case SHAPE_BOX:
            if (!(s.T3 < s.T1 / 2))
                return sectionName(s) + dimensionName(s.SHAPE, 2) + " is " + num(s.T3) +
                       "; it must be smaller than half the outside depth (" + num(s.T1 / 2) + ")";
            if (!(s.T4 < s.T2 / 2))
                return sectionName(s) + dimensionName(s.SHAPE, 3) + " is " + num(s.T4) +
                       "; it must be smaller than half the outside width (" + num(s.T2 / 2) + ")";
            break;
        case SHAPE_PIPE:
            if (!(s.T2 <= s.T1 / 2))
                return sectionName(s) + dimensionName(s.SHAPE, 1) + " is " + num(s.T2) +
                       "; it must not exceed the radius (" + num(s.T1 / 2) + ")";
            break;
        default: break;
    }
    return {};
}

std::string sectionRefusal(const Model& m, const TSECTION& s) {
    if (std::string why = sectionShapeRefusal(s); !why.empty()) return why;
    if (!m.validMaterial(s.MAT))
        return sectionName(s) + "its material (number " + std::to_string(s.MAT) +
               ") does not exist; the model has " + std::to_string(m.NUM_MAT) +
               (m.NUM_MAT == 1 ? " material" : " materials");
    return {};
}

std::string frameRefusal(const Model& m, int k) {
    const std::string frame = "Frame " + std::to_string(k) + ": ";
    if (!m.validFrame(k)) return frame + "no such frame";
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    for (const int n : {f.I, f.J})
        if (!m.validNode(n)) return frame + "end node " + std::to_string(n) + " does not exist";
    if (const std::string why = releaseRefusal(f); !why.empty()) return frame + why;
    if (!m.validSection(f.SECNUM)) return frame + "section " + std::to_string(f.SECNUM) + " does not exist";
    const TSECTION& s = m.SEC[static_cast<std::size_t>(f.SECNUM)];
    if (!m.validMaterial(s.MAT))
        return frame + "material " + std::to_string(s.MAT) + " of section " + s.NAME + " does not exist";
    const TNODE& a = m.NODE[static_cast<std::size_t>(f.I)];
    const TNODE& b = m.NODE[static_cast<std::size_t>(f.J)];
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) > 0))
        return frame + "its end nodes " + std::to_string(f.I) + " and " + std::to_string(f.J) +
               " are at the same point";
    return {};
}

void CHECK_PROPERTIES(const Model& m) {
    for (int k = 1; k <= m.NUM_MAT; ++k)
        if (std::string why = materialRefusal(m.MAT[static_cast<std::size_t>(k)]); !why.empty())
            throw EPropertyError(why);
    for (int k = 1; k <= m.NUM_SEC; ++k)
        if (std::string why = sectionRefusal(m, m.SEC[static_cast<std::size_t>(k)]); !why.empty())
            throw EPropertyError(why);
}

}  // namespace kavrel
