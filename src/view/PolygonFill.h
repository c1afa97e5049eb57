// Filling many small polygons straight into a 32-bit picture: the member force view fills tens
// of thousands of diagram lobes on every redraw, most of them over others, where a painter's
// per-polygon set-up and the pixels painted over and over cost far more than the picture.
//
// A pixel is filled when its centre (x + 0.5, y + 0.5) lies inside the polygon by the nonzero
// winding rule; pixels outside the picture are left alone. Corners farther than a billion
// pixels from the origin are held at that distance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/Canvas.h"

namespace kavrel {

// Fills front to back: each pixel takes the value of the first polygon that covers it and is
// never written again, so the topmost polygons are given first. Only the rows of a polygon's box
// that are not filled yet are worked out, and nothing of a polygon lying on filled pixels:
// that is what makes a dense picture cheap.
class CoverageFill {
public:
    CoverageFill() = default;
    explicit CoverageFill(const PixelBuffer& buffer, int firstRow = 0) { reset(buffer, firstRow); }
    // Starts over on `buffer`, which holds the picture's rows from firstRow on (a band of a
    // larger picture: polygons and boxes stay in the picture's own coordinates, and what falls
    // outside the band is left alone), with nothing filled. Keeps its memory for the next time.
    void reset(const PixelBuffer& buffer, int firstRow = 0);
    // Fills the polygon of n corners (fewer than three: nothing) where nothing was filled yet.
    void fill(std::uint32_t pixel, const CanvasPoint* p, std::size_t n);
    // Whether every pixel of the picture in the box x0..x1, y0..y1 (inclusive, any numbers) is
    // filled already (true for a box wholly outside the picture): then filling anything inside
    // it changes nothing. Looks at whole 8 x 8 tiles, so it may say false for a box whose own
    // pixels are all filled.
    bool hidden(int x0, int y0, int x1, int y1) const;
    // Copies every pixel filled so far from the buffer into `target`, which holds the same rows
    // of the picture (its row 0 is firstRow) and is at least as wide.
    void copyFilledTo(const PixelBuffer& target) const;

private:
    struct Crossing {
        int row;
        int dir;
        int x;   // first pixel whose centre is at or right of the crossing
    };
    static constexpr int kTile = 8;   // tiles of 8 x 8 pixels (a byte of a mask word in each of 8 rows)

    // Narrows rows y0..y1 to those from the first to the last tile row not full over columns
    // x0..x1 (pixels, inclusive); false when every tile there is full.
    bool openRows(int x0, int x1, int& y0, int& y1) const;
    void span(int row, int from, int to, std::uint32_t pixel);
    // Whether every row line crosses the outline twice or not at all (the common case: a
    // diagram lobe), and the fill of such a polygon over rows y0..y1 of the picture.
    static bool monotone(const CanvasPoint* p, std::size_t n);
    void fillMonotone(const CanvasPoint* p, std::size_t n, int y0, int y1, std::uint32_t pixel);

    PixelBuffer b_;
    int origin_ = 0;                      // the picture's row in row 0 of the buffer
    int words_ = 0;                       // 64-bit words of the coverage mask per row
    std::vector<std::uint64_t> mask_;     // one bit per pixel: filled already (set past the right edge)
    int tilesX_ = 0, tilesY_ = 0, fullWords_ = 0;
    std::vector<std::uint64_t> full_;     // one bit per tile, fullWords_ words a row of tiles: every pixel filled
    // Marks the tile of `row` and column of tiles tx full if every pixel of it is filled.
    void tileDone(int row, int tx);
    std::vector<Crossing> xs_;
    std::vector<int> left_, right_;
    std::vector<CanvasPoint> corners_;
};

}  // namespace kavrel
