// Local axes of a frame; see LocalAxes.h.
#include "model/LocalAxes.h"

#include <cmath>

namespace kavrel {

void CALC_FRAME_TRANSF(Model& m, int k) {
    if (!m.validFrame(k)) return;
    TFRAME& f = m.FRAME[k];
    if (!m.validNode(f.I) || !m.validNode(f.J)) return;
    const TNODE& ni = m.NODE[f.I];
    const TNODE& nj = m.NODE[f.J];

    constexpr double kTwoPi = 6.283185307179586477;
    constexpr double kHalfPi = 1.5707963267948966193;
    constexpr double kDegToRad = 0.017453292519943295769;

    const long double dx = static_cast<long double>(nj.X) - ni.X;
    const long double dy = static_cast<long double>(nj.Y) - ni.Y;
    const long double dz = static_cast<long double>(nj.Z) - ni.Z;
    const long double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(len > 0) || !std::isfinite(len)) return;

    const long double cx = dx / len, cy = dy / len, cz = dz / len;
    const long double lxy = std::sqrt(dy * dy + dx * dx);
    long double s, c;
    if (lxy > 0) {
        s = dy / lxy;
        c = dx / lxy;
    } else {  // vertical member
        s = 0;
        c = -1;
    }
    // Azimuth theta and elevation phi in [0, 2*pi). They equal arccos(c) (arccos(r)), or
    // 2*pi minus it where s (e) is negative; atan2 gives the same angles without arccos's loss
    // of accuracy next to +-1 (nearly horizontal or nearly vertical members).
    auto angle = [](long double sine, long double cosine) {
        const long double t = std::atan2(sine, cosine);
        return t < 0 ? t + kTwoPi : t;
    };
    const long double theta = angle(s, c);
    const long double r = lxy / len, e = dz / len;
    const long double phi = angle(e, r);
    const long double a = f.ANG * static_cast<long double>(kDegToRad);

    const long double tx = -std::cos(a) * std::cos(phi - kHalfPi) * std::cos(theta) -
                           std::sin(a) * std::cos(theta + kHalfPi);
    const long double ty = -std::cos(a) * std::cos(phi - kHalfPi) * std::sin(theta) -
                           std::sin(a) * std::sin(theta + kHalfPi);
    const long double tz = -std::cos(a) * std::sin(phi - kHalfPi);
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(tz)) return;  // ANG not finite

    f.TX = static_cast<double>(tx);
    f.TY = static_cast<double>(ty);
    f.TZ = static_cast<double>(tz);
    f.GX = static_cast<double>(cy * tz - cz * ty);
    f.GY = static_cast<double>(cz * tx - cx * tz);
    f.GZ = static_cast<double>(cx * ty - cy * tx);
}

}  // namespace kavrel
