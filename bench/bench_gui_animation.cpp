// One cycle of the deformed-shape animation (200 ticks of the 50 ms timer) on the redraw
// benchmark's building: each tick is the timer handler (next factor, node projection) and the
// full redraw into a 846 x 662 picture, as the main window does. Prints the mean and the
// slowest tick; a tick must stay well under the timer's 50 ms.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "kit/QtCanvas.h"
#include "model/Editing.h"
#include "view/DeformedShape.h"
#include "workspace/Workspace.h"
#include "view/Projection.h"
#include "view/Render.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Workspace ws;
    const int n = 21, levels = 16;
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) ADD_NEW_NODE(ws.model, *ws.ui, 6000.0 * i, 6000.0 * j, 3500.0 * k);
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                if (i + 1 < n) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * (i + 1), 6000.0 * j, 3500.0 * k);
                if (j + 1 < n) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * i, 6000.0 * (j + 1), 3500.0 * k);
                if (k + 1 < levels) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * i, 6000.0 * j, 3500.0 * (k + 1));
            }
    // A sway growing with height and a little sag: displacements as a loaded building has them.
    for (int k = 1; k <= ws.model.NUM_NODE; ++k) {
        TNODE& node = ws.model.NODE[k];
        node.MX = node.Z / 1000.0;
        node.MY = node.Z / 3000.0;
        node.MZ = -0.5 - std::sin(node.X / 6000.0 * 3.14159);
    }
    for (int k = 1; k <= ws.model.NUM_NODE; ++k) ws.model.NODE[k].FIX[1] = ws.model.NODE[k].Z == 0;
    ws.view.VIEW_ANG_Z = 30;
    ws.view.VIEW_ANG_X = -60;
    CALC_NODE_POINT(ws);
    ZOOM_ALL(ws);
    ws.view.DEFORM_FACTOR = 200;
    ws.display.DISPLAY_MODE = "Deformation";
    ANIMATION(ws);

    QImage img(846, 662, QImage::Format_RGB32);
    const int ticks = 4 * ws.display.ANIM_NSTEP;
    double total = 0, slowest = 0;
    for (int t = 0; t < ticks; ++t) {
        const auto t0 = Clock::now();
        Timer1Timer(ws);
        {
            QPainter p(&img);
            QtCanvas c(p);
            DRAW_STRU(ws, c);
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        total += s;
        slowest = std::max(slowest, s);
    }
    std::printf("model: %d nodes, %d frames\n", ws.model.NUM_NODE, ws.model.NUM_FRAME);
    std::printf("animation tick (timer handler + full redraw), %d ticks: mean %.1f ms, slowest %.1f ms\n", ticks,
                1000 * total / ticks, 1000 * slowest);
    return 0;
}
