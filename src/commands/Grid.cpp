// The quick grid command; see Grid.h.
#include "commands/Grid.h"

#include <limits>

#include "model/Editing.h"
#include "view/Projection.h"

namespace kavrel {

std::string gridRefusal(const Model& m, const GridSpec& g) {
    if (g.nx < 0 || g.ny < 0 || g.nz < 0)
        return "The number of grid lines must not be negative.";
    // Each partial product stays below 2^62 once the one before it is within the limit.
    const long long limit = std::numeric_limits<int>::max() - static_cast<long long>(m.NUM_NODE);
    const long long xy = static_cast<long long>(g.nx) * g.ny;
    const bool tooMany = g.nz != 0 && (xy > limit || xy * g.nz > limit);
    if (tooMany) return "The grid has too many points.";
    return {};
}

bool QUICK_GRID(Workspace& ws, const GridSpec& g) {
    Model& m = ws.model;
    if (const std::string why = gridRefusal(m, g); !why.empty()) {
        ws.ui->message(why);
        return false;
    }
    const auto xAt = [&](int k) { return (k - 1) * g.dx + g.x0; };
    const auto yAt = [&](int k) { return (k - 1) * g.dy + g.y0; };
    const auto zAt = [&](int k) { return (k - 1) * g.dz + g.z0; };

    const int first = m.NUM_NODE;
    m.setNodeCount(first + g.nx * g.ny * g.nz);
    int k = first;
    for (int kz = 1; kz <= g.nz; ++kz)
        for (int ky = 1; ky <= g.ny; ++ky)
            for (int kx = 1; kx <= g.nx; ++kx) {
                TNODE& node = m.NODE[++k];
                node.X = xAt(kx);
                node.Y = yAt(ky);
                node.Z = zAt(kz);
                node.SHOW_ITEM = FLAG_TRUE;
            }

    if (g.frames) {
        const int firstBeamLevel = g.baseBeams ? 1 : 2;
        for (int kz = firstBeamLevel; kz <= g.nz; ++kz)
            for (int ky = 1; ky <= g.ny; ++ky)
                for (int kx = 1; kx <= g.nx - 1; ++kx)
                    ADD_NEW_FRAME2(ws.model, xAt(kx), yAt(ky), zAt(kz), xAt(kx + 1), yAt(ky), zAt(kz));
        for (int kz = firstBeamLevel; kz <= g.nz; ++kz)
            for (int ky = 1; ky <= g.ny - 1; ++ky)
                for (int kx = 1; kx <= g.nx; ++kx)
                    ADD_NEW_FRAME2(ws.model, xAt(kx), yAt(ky + 1), zAt(kz), xAt(kx), yAt(ky), zAt(kz));
        for (int kz = 1; kz <= g.nz - 1; ++kz)
            for (int ky = 1; ky <= g.ny; ++ky)
                for (int kx = 1; kx <= g.nx; ++kx)
                    ADD_NEW_FRAME2(ws.model, xAt(kx), yAt(ky), zAt(kz), xAt(kx), yAt(ky), zAt(kz + 1));
    }
    ws.ui->statusText(3, std::to_string(m.NUM_NODE));
    ws.markModified();
    requestFullRedraw(ws);
    return true;
}

}  // namespace kavrel
