// Analysis window (TForm14): runs the static analysis of the model, lists its steps in the
// memo and writes the result files into the current folder; CHECK lists frames without length.
// The run works on its own thread: the memo shows each step as it starts and the windows keep
// repainting, while the pointer shows busy and no input reaches any window until it ends.
#pragma once

#include <QWidget>

#include "analysis/AnalysisRun.h"
#include "analysis/ElementStiffness.h"
#include "workspace/Workspace.h"

class QPlainTextEdit;

namespace kavrel {

class TForm14 : public QWidget {
    Q_OBJECT
public:
    explicit TForm14(Workspace& ws, QWidget* parent = nullptr);

    void Button2Click();   // Run
    void Button3Click();   // CHECK

    // The solver of the next run (the Options menu sets it).
    void setSolver(SolverKind kind) { options_.solver = kind; }
    SolverKind solver() const { return options_.solver; }
    // Bytes the factor may use (0: what the system has available); for tests.
    void setMemoryLimit(std::uint64_t bytes) { options_.memoryLimit = bytes; }
    bool running() const { return running_; }

private:
    void addLine(const QString& line);

    Workspace& ws_;
    AnalysisOptions options_;
    bool running_ = false;
    ElementWork work_;   // the element work storage, kept for the window's lifetime
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
