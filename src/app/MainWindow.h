// The main window: menu bar, tool bars, drawing surface and status bar around one Workspace.
#pragma once

#include <QMainWindow>

#include "model/Workspace.h"

namespace kavrel {

class TForm1 : public QMainWindow, public UiHooks {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    Workspace& workspace() { return ws_; }

    // Screen side of the core's requests.
    void redraw(bool full) override;
    void statusText(int panel, const std::string& text) override;
    void message(const std::string& text) override;
    bool confirm(const std::string& text) override;

private:
    Workspace ws_;
};

}  // namespace kavrel
