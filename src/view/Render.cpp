// Rendering of the model view; see Render.h.
#include "view/Render.h"

#include "io/NumberFormat.h"
#include "view/Projection.h"

namespace kavrel {

namespace {

constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kYellow = rgb(255, 255, 0);
constexpr Color kAqua = rgb(0, 255, 255);
constexpr Color kLime = rgb(0, 255, 0);
constexpr Color kLightGrey = rgb(240, 240, 240);
// Frames whose section number names no section.
constexpr Color kNoSectionColor = rgb(99, 99, 99);

void setFont(Canvas& c, int size, Color color) {
    c.font.family = "Arial";
    c.font.size = size;
    c.font.color = color;
}

bool frameDrawable(const Model& m, const TFRAME& f) {
    return m.validNode(f.I) && m.validNode(f.J);
}

void DRAW_BLANK(Workspace& ws, Canvas& c) {
    c.pen.width = 1;
    c.pen.mode = PenMode::Copy;
    c.pen.style = PenStyle::Solid;
    c.brush.style = BrushStyle::Solid;
    c.brush.color = kBlack;
    c.pen.color = kBlack;
    c.rectangle(0, 0, ws.view.W, ws.view.H);
    c.brush.style = BrushStyle::Clear;
    setFont(c, 14, kWhite);
    c.textOut(8, 65, "Lumo Kavrel");
    setFont(c, 8, kWhite);
    c.textOut(8, 92, CREDIT_LINE);
    setFont(c, 12, kWhite);
    c.textOut(8, 110, ws.display.DISPLAY_MODE);
}

void DRAW_FRAME(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.pen.width = 2;
    c.pen.style = PenStyle::Solid;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[k];
        if (!f.SHOW_ITEM || !frameDrawable(m, f)) continue;
        c.pen.color = m.validSection(f.SECNUM) ? m.SEC[f.SECNUM].COLOR : kNoSectionColor;
        c.line(m.NODE[f.I].DX, m.NODE[f.I].DY, m.NODE[f.J].DX, m.NODE[f.J].DY);
    }
    ws.ui->statusText(5, formatD(m.NUM_FRAME));
}

void DRAW_SEL_FRAME(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    for (int k : m.selectedFrames()) {
        const TFRAME& f = m.FRAME[k];
        if (!f.SHOW_ITEM || !frameDrawable(m, f)) continue;
        c.pen.width = 4;
        c.pen.color = kYellow;
        c.pen.style = PenStyle::Solid;
        c.line(m.NODE[f.I].DX, m.NODE[f.I].DY, m.NODE[f.J].DX, m.NODE[f.J].DY);
    }
}

void DRAW_NODE_NUM(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.brush.style = BrushStyle::Clear;
    setFont(c, 10, kLime);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        if (m.NODE[n].SHOW_ITEM) c.textOut(m.NODE[n].DX, m.NODE[n].DY, formatD(n));
}

void DRAW_FRAME_NUM(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.brush.style = BrushStyle::Clear;
    setFont(c, 10, kYellow);
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[k];
        if (!f.SHOW_ITEM || !frameDrawable(m, f)) continue;
        const TNODE& a = m.NODE[f.I];
        const TNODE& b = m.NODE[f.J];
        c.textOut(roundToInt32((static_cast<double>(a.DX) + b.DX) / 2),
                  roundToInt32((static_cast<double>(a.DY) + b.DY) / 2), formatD(k));
    }
}

void DRAW_FRAME_AXIS(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.pen.width = 1;
    c.pen.style = PenStyle::Solid;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[k];
        if (!f.SHOW_ITEM || !frameDrawable(m, f)) continue;
        c.pen.color = kWhite;
        c.line(f.EX, f.EY, f.FX, f.FY);
        c.ellipse(f.FX - 3, f.FY - 3, f.FX + 3, f.FY + 3);
        c.pen.color = kAqua;
        c.line(f.EX, f.EY, f.PX, f.PY);
        c.ellipse(f.PX - 3, f.PY - 3, f.PX + 3, f.PY + 3);
    }
}

void DRAW_PLOAD(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    const int lc = ws.display.SHOW_LOAD_CASE;
    if (lc < 1 || lc > MAX_LOAD_CASE) return;
    const std::string& name = m.LOAD_CASE[lc - 1];
    c.brush.style = BrushStyle::Solid;
    c.brush.color = kLightGrey;
    setFont(c, 10, kBlack);
    for (int i = 1; i <= m.NUM_LOAD; ++i) {
        const TLOAD& l = m.LOAD[i];
        if (l.LCASE != name || l.TY != LOAD_JOINT || !m.validNode(l.NUM)) continue;
        if (l.F1 == 0 && l.F2 == 0 && l.F3 == 0 && l.F4 == 0 && l.F5 == 0 && l.F6 == 0) continue;
        const TNODE& n = m.NODE[l.NUM];
        c.textOut(n.DX, n.DY,
                  formatF(l.F1 / 1000, 0) + "," + formatF(l.F2 / 1000, 0) + "," +
                      formatF(l.F3 / 1000, 0));
        c.textOut(n.DX, n.DY + 15,
                  formatF(l.F4 / 1000000, 0) + "," + formatF(l.F5 / 1000000, 0) + "," +
                      formatF(l.F6 / 1000000, 0));
    }
}

void DRAW_NODE(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.brush.style = BrushStyle::Solid;
    c.brush.color = kAqua;
    c.pen.style = PenStyle::Clear;
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& node = m.NODE[n];
        if (node.SHOW_ITEM) c.ellipse(node.DX - 4, node.DY - 4, node.DX + 4, node.DY + 4);
    }
    ws.ui->statusText(3, formatD(m.NUM_NODE));
}

void DRAW_FIX(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.brush.style = BrushStyle::Solid;
    c.pen.style = PenStyle::Clear;
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& node = m.NODE[n];
        if (!node.SHOW_ITEM) continue;
        int k = 0;
        for (int d = 1; d <= 6; ++d) k += node.FIX[d];
        if (k <= 0) continue;
        if (k > 6) k = 6;   // restraint flags other than 0/1 still get a colour
        c.brush.color = ws.display.COLOR_TABLE[10 + k];
        c.rectangle(node.DX - 6, node.DY - 6, node.DX + 6, node.DY + 6);
    }
}

void DRAW_SEL_NODE(Workspace& ws, Canvas& c) {
    const Model& m = ws.model;
    c.brush.style = BrushStyle::Solid;
    c.brush.color = kYellow;
    c.pen.style = PenStyle::Clear;
    for (int n : m.selectedNodes()) {
        const TNODE& node = m.NODE[n];
        if (node.SHOW_ITEM) c.ellipse(node.DX - 6, node.DY - 6, node.DX + 6, node.DY + 6);
    }
}

void DRAW_ZERO_POINT(Workspace& ws, Canvas& c) {
    const ViewState& v = ws.view;
    c.pen.width = 2;
    c.pen.style = PenStyle::Solid;
    c.pen.color = kYellow;
    c.brush.style = BrushStyle::Clear;
    static const char* const kLabels[] = {"", "X", "Y", "Z"};
    for (int k = 1; k <= v.NUM_AXIS_LINE; ++k) {
        const TAXISPOINT& p = v.AXIS_POINT[v.AXIS_LINE[k][0]];
        const TAXISPOINT& q = v.AXIS_POINT[v.AXIS_LINE[k][1]];
        c.line(p.DX, p.DY, q.DX, q.DY);
        c.textOut(q.DX, q.DY, kLabels[k]);
    }
}

}  // namespace

void FORM_COLOR(DisplayState& d) {
    static constexpr Color table[17] = {
        0,
        rgb(255, 0, 0),   rgb(0, 0, 255),    rgb(0, 0, 0),     rgb(0, 94, 31),
        rgb(98, 1, 96),   rgb(255, 0, 255),  rgb(99, 99, 99),  rgb(96, 56, 17),
        rgb(0, 53, 98),   rgb(237, 27, 35),  rgb(255, 255, 0), rgb(255, 198, 0),
        rgb(0, 255, 0),   rgb(0, 255, 255),  rgb(102, 0, 255), rgb(255, 0, 138),
    };
    for (int k = 0; k <= 16; ++k) d.COLOR_TABLE[k] = table[k];
}

void DRAW_STRU(Workspace& ws, Canvas& c) {
    const DisplayState& d = ws.display;
    DRAW_BLANK(ws, c);
    CALC_NODE_POINT(ws);
    CALC_FRAME_AXIS(ws);
    if (d.SHOW_FRAME) {
        DRAW_FRAME(ws, c);
        DRAW_SEL_FRAME(ws, c);
    }
    if (d.SHOW_NODE_NUM) DRAW_NODE_NUM(ws, c);
    if (d.SHOW_FRAME_NUM) DRAW_FRAME_NUM(ws, c);
    if (d.SHOW_FRAME_AXIS) DRAW_FRAME_AXIS(ws, c);
    if (d.SHOW_LOAD_CASE != 0 && d.SHOW_LOAD_KIND == 1) DRAW_PLOAD(ws, c);
    if (d.SHOW_NODE) DRAW_NODE(ws, c);
    if (d.SHOW_FIX) DRAW_FIX(ws, c);
    if (d.SHOW_NODE) DRAW_SEL_NODE(ws, c);
    DRAW_ZERO_POINT(ws, c);
}

void DRAW_STRU_FLASH(Workspace& ws, Canvas& c) {
    DRAW_BLANK(ws, c);
    CALC_NODE_POINT(ws);
    CALC_FRAME_AXIS(ws);
    if (ws.display.SHOW_FRAME) DRAW_FRAME(ws, c);
}

}  // namespace kavrel
