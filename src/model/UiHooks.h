// What the core asks of the screen: redraws, status bar texts, messages and questions. The
// desktop program implements it with its main window; tests record the calls; the batch tool
// ignores them.
#pragma once

#include <string>

namespace kavrel {

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A full redraw of the model view (every layer) or the fast one used while dragging.
    virtual void redraw(bool full) { (void)full; }
    // Text of a status bar panel (0-based panel number).
    virtual void statusText(int panel, const std::string& text) {
        (void)panel;
        (void)text;
    }
    // An information message with an OK button.
    virtual void message(const std::string& text) { (void)text; }
    // Shows a window of the program by its object name ("Form34").
    virtual void showWindow(const std::string& name) { (void)name; }
    // The rubber-band box of a selection drag: shown at (x1, y1)-(x2, y2), or hidden.
    virtual void rubberBand(bool visible, int x1, int y1, int x2, int y2) {
        (void)visible, (void)x1, (void)y1, (void)x2, (void)y2;
    }
    // A Yes/No question; true for Yes.
    virtual bool confirm(const std::string& text) {
        (void)text;
        return true;
    }
};

// The hooks used when nobody listens.
inline UiHooks& silentUi() {
    static UiHooks none;
    return none;
}

}  // namespace kavrel
