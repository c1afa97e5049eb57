// Scan conversion of polygons into a pixel buffer; see PolygonFill.h.
#include "view/PolygonFill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace kavrel {

namespace {

// Corners are held within this many pixels of the origin: the exact stepping below stays inside
// 64-bit integers.
constexpr int kFar = 1000000000;

// The top bit of each byte of x that is all ones.
constexpr std::uint64_t fullBytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, high = 0x8080808080808080ULL;
    const std::uint64_t y = ~x;   // a byte of y is zero where x's is all ones
    return ~(((y & low7) + low7) | y) & high;
}

// Whether bits from..to (inclusive) of the bit row are all set.
inline bool allSet(const std::uint64_t* bits, int from, int to) {
    const int w0 = from >> 6, w1 = to >> 6;
    for (int w = w0; w <= w1; ++w) {
        const int lo = w == w0 ? from & 63 : 0, hi = w == w1 ? (to & 63) + 1 : 64;
        const std::uint64_t want = (hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1) & ~((std::uint64_t{1} << lo) - 1);
        if ((bits[w] & want) != want) return false;
    }
    return true;
}

// An edge walked down its rows, exactly: at row r the first pixel whose centre is at or right
// of the point where the edge crosses the row's centre line y = r + 1/2. With the edge from
// (tx, ty) down to (bx, by), that crossing is x = tx + (r + 1/2 - ty) dx / dy, and the pixel
// ceil(x - 1/2) = ceil(N / D) with N = 2 tx dy + (2r + 1 - 2ty) dx - dy and D = 2 dy; from
// one row to the next N grows by 2 dx. Kept as q = ceil(N / D) and e = q D - N (0 <= e < D).
struct EdgeWalk {
    long long q = 0, e = 0, D = 1, stepQ = 0, stepE = 0;

    EdgeWalk(const CanvasPoint& top, const CanvasPoint& bottom, int row) {
        const long long dx = bottom.x - top.x, dy = bottom.y - top.y;
        D = 2 * dy;
        const long long N = 2LL * top.x * dy + (2LL * row + 1 - 2LL * top.y) * dx - dy;
        q = N >= 0 ? (N + D - 1) / D : -((-N) / D);
        e = q * D - N;
        const long long step = 2 * dx;
        stepQ = step >= 0 ? step / D : -((-step + D - 1) / D);   // floor(step / D)
        stepE = step - stepQ * D;                                 // 0 <= stepE < D
    }
    int pixel() const { return static_cast<int>(std::clamp(q, -2LL * kFar, 2LL * kFar)); }
    void next() {
        q += stepQ;
        e -= stepE;
        if (e < 0) {
            ++q;
            e += D;
        }
    }
};

// Calls visit(row, dir, pixel) for every row y0..y1 whose centre line an edge of the polygon
// crosses: dir +1 for an edge going down, -1 going up, pixel the first at or right of the
// crossing. Rows whose centre line lies in [top, bottom) of an edge: its lower end belongs to
// the next edge, so a corner is counted once.
template <class Visit>
void forEachCrossing(const CanvasPoint* p, std::size_t n, int y0, int y1, Visit&& visit) {
    for (std::size_t i = 0; i < n; ++i) {
        const CanvasPoint& a = p[i];
        const CanvasPoint& b = p[i + 1 == n ? 0 : i + 1];
        if (a.y == b.y) continue;
        const bool down = a.y < b.y;
        const CanvasPoint& top = down ? a : b;
        const CanvasPoint& bottom = down ? b : a;
        const int r0 = std::max(top.y, y0), r1 = std::min(bottom.y, y1 + 1);
        if (r0 >= r1) continue;
        EdgeWalk walk(top, bottom, r0);
        for (int r = r0; r < r1; ++r, walk.next()) visit(r, down ? 1 : -1, walk.pixel());
    }
}

CanvasPoint held(const CanvasPoint& p) { return {std::clamp(p.x, -kFar, kFar), std::clamp(p.y, -kFar, kFar)}; }

}  // namespace

void CoverageFill::reset(const PixelBuffer& buffer, int firstRow) {
    b_ = buffer;
    origin_ = firstRow;
    if (!b_.bits || b_.width <= 0 || b_.height <= 0) {
        b_.bits = nullptr;
        return;
    }
    words_ = (b_.width + 63) / 64;
    mask_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(b_.height), 0);
    // Pixels past the picture's right edge count as filled, so that a tile is full when every
    // pixel of it in the picture is (rows past the bottom edge likewise, in tileDone).
    const int spare = b_.width % 64;
    if (spare != 0)
        for (int r = 0; r < b_.height; ++r) mask_[static_cast<std::size_t>(r) * static_cast<std::size_t>(words_) + static_cast<std::size_t>(words_ - 1)] = ~((std::uint64_t{1} << spare) - 1);
    tilesX_ = words_ * (64 / kTile);
    tilesY_ = (b_.height + kTile - 1) / kTile;
    fullWords_ = (tilesX_ + 63) / 64;
    full_.assign(static_cast<std::size_t>(fullWords_) * static_cast<std::size_t>(tilesY_), 0);
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) tileDone(ty * kTile, tx);
}

void CoverageFill::tileDone(int row, int tx) {
    const int first = row / kTile * kTile, last = std::min(first + kTile, b_.height);
    const int word = tx / (64 / kTile), shift = tx % (64 / kTile) * kTile;
    for (int r = first; r < last; ++r)
        if (((mask_[static_cast<std::size_t>(r) * static_cast<std::size_t>(words_) + static_cast<std::size_t>(word)] >> shift) & 0xFF) != 0xFF)
            return;
    full_[static_cast<std::size_t>(row / kTile) * static_cast<std::size_t>(fullWords_) + static_cast<std::size_t>(tx >> 6)] |= std::uint64_t{1} << (tx & 63);
}

void CoverageFill::copyFilledTo(const PixelBuffer& target) const {
    if (!b_.bits || !target.bits) return;
    const int rows = std::min(b_.height, target.height);
    const int width = std::min(b_.width, target.width);
    for (int r = 0; r < rows; ++r) {
        const std::uint64_t* mask = mask_.data() + static_cast<std::ptrdiff_t>(r) * words_;
        const std::uint32_t* from = b_.bits + static_cast<std::ptrdiff_t>(r) * b_.stride;
        std::uint32_t* to = target.bits + static_cast<std::ptrdiff_t>(r) * target.stride;
        for (int w = 0; w < words_ && w * 64 < width; ++w) {
            std::uint64_t bits = mask[w];
            if (!bits) continue;
            const int at = w * 64;
            if (bits == ~std::uint64_t{0} && at + 64 <= width) {
                std::copy(from + at, from + at + 64, to + at);
                continue;
            }
            for (; bits; bits &= bits - 1) {
                const int i = at + std::countr_zero(bits);
                if (i < width) to[i] = from[i];
            }
        }
    }
}

bool CoverageFill::openRows(int x0, int x1, int& y0, int& y1) const {
    const int tx0 = x0 / kTile, tx1 = x1 / kTile;
    const auto full = [&](int ty) { return allSet(full_.data() + static_cast<std::ptrdiff_t>(ty) * fullWords_, tx0, tx1); };
    int first = y0 / kTile, last = y1 / kTile;
    while (first <= last && full(first)) ++first;
    if (first > last) return false;
    while (full(last)) --last;
    y0 = std::max(y0, first * kTile);
    y1 = std::min(y1, last * kTile + kTile - 1);
    return true;
}

inline void CoverageFill::span(int row, int from, int to, std::uint32_t pixel) {
    from = std::max(from, 0);
    to = std::min(to, b_.width);
    if (from >= to) return;
    std::uint64_t* mask = mask_.data() + static_cast<std::ptrdiff_t>(row) * words_;
    std::uint32_t* line = b_.bits + static_cast<std::ptrdiff_t>(row) * b_.stride;
    const int wLast = (to - 1) >> 6;
    for (int w = from >> 6; w <= wLast; ++w) {
        const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 64);
        const std::uint64_t want = (hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1) & ~((std::uint64_t{1} << lo) - 1);
        const std::uint64_t before = mask[w];
        const std::uint64_t fresh = want & ~before;
        if (!fresh) continue;
        mask[w] = before | fresh;
        // A byte of this row that became full may have made its tile full.
        for (std::uint64_t done = fullBytes(before | fresh) & ~fullBytes(before); done; done &= done - 1)
            tileDone(row, w * (64 / kTile) + std::countr_zero(done) / kTile);
        std::uint32_t* at = line + w * 64;
        if (fresh == want) {
            for (int i = lo; i < hi; ++i) at[i] = pixel;
        } else {
            for (std::uint64_t bits = fresh; bits; bits &= bits - 1) at[std::countr_zero(bits)] = pixel;
        }
    }
}

bool CoverageFill::monotone(const CanvasPoint* p, std::size_t n) {
    // Counts the turns between going down and going up around the outline (level edges left
    // out): two at most when every row line crosses it twice or not at all.
    int turns = 0, last = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const int dy = p[(i + 1) % n].y - p[i % n].y;
        const int dir = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        if (dir == 0) continue;
        if (last != 0 && dir != last) ++turns;
        last = dir;
    }
    return turns <= 2;
}

void CoverageFill::fillMonotone(const CanvasPoint* p, std::size_t n, int y0, int y1, std::uint32_t pixel) {
    // Each row line crosses one edge going down and one going up: the pixels from the first at
    // or right of the left crossing to the last left of the right one.
    // Every row line from the top corner's to the bottom one's crosses one edge going down and
    // one going up (the outline goes down one side and up the other): each is written once.
    const std::size_t rows = static_cast<std::size_t>(y1 - y0 + 1);
    if (left_.size() < rows) left_.resize(rows), right_.resize(rows);
    forEachCrossing(p, n, y0, y1, [&](int r, int dir, int x) { (dir > 0 ? left_ : right_)[static_cast<std::size_t>(r - y0)] = x; });
    for (int r = y0; r <= y1; ++r) {
        const auto i = static_cast<std::size_t>(r - y0);
        const int a = std::min(left_[i], right_[i]), b = std::max(left_[i], right_[i]);
        if (a < b) span(r, a, b, pixel);
    }
}

bool CoverageFill::hidden(int x0, int y0, int x1, int y1) const {
    if (!b_.bits) return true;
    const long long top = std::max(static_cast<long long>(y0) - origin_, 0LL);
    const long long bottom = std::min(static_cast<long long>(y1) - origin_, static_cast<long long>(b_.height) - 1);
    x0 = std::max(x0, 0), x1 = std::min(x1, b_.width - 1);
    if (x0 > x1 || top > bottom) return true;
    int r0 = static_cast<int>(top), r1 = static_cast<int>(bottom);
    return !openRows(x0, x1, r0, r1);
}

void CoverageFill::fill(std::uint32_t pixel, const CanvasPoint* given, std::size_t n) {
    if (!b_.bits || n < 3) return;
    corners_.resize(n);
    // In the buffer's rows: corners held first, so the band's offset cannot overflow.
    for (std::size_t i = 0; i < n; ++i) {
        corners_[i] = held(given[i]);
        corners_[i].y -= origin_;
    }
    const CanvasPoint* p = corners_.data();
    int x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    // The box of pixels whose centres it may hold, in the picture, narrowed to the rows of it
    // not filled yet.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, b_.width) - 1, y1 = std::min(y1, b_.height) - 1;
    if (x0 > x1 || y0 > y1 || !openRows(x0, x1, y0, y1)) return;
    if (monotone(p, n)) {
        fillMonotone(p, n, y0, y1, pixel);
        return;
    }
    // Any other outline: every crossing of each row with the direction of its edge, in order
    // along the row; spans where the winding number is not zero.
    xs_.clear();
    forEachCrossing(p, n, y0, y1, [&](int r, int dir, int x) { xs_.push_back({r, dir, x}); });
    std::sort(xs_.begin(), xs_.end(), [](const Crossing& u, const Crossing& v) {
        return u.row != v.row ? u.row < v.row : u.x < v.x;
    });
    for (std::size_t i = 0; i < xs_.size();) {
        const int row = xs_[i].row;
        int winding = 0, start = 0;
        for (; i < xs_.size() && xs_[i].row == row; ++i) {
            const int before = winding;
            winding += xs_[i].dir;
            if (before == 0 && winding != 0)
                start = xs_[i].x;
            else if (before != 0 && winding == 0)
                span(row, start, xs_[i].x, pixel);
        }
    }
}

}  // namespace kavrel
