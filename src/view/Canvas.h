// The drawing surface the renderer paints on: pen, brush and font settings that persist between
// calls, and the primitives rectangle, ellipse, move-to / line-to and text-out. The desktop
// program implements it with QPainter; tests record the calls.
#pragma once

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

    void line(int x1, int y1, int x2, int y2) {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }
};

}  // namespace kavrel
