// Tool bar and menu pictures; see Icons.h.
#include "app/Icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

// The resource file's registration lives in the static library; it is pulled in here.
static void registerKavrelResources() { Q_INIT_RESOURCE(kavrel); }

namespace kavrel {

namespace {

struct Picture {
    int index;
    const char* file;   // under :/kavrel/icons/, without ".svg"
};
constexpr Picture kPictures[] = {
    {0, "00-save-file"},
    {2, "02-zoom-all"},
    {7, "07-new-model"},
    {8, "08-open-file"},
    {9, "09-pan"},
    {10, "10-pointer"},
    {13, "13-material"},
    {14, "14-frame-section"},
    {15, "15-refresh"},
    {18, "18-assign-frame-section"},
    {19, "19-draw-frame"},
    {25, "25-select-frame"},
    {28, "28-text-document"},
    {30, "30-joint-masses"},
    {34, "34-rotate-view"},
    {35, "35-view-options"},
    {36, "36-xz-view"},
    {37, "37-xy-view"},
    {38, "38-yz-view"},
    {39, "39-joint-load"},
    {40, "40-display-colours"},
    {42, "42-deformed-shape"},
    {43, "43-run-analysis"},
    {44, "44-undeformed-shape"},
    {46, "46-select-node"},
    {48, "48-animation"},
    {49, "49-joint-restraint"},
    {50, "50-load-case-names"},
    {51, "51-replicate"},
    {52, "52-frame-local-axes"},
    {53, "53-move"},
    {54, "54-merge-points"},
    {55, "55-grid-points"},
    {56, "56-extrude-points"},
    {57, "57-add-frame"},
    {58, "58-add-point"},
    {59, "59-import-dxf"},
    {60, "60-undo"},
    {61, "61-redo"},
    {65, "65-frame-loads"}
};

constexpr int kSize = 20;

const char* fileOf(int index) {
    for (const Picture& p : kPictures)
        if (p.index == index) return p.file;
    return nullptr;
}

QPixmap render(int index, int pixels) {
    const char* file = fileOf(index);
    if (!file) return {};
    const QString base = QString(":/kavrel/icons/") + file;
    const QString twice = base + "@2x.svg";
    const QString path = pixels > kSize && QFile::exists(twice) ? twice : base + ".svg";
    return svgPixmap(path, QSize(pixels, pixels));
}

}  // namespace

void loadPictureResources() {
    static std::once_flag once;
    std::call_once(once, registerKavrelResources);
}

QPixmap svgPixmap(const QString& path, QSize size) {
    loadPictureResources();
    QSvgRenderer svg(path);
    if (!svg.isValid()) return {};
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p);
    p.end();
    return pm;
}

bool hasCommandPicture(int imageIndex) { return fileOf(imageIndex) != nullptr; }

QPixmap commandPixmap(int imageIndex) { return render(imageIndex, kSize); }

QIcon commandIcon(int imageIndex) {
    if (!hasCommandPicture(imageIndex)) return {};
    QIcon icon;
    icon.addPixmap(render(imageIndex, kSize));
    icon.addPixmap(render(imageIndex, 2 * kSize));
    return icon;
}

}  // namespace kavrel
