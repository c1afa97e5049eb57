// Test double for the drawing surface: records every primitive with the settings in force.
#pragma once

#include <string>
#include <vector>

#include "view/Canvas.h"

struct DrawCall {
    enum Kind { Rect, Ellipse, Line, Text } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
    kavrel::Pen pen;
    kavrel::Brush brush;
    kavrel::Font font;
};

struct RecordingCanvas : kavrel::Canvas {
    std::vector<DrawCall> calls;
    int curX = 0, curY = 0;

    DrawCall make(DrawCall::Kind k, int x1, int y1, int x2, int y2, std::string t = {}) {
        DrawCall c{k, x1, y1, x2, y2, std::move(t), pen, brush, font};
        return c;
    }
    void rectangle(int x1, int y1, int x2, int y2) override {
        calls.push_back(make(DrawCall::Rect, x1, y1, x2, y2));
    }
    void ellipse(int x1, int y1, int x2, int y2) override {
        calls.push_back(make(DrawCall::Ellipse, x1, y1, x2, y2));
    }
    void moveTo(int x, int y) override { curX = x, curY = y; }
    void lineTo(int x, int y) override {
        calls.push_back(make(DrawCall::Line, curX, curY, x, y));
        curX = x, curY = y;
    }
    void textOut(int x, int y, const std::string& t) override {
        calls.push_back(make(DrawCall::Text, x, y, 0, 0, t));
    }

    std::vector<DrawCall> of(DrawCall::Kind k) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.kind == k) out.push_back(c);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const DrawCall& c : calls)
            if (c.kind == DrawCall::Text) out.push_back(c.text);
        return out;
    }
};
