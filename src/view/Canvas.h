// The drawing surface the renderer paints on: pen, brush and font settings that persist between
// calls, and the primitives rectangle, ellipse, move-to / line-to and text-out. The desktop
// program implements it with QPainter; tests record the calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Records.h"

namespace kavrel {

enum class PenStyle { Solid, Dot, Clear };
enum class PenMode { Copy, Invert };
enum class BrushStyle { Solid, Clear };

struct Pen {
    Color color = 0;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
};

struct Brush {
    Color color = 0xFFFFFF;
    BrushStyle style = BrushStyle::Solid;
};

// A surface's pixels, 32 bits each (0xAARRGGBB), for drawing that writes them itself.
struct PixelBuffer {
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;   // pixels from one row to the next
};

struct Font {
    std::string family = "Arial";
    int size = 8;   // points
    Color color = 0;
};

// Colour from red, green, blue (0x00BBGGRR).
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

struct CanvasPoint {
    int x = 0, y = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    Pen pen;
    Brush brush;
    Font font;

    // Outline with the pen, filled with the brush; covers x1..x2-1, y1..y2-1.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void moveTo(int x, int y) = 0;
    // Line from the current position to (x, y), which becomes the current position.
    virtual void lineTo(int x, int y) = 0;
    // Text with its top-left corner at (x, y); on a box of the brush colour unless the brush
    // style is Clear.
    virtual void textOut(int x, int y, const std::string& text) = 0;

    // A closed polygon filled with the brush, outlined with the pen. The default draws the
    // outline only; a surface that can fill overrides it.
    virtual void polygon(const std::vector<CanvasPoint>& points) {
        if (points.size() < 2 || pen.style == PenStyle::Clear) return;
        moveTo(points.back().x, points.back().y);
        for (const CanvasPoint& p : points) lineTo(p.x, p.y);
    }

    // The surface's pixels when it is a plain 32-bit picture that may be written directly (every
    // primitive drawn so far is in them); false otherwise. Valid until the next primitive.
    virtual bool pixels(PixelBuffer& /*out*/) { return false; }

    // Front-to-back filling, for pictures of many overlapping filled polygons: between
    // beginFrontFill and endFrontFill, fillFront fills a polygon of n corners with a colour,
    // without outline, under every polygon filled before it (the first given stays on top), and
    // frontHidden says whether a box of pixels (inclusive) is wholly covered already, so that
    // what lies inside it need not even be worked out. Draw nothing else in between.
    // The default keeps the polygons and paints them in reverse order at endFrontFill
    // (frontHidden always says false); a surface that can do better overrides all four. (A
    // surface with pixels() is better filled by CoverageFill, view/PolygonFill.h.)
    virtual void beginFrontFill() { front_.clear(); }
    virtual bool frontHidden(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) { return false; }
    bool frontHidden(const std::array<int, 4>& box) { return frontHidden(box[0], box[1], box[2], box[3]); }
    virtual void fillFront(const CanvasPoint* points, std::size_t n, Color color) {
        front_.push_back({color, std::vector<CanvasPoint>(points, points + n)});
    }
    virtual void endFrontFill() {
        const Pen keptPen = pen;
        const Brush keptBrush = brush;
        pen.style = PenStyle::Clear;
        brush.style = BrushStyle::Solid;
        for (auto p = front_.rbegin(); p != front_.rend(); ++p) {
            brush.color = p->color;
            polygon(p->points);
        }
        front_.clear();
        pen = keptPen;
        brush = keptBrush;
    }

    void line(int x1, int y1, int x2, int y2) {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }

private:
    struct FrontPolygon {
        Color color;
        std::vector<CanvasPoint> points;
    };
    std::vector<FrontPolygon> front_;
};

}  // namespace kavrel
