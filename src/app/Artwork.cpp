// Splash picture and About logo; see Artwork.h.
#include "app/Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kavrel {

namespace {

const QColor kNavy(0x14, 0x2a, 0x48);
const QColor kDeepBlue(0x1f, 0x4f, 0x8f);
const QColor kPaleBlue(0xa9, 0xcb, 0xf2);
const QColor kAccent(0xf0, 0x93, 0x2b);

struct Point3 {
    double x, y, z;
};

// A simple perspective camera: turned `yawDeg` about the vertical axis, looking down by
// `pitchDeg`, `distance` away from the origin. Gives screen x (right) and y (down) plus the
// depth of the point (larger is further away).
struct Camera {
    double yaw, pitch, distance;

    Camera(double yawDeg, double pitchDeg, double dist)
        : yaw(yawDeg * std::numbers::pi / 180), pitch(pitchDeg * std::numbers::pi / 180),
          distance(dist) {}

    QPointF project(const Point3& p, double* depthOut = nullptr) const {
        const double xr = p.x * std::cos(yaw) - p.y * std::sin(yaw);
        const double yr = p.x * std::sin(yaw) + p.y * std::cos(yaw);
        const double up = p.z * std::cos(pitch) + yr * std::sin(pitch);
        const double depth = yr * std::cos(pitch) - p.z * std::sin(pitch);
        const double f = distance / (distance + depth);
        if (depthOut) *depthOut = depth;
        return {xr * f, -up * f};
    }
};

// The mark: a one-bay, two-storey space frame on pinned supports, drawn to fill `box`, in
// light colours for a dark background.
void drawFrameMark(QPainter& p, const QRectF& box) {
    const double w = 1.25, d = 0.95, h = 0.72;  // bay width, bay depth, storey height
    std::vector<Point3> nodes;
    auto node = [&nodes](double x, double y, double z) {
        nodes.push_back({x, y, z});
        return int(nodes.size()) - 1;
    };
    // Node n(i, j, k): i along x, j along y, k storey level.
    std::array<std::array<std::array<int, 3>, 2>, 2> n{};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 3; ++k)
                n[i][j][k] = node((i - 0.5) * w, (j - 0.5) * d, (k - 1.0) * h);

    struct Member {
        int a, b;
        bool accent;
    };
    std::vector<Member> members;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) members.push_back({n[i][j][k], n[i][j][k + 1], false});
    for (int k = 1; k < 3; ++k) {
        for (int j = 0; j < 2; ++j) members.push_back({n[0][j][k], n[1][j][k], false});
        for (int i = 0; i < 2; ++i) members.push_back({n[i][0][k], n[i][1][k], false});
    }
    // Bracing in the front face of the lower storey.
    members.push_back({n[0][0][0], n[1][0][1], true});
    members.push_back({n[1][0][0], n[0][0][1], true});

    const Camera cam(-32, 22, 6.0);
    std::vector<QPointF> screen(nodes.size());
    std::vector<double> depth(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) screen[i] = cam.project(nodes[i], &depth[i]);

    // Fit into the box, leaving room for the supports under the base.
    double left = screen.front().x(), right = left, top = screen.front().y(), bottom = top;
    for (const QPointF& q : screen) {
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    bounds.adjust(-0.12, -0.06, 0.12, 0.16);
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    const QPointF offset = box.center() - bounds.center() * scale;
    auto at = [&](int i) { return screen[std::size_t(i)] * scale + offset; };

    const double minDepth = *std::min_element(depth.begin(), depth.end());
    const double maxDepth = *std::max_element(depth.begin(), depth.end());
    auto nearness = [&](double dep) {  // 1 nearest, 0 furthest
        return maxDepth > minDepth ? (maxDepth - dep) / (maxDepth - minDepth) : 1.0;
    };

    // Faint floor plates give the frame its depth.
    p.setPen(Qt::NoPen);
    for (int k = 1; k < 3; ++k) {
        p.setBrush(QColor(255, 255, 255, k == 2 ? 40 : 26));
        p.drawPolygon(QPolygonF({at(n[0][0][k]), at(n[1][0][k]), at(n[1][1][k]), at(n[0][1][k])}));
    }

    // Far members first.
    std::sort(members.begin(), members.end(), [&](const Member& l, const Member& r) {
        return depth[std::size_t(l.a)] + depth[std::size_t(l.b)] >
               depth[std::size_t(r.a)] + depth[std::size_t(r.b)];
    });
    const double lineW = scale * 0.065;
    for (const Member& m : members) {
        const double t = nearness((depth[std::size_t(m.a)] + depth[std::size_t(m.b)]) / 2);
        QColor c = m.accent ? kAccent : QColor(0xff, 0xff, 0xff);
        c.setAlphaF(float(0.45 + 0.55 * t));
        p.setPen(QPen(c, lineW * (0.7 + 0.3 * t) * (m.accent ? 0.75 : 1.0), Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(at(m.a), at(m.b));
    }

    // Pinned supports under the base nodes.
    const double s = scale * 0.09;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const int b = n[i][j][0];
            const double t = nearness(depth[std::size_t(b)]);
            QColor c = kPaleBlue;
            c.setAlphaF(float(0.5 + 0.5 * t));
            const QPointF q = at(b);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(QPolygonF({q, q + QPointF(-s, 1.6 * s), q + QPointF(s, 1.6 * s)}));
        }

    // Joints.
    std::vector<int> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&](int l, int r) { return depth[std::size_t(l)] > depth[std::size_t(r)]; });
    for (int i : order) {
        const double t = nearness(depth[std::size_t(i)]);
        const double r = scale * 0.045 * (0.75 + 0.25 * t);
        QColor ring = kDeepBlue;
        p.setPen(QPen(ring, r * 0.45));
        QColor fill(0xff, 0xff, 0xff);
        fill.setAlphaF(float(0.6 + 0.4 * t));
        p.setBrush(fill);
        p.drawEllipse(at(i), r, r);
    }
}

// The mark on its rounded tile.
void drawLogoTile(QPainter& p, const QRectF& r) {
    const double radius = r.width() * 0.18;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(0x3a, 0x7f, 0xd6));
    g.setColorAt(1.0, QColor(0x17, 0x3a, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    // A soft light from the top left.
    QRadialGradient glow(r.topLeft() + QPointF(r.width() * 0.3, r.height() * 0.25),
                         r.width() * 0.8);
    glow.setColorAt(0.0, QColor(255, 255, 255, 60));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawRoundedRect(r, radius, radius);
    const QRectF inner = r.adjusted(r.width() * 0.1, r.height() * 0.08, -r.width() * 0.1,
                                    -r.height() * 0.1);
    drawFrameMark(p, inner);
}

QFont sansFont(double pixelSize, QFont::Weight weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(weight);
    return f;
}

}  // namespace

QPixmap splashPicture() {
    const int width = 665, height = 274;
    QPixmap pm(width, height);
    pm.fill(kNavy);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Background: deep blue with a faint drawing grid.
    QLinearGradient bg(0, 0, width, height);
    bg.setColorAt(0.0, QColor(0x10, 0x22, 0x3d));
    bg.setColorAt(1.0, QColor(0x1d, 0x45, 0x7c));
    p.fillRect(pm.rect(), bg);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    for (int x = 0; x <= width; x += 24) p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height));
    for (int y = 0; y <= height; y += 24) p.drawLine(QPointF(0, y + 0.5), QPointF(width, y + 0.5));

    // The mark.
    const QRectF tile(34, 34, 206, 206);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(tile.translated(0, 4), tile.width() * 0.18, tile.width() * 0.18);
    drawLogoTile(p, tile);

    // Name, fitted to the room right of the mark.
    const double textLeft = 276, textRight = width - 34;
    const QString name = QStringLiteral("KAVREL");
    double size = 104;
    QFont nameFont = sansFont(size, QFont::Bold);
    nameFont.setLetterSpacing(QFont::PercentageSpacing, 104);
    while (size > 40 &&
           QFontMetricsF(nameFont).horizontalAdvance(name) > textRight - textLeft) {
        size -= 2;
        nameFont.setPixelSize(int(size));
    }
    const QFontMetricsF nameMetrics(nameFont);
    const double nameBase = 148;
    p.setFont(nameFont);
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(QPointF(textLeft + 2, nameBase + 3), name);
    p.setPen(Qt::white);
    p.drawText(QPointF(textLeft, nameBase), name);

    // Accent rule and subtitle.
    const double nameWidth = nameMetrics.horizontalAdvance(name);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(textLeft + 3, nameBase + 16, std::min(nameWidth, 120.0), 4));
    QFont sub = sansFont(27, QFont::Normal);
    p.setFont(sub);
    p.setPen(kPaleBlue);
    p.drawText(QPointF(textLeft + 2, nameBase + 58), QStringLiteral("3D Frame Analysis"));
    p.end();
    return pm;
}

QPixmap aboutLogo() {
    const int size = 113;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawLogoTile(p, QRectF(1.5, 1.5, size - 3, size - 3));
    p.end();
    return pm;
}

}  // namespace kavrel
