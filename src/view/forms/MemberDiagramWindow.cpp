// Member window; see MemberDiagramWindow.h.
#include "view/forms/MemberDiagramWindow.h"

#include "model/Combinations.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>

#include "analysis/ElementStiffness.h"
#include "base/NumberFormat.h"
#include "kit/LocaleText.h"
#include "view/MemberForceView.h"

namespace kavrel {

namespace {

constexpr int kStrips = 10;   // loads, six components, three deflections
constexpr int kStripHeight = 72;
constexpr int kLeft = 70, kRight = 20;
constexpr int kDeflectionSamples = 400;
const QColor kPositive(230, 160, 40), kNegative(60, 130, 230), kCurve(200, 40, 40);

const char* stripName(int s) {
    static const char* const names[] = {"Loads", "P", "V2", "V3", "T", "M2", "M3", "u1", "u2", "u3"};
    return names[s];
}

QString number(double v, int decimals = 2) { return localised(formatF(std::abs(v) < 5e-7 ? 0.0 : v, decimals)); }

}  // namespace

// The drawing: one strip per curve, x from node I (left) to node J (right).
class MemberDiagramPlot : public QWidget {
public:
    explicit MemberDiagramPlot(MemberDiagramWindow& w) : QWidget(&w), w_(w) {
        setObjectName("MemberDiagramPlot");
        setMouseTracking(true);
        setMinimumSize(560, kStrips * kStripHeight);
    }

    double xAt(int px) const {
        const double L = w_.diagram_.L;
        return std::clamp(static_cast<double>(px - kLeft) / std::max(1, width() - kLeft - kRight), 0.0, 1.0) * L;
    }

    // Value of strip s at x (display units: kN, kN m, kN/m, mm).
    double value(int s, double x) const {
        if (s == 0) {
            double q = 0;   // the load along axis 2 (the usual one); the others are drawn too
            for (const MemberLoadPiece& p : w_.loads_)
                if (x >= p.A && x <= p.B && p.B > p.A) q += p.QA[1] + (p.QB[1] - p.QA[1]) * (x - p.A) / (p.B - p.A);
            return q;
        }
        if (s <= 6) return displayedValue(s - 1, w_.diagram_.value(s - 1, x));
        return w_.deflection_.values(x)[static_cast<std::size_t>(s - 7)];
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const double L = w_.diagram_.L;
        if (!(L > 0)) return;
        const int plotW = width() - kLeft - kRight;
        for (int s = 0; s < kStrips; ++s) {
            const int top = s * kStripHeight, mid = top + kStripHeight / 2;
            const int half = kStripHeight / 2 - 12;
            p.setPen(QColor(120, 120, 120));
            p.drawText(6, mid + 5, stripName(s));
            // Samples: the deflection and the loads evenly, the diagrams at breakpoints too.
            std::vector<double> xs;
            for (int i = 0; i <= kDeflectionSamples; ++i) xs.push_back(L * i / kDeflectionSamples);
            std::vector<std::array<double, 3>> loadV;
            double largest = 0;
            std::vector<double> vals(xs.size());
            for (std::size_t i = 0; i < xs.size(); ++i) {
                vals[i] = value(s, xs[i]);
                largest = std::max(largest, std::abs(vals[i]));
            }
            if (s == 0) {
                // Loads along 1 and 3 count for the scale as well.
                for (const MemberLoadPiece& lp : w_.loads_)
                    for (std::size_t a = 0; a < 3; ++a)
                        largest = std::max({largest, std::abs(lp.QA[a]), std::abs(lp.QB[a])});
            }
            const double k = largest > 0 ? half / largest : 0;
            auto px = [&](double x) { return kLeft + x / L * plotW; };
            if (s == 0) {
                // Each direction's pieces as trapezoids: axis 2 filled, axes 1 and 3 outlined.
                for (const MemberLoadPiece& lp : w_.loads_)
                    for (std::size_t a = 0; a < 3; ++a) {
                        if (lp.QA[a] == 0 && lp.QB[a] == 0) continue;
                        QPolygonF poly;
                        poly << QPointF(px(lp.A), mid) << QPointF(px(lp.A), mid - lp.QA[a] * k)
                             << QPointF(px(lp.B), mid - lp.QB[a] * k) << QPointF(px(lp.B), mid);
                        const QColor colour = a == 1 ? kPositive : a == 0 ? QColor(90, 160, 90) : QColor(150, 90, 170);
                        p.setPen(colour.darker());
                        p.setBrush(a == 1 ? QBrush(colour) : QBrush(colour, Qt::BDiagPattern));
                        p.drawPolygon(poly);
                        p.setPen(Qt::black);
                        p.drawText(QPointF(px(lp.A) + 2, mid - lp.QA[a] * k - 2),
                                   QString("%1 %2").arg(a == 0 ? "q1" : a == 1 ? "q2" : "q3", number(lp.QA[a])));
                    }
                p.setBrush(Qt::NoBrush);
            } else {
                QPolygonF curve;
                for (std::size_t i = 0; i < xs.size(); ++i) curve << QPointF(px(xs[i]), mid - vals[i] * k);
                QPolygonF fill = curve;
                fill.prepend(QPointF(px(0), mid));
                fill.append(QPointF(px(L), mid));
                p.setPen(Qt::NoPen);
                QPainterPath path;
                path.addPolygon(fill);
                p.save();
                p.setClipRect(QRect(0, top, width(), mid - top));
                p.fillPath(path, kPositive);
                p.setClipRect(QRect(0, mid, width(), top + kStripHeight - mid));
                p.fillPath(path, kNegative);
                p.restore();
                p.setPen(QPen(kCurve, 1));
                p.drawPolyline(curve);
                p.setPen(Qt::black);
                p.drawText(QPointF(px(0) + 2, top + 12), number(vals.front(), s >= 7 ? 3 : 2));
                const QString end = number(vals.back(), s >= 7 ? 3 : 2);
                p.drawText(QPointF(px(L) - 2 - p.fontMetrics().horizontalAdvance(end), top + 12), end);
            }
            p.setPen(QColor(0, 0, 0));
            p.drawLine(kLeft, mid, kLeft + plotW, mid);
            p.setPen(QColor(200, 200, 200));
            p.drawLine(0, top + kStripHeight - 1, width(), top + kStripHeight - 1);
        }
        if (pointer_ >= kLeft && pointer_ <= kLeft + plotW) {
            p.setPen(QPen(QColor(0, 120, 0), 1, Qt::DashLine));
            p.drawLine(pointer_, 0, pointer_, height());
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        pointer_ = e->position().toPoint().x();
        w_.pointer_->setText(w_.valuesAt(xAt(pointer_)));
        update();
    }

private:
    MemberDiagramWindow& w_;
    int pointer_ = -1;
};

MemberDiagramWindow::MemberDiagramWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("MemberDiagrams");
    setWindowTitle("Member");
    resize(980, kStrips * kStripHeight + 50);
    pointer_ = new QLabel(this);
    pointer_->setObjectName("Label1");
    pointer_->setGeometry(8, 4, 964, 36);
    pointer_->setWordWrap(true);
    plot_ = new MemberDiagramPlot(*this);
    plot_->setGeometry(0, 44, 640, kStrips * kStripHeight);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setGeometry(648, 44, 324, kStrips * kStripHeight);
}

void MemberDiagramWindow::showFrame(int k) {
    const Model& m = ws_.model;
    const MemberForceView& v = ws_.display.MEMBER_FORCES;
    if (!m.validFrame(k) || v.sets.empty() || static_cast<std::size_t>(k) >= v.sets.front().size()) return;
    const MemberDiagram& d = v.sets.front()[static_cast<std::size_t>(k)];
    if (d.C.empty()) return;
    // The analysis axes' loads, then the stored axes for the drawing.
    const LoadSet set = v.loadSet.empty() ? LoadSet{{v.caseName, 1}} : v.loadSet;
    const std::vector<MemberLoadPiece> pieces = loadSetPieces(m, set)[static_cast<std::size_t>(k)];
    const MemberRigidity r = memberRigidity(m, k);
    deflection_ = memberDeflection(d.L, r, frameEndDisplacements(m, k), pieces);
    diagram_ = d;
    frame_ = k;
    loads_ = pieces;
    for (MemberLoadPiece& p : loads_)
        for (Axes3* q : {&p.QA, &p.QB}) (*q)[1] = -(*q)[1], (*q)[2] = -(*q)[2];
    // Loads in kN/m for the strip (N/mm = kN/m).
    setWindowTitle(QString("Member %1 - %2").arg(k).arg(QString::fromStdString(v.caseName)));

    QStringList lines;
    lines << QString("Frame %1   L = %2 mm").arg(k).arg(number(d.L, 1));
    const bool combination = resultNumberOf(m, v.caseName) > m.NUM_CASE;
    lines << QString(combination ? "Combination %1" : "Load case %1").arg(QString::fromStdString(v.caseName));
    lines << "" << "Extremes (kN, kN m; x in mm from I)";
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) {
        const ComponentExtremes e = componentExtremes(d, c);
        lines << QString("%1  max %2 at %3").arg(frameComponentName(c), -2).arg(number(displayedValue(c, e.max.value)), 10).arg(number(e.max.x, 0));
        lines << QString("    min %1 at %2").arg(number(displayedValue(c, e.min.value)), 10).arg(number(e.min.x, 0));
    }
    lines << "" << "Deflection (mm, local axes)";
    for (std::size_t a = 0; a < 3; ++a) {
        double hi = -HUGE_VAL, lo = HUGE_VAL, xh = 0, xl = 0;
        for (int i = 0; i <= kDeflectionSamples; ++i) {
            const double x = d.L * i / kDeflectionSamples, u = deflection_.values(x)[a];
            if (u > hi) hi = u, xh = x;
            if (u < lo) lo = u, xl = x;
        }
        lines << QString("u%1  max %2 at %3").arg(a + 1).arg(number(hi, 3), 10).arg(number(xh, 0));
        lines << QString("    min %1 at %2").arg(number(lo, 3), 10).arg(number(xl, 0));
    }
    lines << "" << "Loads (kN/m, local axes)";
    for (const MemberLoadPiece& p : loads_)
        for (std::size_t a = 0; a < 3; ++a)
            if (p.QA[a] != 0 || p.QB[a] != 0)
                lines << QString("q%1 %2 .. %3 from %4 to %5").arg(a + 1).arg(number(p.QA[a])).arg(number(p.QB[a])).arg(number(p.A, 0)).arg(number(p.B, 0));
    memo_->setPlainText(lines.join('\n'));
    pointer_->setText(valuesAt(0));
    plot_->update();
}

QString MemberDiagramWindow::valuesAt(double x) const {
    if (frame_ == 0) return {};
    QStringList parts;
    parts << QString("x = %1 mm").arg(number(x, 0));
    const ComponentValues v = diagram_.values(x);
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c)
        parts << QString("%1 = %2").arg(frameComponentName(c)).arg(number(displayedValue(c, v[static_cast<std::size_t>(c)])));
    const auto u = deflection_.values(x);
    for (std::size_t a = 0; a < 3; ++a) parts << QString("u%1 = %2 mm").arg(a + 1).arg(number(u[a], 3));
    return parts.join("   ");
}

}  // namespace kavrel
