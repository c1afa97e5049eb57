// Full and fast redraw of a model with 20,000 frames into a 846 x 662 picture, the full redraw
// with a gravity load on every beam shown, and the member force view (its diagrams filled on as
// many threads as the machine has, up to four, and on one).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <vector>
#include <utility>
#include <cstdio>

#include "kit/QtCanvas.h"
#include "model/Editing.h"
#include "view/Projection.h"
#include "view/MemberForceView.h"
#include "view/Render.h"
#include "workspace/Workspace.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Workspace ws;
    // A 21 x 21 x 12 building: beams both ways on every level and columns.
    const int n = 21, levels = 16;
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) ADD_NEW_NODE(ws.model, *ws.ui, 6000.0 * i, 6000.0 * j, 3500.0 * k);
    auto id = [&](int i, int j, int k) { return 1 + i + n * (j + n * k); };
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                if (i + 1 < n) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * (i + 1), 6000.0 * j, 3500.0 * k);
                if (j + 1 < n) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * i, 6000.0 * (j + 1), 3500.0 * k);
                if (k + 1 < levels) ADD_NEW_FRAME2(ws.model, 6000.0 * i, 6000.0 * j, 3500.0 * k, 6000.0 * i, 6000.0 * j, 3500.0 * (k + 1));
            }
    (void)id;
    ws.view.VIEW_ANG_Z = 30;
    ws.view.VIEW_ANG_X = -60;
    CALC_NODE_POINT(ws);
    ZOOM_ALL(ws);
    ws.display.SHOW_NODE_NUM = FLAG_FALSE;
    QImage img(846, 662, QImage::Format_RGB32);
    const int rounds = 30;
    // Median full and fast redraw times (ms) of the view as it is set now: the median rather
    // than the mean, so that another program's burst on the machine does not decide it.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return 1000 * v[v.size() / 2];
    };
    const auto timeRedraws = [&] {
        std::vector<double> full, fast;
        for (int r = 0; r < rounds; ++r) {
            QPainter p(&img);
            QtCanvas c(p);
            auto t0 = Clock::now();
            DRAW_STRU(ws, c);
            auto t1 = Clock::now();
            DRAW_STRU_FLASH(ws, c);
            auto t2 = Clock::now();
            full.push_back(std::chrono::duration<double>(t1 - t0).count());
            fast.push_back(std::chrono::duration<double>(t2 - t1).count());
        }
        return std::pair<double, double>{median(full), median(fast)};
    };
    const auto [full, fast] = timeRedraws();
    std::printf("model: %d nodes, %d frames\n", ws.model.NUM_NODE, ws.model.NUM_FRAME);
    std::printf("full redraw  %.1f ms\n", full);
    std::printf("fast redraw  %.1f ms\n", fast);

    // A gravity load on every beam (the horizontal frames), the loads of DEAD shown.
    Model& m = ws.model;
    int beams = 0;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        if (m.NODE[m.FRAME[k].I].Z != m.NODE[m.FRAME[k].J].Z) continue;
        m.setLoadCount(m.NUM_LOAD + 1);
        m.LOAD[m.NUM_LOAD] = uniformFrameLoad(k, "DEAD", LOAD_DIR_GLOBAL_Z, -20);
        ++beams;
    }
    ws.display.SHOW_LOAD_CASE = 1;
    ws.display.SHOW_LOAD_KIND = 1;
    std::printf("full redraw with the loads of %d beams shown  %.1f ms\n", beams, timeRedraws().first);
    ws.display.SHOW_LOAD_CASE = 0;
    ws.display.SHOW_LOAD_KIND = 0;

    // The member force view of the same model: a uniform load on every beam (the columns carry
    // end forces only), end forces of clamped members, the M3 diagram of every frame.
    m.NUM_CASE = 1;
    m.LOAD_CASE[0] = "DEAD";
    m.setLoadCount(m.NUM_FRAME);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[f];
        const bool beam = m.NODE[fr.I].Z == m.NODE[fr.J].Z;
        m.LOAD[f] = uniformFrameLoad(f, "DEAD", beam ? 2 : 3, beam ? -20 : 2);
        FrameEndVector F{};
        const double L = beam ? 6000 : 3500, w = beam ? -20 : 2;
        F[2] = -w * L / 2, F[8] = -w * L / 2, F[6] = -w * L * L / 12, F[12] = w * L * L / 12;
        F[1] = 1000.0 * (f % 7), F[7] = -F[1];
        m.FRAME[f].FF6 = endForcesToFile(F);
    }
    for (const bool values : {false, true}) {
        showMemberForces(ws, "DEAD", {memberDiagrams(m, {{"DEAD", 1}})}, COMP_M3, std::nullopt, values);
        const auto [dfull, dfast] = timeRedraws();
        std::printf("member force view (M3%s): full redraw %.1f ms, fast redraw %.1f ms\n",
                    values ? ", values written" : "", dfull, dfast);
    }
    // A quarter of the automatic scale: smaller diagrams, far more of the frames showing.
    const double autoScale = ws.display.MEMBER_FORCES.scale;
    setMemberForceChoice(ws, COMP_M3, autoScale / 4, true);
    const auto [qfull, qfast] = timeRedraws();
    std::printf("member force view (M3, values written, a quarter of the Auto scale): full redraw %.1f ms, fast redraw %.1f ms\n", qfull, qfast);
    if (argc > 2) img.save(argv[2]);
    setMemberForceChoice(ws, COMP_M3, std::nullopt, true);
    // The same with the diagrams filled on one thread only.
    ws.display.MEMBER_FORCES.drawThreads = 1;
    const auto [sfull, sfast] = timeRedraws();
    std::printf("member force view (M3, values written, one thread): full redraw %.1f ms, fast redraw %.1f ms\n", sfull, sfast);
    if (argc > 1) img.save(argv[1]);
    return 0;
}
