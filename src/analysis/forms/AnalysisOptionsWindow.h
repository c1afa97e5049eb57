// The Analysis Options window (Analyze > Set Analysis Option): the choice of the solver that
// factorises the stiffness, the same choice as the Options menu's two solver items.
#pragma once

#include <QWidget>
#include <functional>

#include "analysis/AnalysisRun.h"

class QRadioButton;

namespace kavrel {

class AnalysisOptionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisOptionsWindow(QWidget* parent = nullptr);

    // Shows the solver in use as the checked choice.
    void showChoice(SolverKind current);
    // OK: the chosen solver (the main window applies it and keeps it in the settings).
    std::function<void(SolverKind)> onChoose = [](SolverKind) {};

private:
    QRadioButton* cholesky_ = nullptr;
    QRadioButton* sparsolv_ = nullptr;
};

}  // namespace kavrel
