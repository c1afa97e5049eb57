// The modelling commands at building size, through the real main window (every command ends
// with its full redraw): the quick grid of 20 x 20 x 20 with frames, replicate of 5,000
// selected frames three times, and the merge of 10,000 selected nodes.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/MainWindow.h"
#include "commands/Geometry.h"
#include "commands/Grid.h"
#include "commands/forms/GridWindow.h"
#include "view/Projection.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The median of a few runs of `run` on fresh main windows prepared by `setup`.
template <class Setup, class Run>
double median(int rounds, Setup setup, Run run, TForm1** last = nullptr) {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        auto* w = new TForm1;
        w->show();
        setup(*w);
        const auto t0 = Clock::now();
        run(*w);
        t.push_back(seconds(t0, Clock::now()));
        if (last && r + 1 == rounds) {
            *last = w;
        } else {
            delete w;
        }
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

GridSpec building(int nx, int ny, int nz, bool frames) {
    GridSpec g;
    g.nx = nx, g.ny = ny, g.nz = nz;
    g.dx = 6000, g.dy = 5000, g.dz = 3500;
    g.frames = frames;
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = 5;

    // 1. Quick grid through its window: OK with 20 x 20 x 20 and frames.
    TForm1* gridWindow = nullptr;
    const double grid = median(
        rounds,
        [](TForm1& w) {
            auto* f = static_cast<TForm27*>(w.form("Form27"));
            for (int k = 1; k <= 3; ++k)
                f->findChild<QLineEdit*>(QString("Edit%1").arg(k))->setText("20");
            f->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        },
        [](TForm1& w) { static_cast<TForm27*>(w.form("Form27"))->Button1Click(); }, &gridWindow);
    std::printf("quick grid 20 x 20 x 20 with frames (%d nodes, %d frames), redraw included: "
                "%.3f s\n",
                gridWindow->workspace().model.NUM_NODE, gridWindow->workspace().model.NUM_FRAME,
                grid);
    delete gridWindow;

    // 2. Replicate 5,000 selected frames (of a 25 x 20 x 5 building) three storeys up.
    TForm1* repWindow = nullptr;
    const double replicate = median(
        rounds,
        [](TForm1& w) {
            Workspace& ws = w.workspace();
            QUICK_GRID(ws, building(25, 20, 6, true));
            for (int f = 1; f <= 5000; ++f) ws.model.selectFrame(f);
        },
        [](TForm1& w) { REPLICATE(w.workspace(), {0, 0, 3 * 3500.0}, 3, false); }, &repWindow);
    std::printf("replicate of 5,000 selected frames, n = 3 (%d nodes, %d frames after): %.3f s\n",
                repWindow->workspace().model.NUM_NODE, repWindow->workspace().model.NUM_FRAME,
                replicate);
    delete repWindow;

    // 3. Merge 10,000 selected nodes: two coincident 25 x 20 x 10 lattices (the second one a
    // few millimetres off), frames on the first; 5,000 nodes go.
    TForm1* mergeWindow = nullptr;
    const double merge = median(
        rounds,
        [](TForm1& w) {
            Workspace& ws = w.workspace();
            QUICK_GRID(ws, building(25, 20, 10, true));
            GridSpec second = building(25, 20, 10, false);
            second.x0 = 3;
            second.y0 = -2;
            QUICK_GRID(ws, second);
            for (int k = 1; k <= ws.model.NUM_NODE; ++k) ws.model.selectNode(k);
        },
        [](TForm1& w) { MERGE_SELECTED_NODES(w.workspace(), 10); }, &mergeWindow);
    std::printf("merge of 10,000 selected nodes (%d nodes, %d frames after): %.3f s\n",
                mergeWindow->workspace().model.NUM_NODE, mergeWindow->workspace().model.NUM_FRAME,
                merge);
    delete mergeWindow;
    return 0;
}
