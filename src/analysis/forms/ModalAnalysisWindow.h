// Modal Analysis window (Analyze > Modal Analysis): the number of modes, Run, and the memo of
// the run's steps as in the analysis window; writes modes.out and mode_K.out into the result
// folder. The run works on its own thread, as the static analysis does.
#pragma once

#include <QWidget>
#include <cstdint>

#include "analysis/ElementStiffness.h"
#include "analysis/ModalAnalysis.h"
#include "workspace/Workspace.h"

class QPlainTextEdit;
class QSpinBox;

namespace kavrel {

class TModalAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    explicit TModalAnalysisWindow(Workspace& ws, QWidget* parent = nullptr);

    void Button2Click();   // Run

    // Bytes the factor may use (0: what the system has available); for tests.
    void setMemoryLimit(std::uint64_t bytes) { memoryLimit_ = bytes; }
    bool running() const { return running_; }

private:
    Workspace& ws_;
    std::uint64_t memoryLimit_ = 0;
    bool running_ = false;
    ElementWork work_;
    QSpinBox* modes_;
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
