// The member force mode of the model view; see MemberForceView.h.
#include "view/MemberForceView.h"

#include "model/Combinations.h"
#include "opensees/CombinationTables.h"

#include <algorithm>
#include <cmath>

#include "analysis/ResultFiles.h"
#include "base/NumberFormat.h"
#include "model/ModelSize.h"
#include "view/Projection.h"

namespace kavrel {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180;
// Samples inside a segment whose diagram is curved (between breakpoints and extremes).
constexpr int kCurveSamples = 16;
// Members shorter than this on the screen get their diagram filled without an outline.
constexpr double kOutlineMinPixels = 40;
// Pixels along a diagram per drawn sample at most, where it is small on the screen.
constexpr double kSamplePixels = 4;
// Members shorter than this on the screen get no values written.
constexpr double kValueMinPixels = 40;
constexpr Color kPositiveFill = rgb(230, 160, 40);
constexpr Color kNegativeFill = rgb(60, 130, 230);
constexpr Color kOutline = rgb(255, 80, 80);

bool isMoment(int component) { return component == COMP_T || component == COMP_M2 || component == COMP_M3; }

// Whether the component's polynomial on segment s is curved (not linear within rounding).
bool curved(const MemberDiagram& d, std::size_t s, int component) {
    const auto& c = d.C[s][static_cast<std::size_t>(component)];
    const double h = d.X[s + 1] - d.X[s];
    const double size = std::abs(c[0]) + std::abs(c[1]) * h;
    return std::abs(c[2]) * h * h + std::abs(c[3]) * h * h * h > 1e-9 * size;
}

DiagramCurve makeCurve(const std::vector<const MemberDiagram*>& ds, int component) {
    DiagramCurve cv;
    std::vector<double>& x = cv.x;
    std::vector<double> extremeX;
    for (const MemberDiagram* d : ds) {
        if (d->C.empty()) continue;
        for (std::size_t s = 0; s < d->C.size(); ++s) {
            x.push_back(d->X[s]);
            if (curved(*d, s, component))
                for (int i = 1; i < kCurveSamples; ++i)
                    x.push_back(d->X[s] + (d->X[s + 1] - d->X[s]) * i / kCurveSamples);
        }
        x.push_back(d->L);
        const ComponentExtremes e = componentExtremes(*d, component);
        x.push_back(e.max.x);
        x.push_back(e.min.x);
    }
    if (x.empty()) return cv;
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }), x.end());
    cv.hi.assign(x.size(), 0);
    cv.lo.assign(x.size(), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        bool first = true;
        for (const MemberDiagram* d : ds) {
            if (d->C.empty()) continue;
            const double v = d->value(component, x[i]);
            cv.hi[i] = first ? v : std::max(cv.hi[i], v);
            cv.lo[i] = first ? v : std::min(cv.lo[i], v);
            first = false;
        }
    }
    for (std::size_t i = 0; i < x.size(); ++i) cv.largest = std::max({cv.largest, std::abs(cv.hi[i]), std::abs(cv.lo[i])});
    cv.twoCurves = cv.lo != cv.hi;
    // The extremes between the ends: the largest of hi and the smallest of lo when inside.
    const std::size_t n = x.size();
    if (n > 2) {
        const auto hiMax = std::max_element(cv.hi.begin() + 1, cv.hi.end() - 1) - cv.hi.begin();
        const auto hiMin = std::min_element(cv.hi.begin() + 1, cv.hi.end() - 1) - cv.hi.begin();
        const auto loMin = std::min_element(cv.lo.begin() + 1, cv.lo.end() - 1) - cv.lo.begin();
        const auto inside = [&](const std::vector<double>& v, long i) {
            const double a = v[static_cast<std::size_t>(i)];
            const double tol = 1e-9 * (std::abs(v.front()) + std::abs(v.back()) + std::abs(a));
            return (a > v.front() + tol && a > v.back() + tol) || (a < v.front() - tol && a < v.back() - tol);
        };
        const bool single = ds.size() == 1;
        // One result: whichever of its largest and smallest value lies between the ends and
        // is larger in size; an envelope: the largest of hi and the smallest of lo.
        if (single) {
            const bool maxIn = inside(cv.hi, hiMax), minIn = inside(cv.hi, hiMin);
            if (maxIn && (!minIn || std::abs(cv.hi[static_cast<std::size_t>(hiMax)]) >= std::abs(cv.hi[static_cast<std::size_t>(hiMin)])))
                cv.extremeHi = static_cast<int>(hiMax);
            else if (minIn)
                cv.extremeHi = static_cast<int>(hiMin);
        } else {
            if (inside(cv.hi, hiMax)) cv.extremeHi = static_cast<int>(hiMax);
            if (inside(cv.lo, loMin)) cv.extremeLo = static_cast<int>(loMin);
        }
    }
    return cv;
}

// Direction in global axes along which positive values of the component are drawn.
std::array<double, 3> drawDirection(const TFRAME& f, int component) {
    switch (component) {
        case COMP_M3: return {-f.TX, -f.TY, -f.TZ};
        case COMP_M2: return {-f.GX, -f.GY, -f.GZ};
        case COMP_V3: return {f.GX, f.GY, f.GZ};
        default: return {f.TX, f.TY, f.TZ};
    }
}

// Rebuilds the curves of every frame for the view's component, and its scale.
void rebuild(ModelScene& scene) {
    MemberForceView& v = scene.display.MEMBER_FORCES;
    const Model& m = scene.model;
    v.curves.assign(static_cast<std::size_t>(m.NUM_FRAME) + 1, DiagramCurve{});
    v.frames.assign(static_cast<std::size_t>(m.NUM_FRAME) + 1, MemberForceView::FrameDrawing{});
    double largest = 0;
    std::vector<const MemberDiagram*> ds;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        ds.clear();
        for (const auto& set : v.sets)
            if (static_cast<std::size_t>(k) < set.size()) ds.push_back(&set[static_cast<std::size_t>(k)]);
        if (ds.empty() || ds.front()->C.empty()) continue;
        DiagramCurve& cv = v.curves[static_cast<std::size_t>(k)];
        cv = makeCurve(ds, v.component);
        MemberForceView::FrameDrawing& fd = v.frames[static_cast<std::size_t>(k)];
        fd.length = cv.x.size() >= 2 ? ds.front()->L : 0;
        fd.largest = cv.largest;
        const auto d = drawDirection(m.FRAME[static_cast<std::size_t>(k)], v.component);
        std::copy(d.begin(), d.end(), fd.dir);
        if (!m.FRAME[static_cast<std::size_t>(k)].SHOW_ITEM) continue;
        largest = std::max(largest, cv.largest);
    }
    if (v.typedScale) {
        v.scale = *v.typedScale;
    } else {
        const double shown = displayedValue(v.component, largest);
        const double size = modelSize(m);
        if (shown > 0 && size > 0) {
            const double raw = AUTO_DIAGRAM_FRACTION * size / shown;
            const double p = std::pow(10.0, std::floor(std::log10(raw)) - 2);
            v.scale = std::round(raw / p) * p;
        } else {
            v.scale = 1;
        }
    }
    v.reach = std::abs(displayedValue(v.component, largest) * v.scale);
}

std::string valueText(int component, double v) {
    const double shown = displayedValue(component, v);
    return formatF(std::abs(shown) < 5e-3 ? 0.0 : shown, 2);
}

}  // namespace

double displayedValue(int component, double value) { return isMoment(component) ? value / 1e6 : value / 1e3; }

void showMemberForces(ModelScene& scene, const std::string& caseName, std::vector<std::vector<MemberDiagram>> sets,
                      int component, std::optional<double> scale, bool showValues) {
    MemberForceView& v = scene.display.MEMBER_FORCES;
    v.caseName = caseName;
    v.envelope = false;
    v.terms.clear();
    v.loadSets.clear();
    v.displacements.clear();
    v.sets = std::move(sets);
    v.component = std::clamp(component, 0, FRAME_COMPONENT_COUNT - 1);
    v.typedScale = scale;
    v.showValues = showValues;
    rebuild(scene);
    scene.display.TIMER1_ENABLED = false;
    scene.view.DEFORM_FACTOR = 0;
    scene.display.DISPLAY_MODE = MEMBER_FORCE_MODE;
    requestFullRedraw(scene);
}

void setMemberForceChoice(ModelScene& scene, int component, std::optional<double> scale, bool showValues) {
    MemberForceView& v = scene.display.MEMBER_FORCES;
    v.component = std::clamp(component, 0, FRAME_COMPONENT_COUNT - 1);
    v.typedScale = scale;
    v.showValues = showValues;
    rebuild(scene);
    requestFullRedraw(scene);
}

void MEMBER_FORCES_OK(ModelScene& scene, const std::string& folder, int KJ, int component,
                      std::optional<double> scale, bool showValues) {
    Model& m = scene.model;
    // Every file is read before anything changes: a failure leaves the view and the model's
    // results as they were.
    std::vector<ResultDiagrams> results = readResultDiagrams(m, folder, KJ, true);
    const bool envelope = isEnvelopeResult(m, KJ);
    // A load case or a linear combination also becomes the model's current results (its end
    // forces and node displacements), as its tables leave them; an envelope has no single set.
    if (!envelope) {
        LOAD_FRAME_FORCE_DATA(m, folder, KJ);
        const std::vector<NodeDisplacement>& u = results.front().nodes;
        for (int n = 1; n <= m.NUM_NODE && static_cast<std::size_t>(n) < u.size(); ++n) {
            TNODE& a = m.NODE[static_cast<std::size_t>(n)];
            const NodeDisplacement& b = u[static_cast<std::size_t>(n)];
            a.MX = b[0], a.MY = b[1], a.MZ = b[2], a.RX = b[3], a.RY = b[4], a.RZ = b[5];
        }
    }
    std::vector<ResultTerm> terms;
    std::vector<LoadSet> loadSets;
    std::vector<std::vector<NodeDisplacement>> displacements;
    for (ResultDiagrams& r : results) {
        terms.push_back(r.term);
        loadSets.push_back(std::move(r.loads));
        displacements.push_back(std::move(r.nodes));
    }
    showMemberForces(scene, resultName(m, KJ), diagramSets(std::move(results)), component, scale, showValues);
    MemberForceView& v = scene.display.MEMBER_FORCES;
    v.envelope = envelope;
    v.terms = std::move(terms);
    v.loadSets = std::move(loadSets);
    v.displacements = std::move(displacements);
}

void DRAW_MEMBER_FORCES(ModelScene& scene, Canvas& c, bool values) {
    const Model& m = scene.model;
    const MemberForceView& v = scene.display.MEMBER_FORCES;
    const ViewState& view = scene.view;
    if (v.curves.size() != static_cast<std::size_t>(m.NUM_FRAME) + 1 ||
        v.frames.size() != static_cast<std::size_t>(m.NUM_FRAME) + 1)
        return;
    const double ca = std::cos(view.VIEW_ANG_Z * kDegToRad), sa = std::sin(view.VIEW_ANG_Z * kDegToRad);
    const double cb = std::cos(view.VIEW_ANG_X * kDegToRad), sb = std::sin(view.VIEW_ANG_X * kDegToRad);
    const double pixelsPerMm = 1 / std::clamp(view.VIEW_SCALE, MIN_VIEW_SCALE, MAX_VIEW_SCALE);
    const double perValue = v.scale * pixelsPerMm * (isMoment(v.component) ? 1e-6 : 1e-3);
    values = values && v.showValues;

    // The lobes are filled front to back in frame order, so where diagrams overlap the frame
    // with the lower number lies on top, and a diagram lying wholly under those already filled
    // is not even worked out (a dense building seen whole hides most of its diagrams). The
    // outlines are drawn over the fills, the values over everything.
    c.beginFrontFill();
    std::vector<CanvasPoint> poly;
    std::vector<CanvasPoint> outline;    // pairs of points: segments of the curves
    struct Label {
        CanvasPoint at;
        std::string text;
    };
    std::vector<Label> labels;
    std::vector<double> xs, vs;
    // To the nearest pixel (halves up), far points held at a billion pixels.
    const auto clampPx = [](double p) {
        const double h = std::clamp(p, -1e9, 1e9) + 0.5;
        const int i = static_cast<int>(h);
        return i - (h < i ? 1 : 0);
    };
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const MemberForceView::FrameDrawing& fd = v.frames[static_cast<std::size_t>(k)];
        const double L = fd.length;
        if (!(L > 0)) continue;
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!f.SHOW_ITEM || !m.validNode(f.I) || !m.validNode(f.J)) continue;
        const TNODE& a = m.NODE[static_cast<std::size_t>(f.I)];
        const TNODE& b = m.NODE[static_cast<std::size_t>(f.J)];
        // The screen offset of one unit of value: the drawing direction projected.
        const double* d = fd.dir;
        const double du = ca * d[0] - sa * d[1];
        const double dw = sa * d[0] + ca * d[1];
        const double dv = sb * d[2] - cb * dw;
        const double ox = du * perValue, oy = dv * perValue;
        const double ax = a.DX, ay = a.DY, ex = (b.DX - a.DX) / L, ey = (b.DY - a.DY) / L;
        // The pixel box of the part of the member from x0 to x1 (mm) with its values moved out
        // to `value` (and the member itself), a pixel more all round.
        const auto lobeBox = [&](double x0, double x1, double value) {
            const double px0 = ax + ex * x0, py0 = ay + ey * x0, px1 = ax + ex * x1, py1 = ay + ey * x1;
            const double dx = ox * value, dy = oy * value;
            const double left = std::min({px0, px1, px0 + dx, px1 + dx}), right = std::max({px0, px1, px0 + dx, px1 + dx});
            const double top = std::min({py0, py1, py0 + dy, py1 + dy}), bottom = std::max({py0, py1, py0 + dy, py1 + dy});
            return std::array<int, 4>{clampPx(left) - 1, clampPx(top) - 1, clampPx(right) + 1, clampPx(bottom) + 1};
        };
        // Nothing to work out when the box of the member's line moved by its largest value
        // either way lies under the diagrams filled already.
        {
            const auto side = lobeBox(0, L, fd.largest), other = lobeBox(0, L, -fd.largest);
            if (c.frontHidden(std::min(side[0], other[0]), std::min(side[1], other[1]), std::max(side[2], other[2]),
                              std::max(side[3], other[3])))
                continue;
        }
        const DiagramCurve& cv = v.curves[static_cast<std::size_t>(k)];

        const auto base = [&](double x) { return CanvasPoint{clampPx(ax + ex * x), clampPx(ay + ey * x)}; };
        const auto tip = [&](double x, double val) {
            return CanvasPoint{clampPx(ax + ex * x + ox * val), clampPx(ay + ey * x + oy * val)};
        };
        // How large the diagram is on the screen: nothing to add to the frame's line when it
        // fits in a pixel or two, fewer samples when it is small.
        const std::size_t n = cv.x.size();
        const double memberPx = std::sqrt((b.DX - a.DX) * (b.DX - a.DX) + (b.DY - a.DY) * (b.DY - a.DY));
        const double sizePx = memberPx + cv.largest * std::sqrt(ox * ox + oy * oy);
        if (!(sizePx >= 2)) continue;
        const std::size_t wanted = static_cast<std::size_t>(std::max(2.0, sizePx / kSamplePixels));
        const std::size_t stride = std::max<std::size_t>(1, (n + wanted - 1) / wanted);
        const bool outlined = memberPx >= kOutlineMinPixels;
        for (const std::vector<double>* curve : {&cv.hi, &cv.lo}) {
            if (curve == &cv.lo && !cv.twoCurves) break;
            const std::vector<double>& val = *curve;
            // The samples with the zeros between samples of opposite sign put in: lobes of one
            // sign run from zero to zero and are filled between the member and the curve.
            xs.clear();
            vs.clear();
            bool havePrev = false;
            double px = 0, pv = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Small on the screen: every stride-th sample, the last and the extremes.
                if (i % stride != 0 && i + 1 != n && static_cast<int>(i) != cv.extremeHi &&
                    static_cast<int>(i) != cv.extremeLo)
                    continue;
                if (havePrev && ((pv > 0 && val[i] < 0) || (pv < 0 && val[i] > 0))) {
                    xs.push_back(px + (cv.x[i] - px) * pv / (pv - val[i]));
                    vs.push_back(0);
                }
                xs.push_back(cv.x[i]);
                vs.push_back(val[i]);
                px = cv.x[i], pv = val[i], havePrev = true;
            }
            std::size_t start = 0;
            for (std::size_t j = 1; j < xs.size(); ++j) {
                if (vs[j] != 0 && j + 1 < xs.size()) continue;
                double sign = 0, peak = 0;
                for (std::size_t i = start; i <= j; ++i)
                    if (vs[i] != 0) {
                        sign = vs[i];
                        if (std::abs(vs[i]) > std::abs(peak)) peak = vs[i];
                    }
                if (sign != 0 && !c.frontHidden(lobeBox(xs[start], xs[j], peak))) {
                    poly.clear();
                    poly.push_back(base(xs[start]));
                    for (std::size_t i = start; i <= j; ++i) poly.push_back(tip(xs[i], vs[i]));
                    poly.push_back(base(xs[j]));
                    c.fillFront(poly.data(), poly.size(), sign > 0 ? kPositiveFill : kNegativeFill);
                    // Outlined but for the member's own line where the member is long enough on
                    // the screen for the outline to be seen apart from its neighbours'.
                    if (outlined)
                        for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
                            outline.push_back(poly[i]);
                            outline.push_back(poly[i + 1]);
                        }
                }
                start = j;
            }
        }
        // Values where the member is long enough on the screen to carry them legibly.
        if (!values || memberPx < kValueMinPixels) continue;
        // Values at the ends and at the extremes between them.
        const auto label = [&](std::size_t i, double val) {
            labels.push_back({tip(cv.x[i], val), valueText(v.component, val)});
        };
        label(0, cv.hi.front());
        label(cv.x.size() - 1, cv.hi.back());
        if (cv.extremeHi >= 0) label(static_cast<std::size_t>(cv.extremeHi), cv.hi[static_cast<std::size_t>(cv.extremeHi)]);
        if (cv.twoCurves) {
            label(0, cv.lo.front());
            label(cv.x.size() - 1, cv.lo.back());
            if (cv.extremeLo >= 0) label(static_cast<std::size_t>(cv.extremeLo), cv.lo[static_cast<std::size_t>(cv.extremeLo)]);
        }
    }
    c.endFrontFill();
    c.pen.width = 1;
    c.pen.mode = PenMode::Copy;
    c.pen.style = PenStyle::Solid;
    c.pen.color = kOutline;
    for (std::size_t i = 0; i + 1 < outline.size(); i += 2) c.line(outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y);
    c.brush.style = BrushStyle::Clear;
    c.font.family = "Arial";
    c.font.size = scene.display.style.TEXT_FONT_SIZE;
    c.font.color = scene.display.style.TEXT;
    // The first frame's values last, on top as its diagram is.
    for (auto l = labels.rbegin(); l != labels.rend(); ++l) c.textOut(l->at.x, l->at.y, l->text);
    c.brush.style = BrushStyle::Solid;
}

int frameAtPoint(const ModelScene& scene, int x, int y, int tolerance) {
    const Model& m = scene.model;
    int best = 0;
    double bestD = static_cast<double>(tolerance) + 0.5;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!f.SHOW_ITEM || !m.validNode(f.I) || !m.validNode(f.J)) continue;
        const double ax = m.NODE[static_cast<std::size_t>(f.I)].DX, ay = m.NODE[static_cast<std::size_t>(f.I)].DY;
        const double bx = m.NODE[static_cast<std::size_t>(f.J)].DX, by = m.NODE[static_cast<std::size_t>(f.J)].DY;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(x - (ax + t * dx), y - (ay + t * dy));
        if (d < bestD) bestD = d, best = k;
    }
    return best;
}

}  // namespace kavrel
