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
