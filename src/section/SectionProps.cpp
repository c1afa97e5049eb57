// Section properties; see SectionProps.h.
#include "section/SectionProps.h"

#include <algorithm>

#include "base/CheckedMath.h"

namespace kavrel {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kPiOver4 = 0.78539816339744830963;
constexpr double kPiOver64 = 0.049087385212340519352;
constexpr double kPiOver2 = 1.5707963267948966193;
constexpr double kTwelfth = 0.083333333333333333336;
constexpr double kSixth = 0.16666666666666666667;
constexpr double kThird = 0.33333333333333333334;
constexpr double kFiveSixths = 0.8333333333333333333;
constexpr double kFiveThirds = 1.6666666666666666666;
constexpr double kSixteenThirds = 5.3333333333333333335;

double p3(double v) { return v * v * v; }
double p4(double v) { return v * v * v * v; }

using Props = SectionProperties;

Props rectangle(const TSECTION& s) {
    Props p{};
    p.A = s.T1 * s.T2;
    p.B2 = s.T1 * p3(s.T2) * kTwelfth;
    p.B3 = s.T2 * p3(s.T1) * kTwelfth;
    p.S2 = p.S3 = kFiveSixths * s.T1 * s.T2;
    const double a = std::max(s.T1, s.T2) / 2;
    const double b = std::min(s.T1, s.T2) / 2;
    p.T = a * p3(b) *
          (kSixteenThirds - 3.36 * checkedDiv(b, a) * (1 - checkedDiv(p4(b), 12 * p4(a))));
    return p;
}

Props iSection(const TSECTION& s) {
    const double h = s.T1, bf = s.T2, tf = s.T3, tw = s.T4;
    Props p{};
    if (s.T5 == bf && s.T6 == tf) {   // doubly symmetric: the closed form
        p.A = (h - 2 * tf) * tw + 2 * tf * bf;
        p.S2 = h * tw;
        p.S3 = kFiveThirds * bf * tf;
        p.B2 = (h - 2 * tf) * p3(tw) * kTwelfth + p3(bf) * tf * kSixth;
        p.B3 = bf * p3(h) * kTwelfth - (bf - tw) * p3(h - 2 * tf) * kTwelfth;
        p.T = (2 * bf * p3(tf) + (h - tf) * p3(tw)) * kThird;
        return p;
    }
    // Mono-symmetric: three rectangles, heights measured from the bottom face.
    const double bt = bf, tt = tf, bb = s.T5, tb = s.T6;
    const double hw = h - tt - tb;
    const double aTop = bt * tt, aBottom = bb * tb, aWeb = hw * tw;
    const double yTop = h - tt / 2, yBottom = tb / 2, yWeb = tb + hw / 2;
    p.A = aTop + aBottom + aWeb;
    const double yc = checkedDiv(aTop * yTop + aBottom * yBottom + aWeb * yWeb, p.A);
    p.B3 = bt * p3(tt) * kTwelfth + aTop * (yTop - yc) * (yTop - yc) +   //
           bb * p3(tb) * kTwelfth + aBottom * (yBottom - yc) * (yBottom - yc) +
           tw * p3(hw) * kTwelfth + aWeb * (yWeb - yc) * (yWeb - yc);
    p.B2 = tt * p3(bt) * kTwelfth + tb * p3(bb) * kTwelfth + hw * p3(tw) * kTwelfth;
    p.T = (bt * p3(tt) + bb * p3(tb) + (h - tt / 2 - tb / 2) * p3(tw)) * kThird;
    p.S2 = h * tw;
    p.S3 = kFiveSixths * (aTop + aBottom);
    return p;
}

Props box(const TSECTION& s) {
    const double h = s.T1, b = s.T2, tf = s.T3, tw = s.T4;
    Props p{};
    p.A = 2 * tw * (h - 2 * tf) + 2 * tf * b;
    p.S2 = 2 * h * tw;
    p.S3 = 2 * b * tf;
    p.B2 = h * p3(b) * kTwelfth - (h - 2 * tf) * p3(b - 2 * tw) * kTwelfth;
    p.B3 = b * p3(h) * kTwelfth - (b - 2 * tw) * p3(h - 2 * tf) * kTwelfth;
    const double enclosed = (h - tf) * (b - tw);
    p.T = checkedDiv(2 * enclosed * enclosed, checkedDiv(b - tw, tf) + checkedDiv(h - tf, tw));
    return p;
}

// The typed properties, as they stand.
Props general(const TSECTION& s) {
    Props p{};
    p.A = s.T1;
    p.S2 = s.T2;
    p.S3 = s.T3;
    p.T = s.T4;
    p.B2 = s.T5;
    p.B3 = s.T6;
    return p;
}

Props pipe(const TSECTION& s) {
    const double d = s.T1, t = s.T2;
    Props p{};
    p.A = kPiOver4 * (d * d - (d - 2 * t) * (d - 2 * t));
    p.S2 = p.S3 = 1.16 * (kPi * (d - t) / 2) * t;
    p.B2 = p.B3 = kPiOver64 * (p4(d) - p4(d - 2 * t));
    p.T = kPiOver2 * (p4(d / 2) - p4((d - 2 * t) / 2));
    return p;
}
}  // namespace

void CALC_MAT_G(Model& m) {
    for (int i = 1; i <= m.NUM_MAT; ++i) {
        TMAT& mat = m.MAT[i];
        mat.G = checkedResult(checkedDiv(mat.E / 2, mat.U + 1));
    }
}

std::optional<SectionProperties> sectionProperties(const TSECTION& s) {
    Props p{};
    switch (s.SHAPE) {
        case SHAPE_RECT: p = rectangle(s); break;
        case SHAPE_I: p = iSection(s); break;
        case SHAPE_BOX: p = box(s); break;
        case SHAPE_PIPE: p = pipe(s); break;
        case SHAPE_GENERAL: p = general(s); break;
        default: return std::nullopt;
    }
    for (double v : {p.A, p.B2, p.B3, p.S2, p.S3, p.T}) checkedResult(v);
    return p;
}

void CALC_ONE_FRAME_SEC(Model& m, int k) {
    if (!m.validSection(k)) return;
    TSECTION& s = m.SEC[k];
    const std::optional<Props> p = sectionProperties(s);
    if (!p) return;
    s.A = p->A;
    s.B2 = p->B2;
    s.B3 = p->B3;
    s.S2 = p->S2;
    s.S3 = p->S3;
    s.T = p->T;
    // A section that names no material gets no shear modulus.
    s.G = m.validMaterial(s.MAT) ? m.MAT[s.MAT].G : 0.0;
}

void CALC_FRAME_SEC(Model& m) {
    for (int k = 1; k <= m.NUM_SEC; ++k) CALC_ONE_FRAME_SEC(m, k);
}

}  // namespace kavrel
