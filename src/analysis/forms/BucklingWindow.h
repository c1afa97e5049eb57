// Buckling Analysis window (Analyze > Buckling Analysis): the load case or linear combination
// whose axial forces buckle the structure, the number of modes, Run, and the memo of the run's
// steps as in the analysis window; writes buckling.out and buckle_K.out into the result folder.
// The run works on its own thread, as the static analysis does; its note (fewer positive factors
// than asked for, or none) is shown once it ends.
#pragma once

#include <QWidget>
#include <cstdint>

#include "analysis/Buckling.h"
#include "analysis/ElementStiffness.h"
#include "workspace/Workspace.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;

namespace kavrel {

class TBucklingWindow : public QWidget {
    Q_OBJECT
public:
    explicit TBucklingWindow(Workspace& ws, QWidget* parent = nullptr);

    void Button2Click();   // Run

    // Bytes the factor may use (0: what the system has available); for tests.
    void setMemoryLimit(std::uint64_t bytes) { memoryLimit_ = bytes; }
    bool running() const { return running_; }

protected:
    // Lists the model's load cases and linear combinations, keeping the one chosen before.
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    std::uint64_t memoryLimit_ = 0;
    bool running_ = false;
    ElementWork work_;
    QComboBox* source_;
    QSpinBox* modes_;
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
