// The Analysis Options window (Analyze > Set Analysis Option): the choice of the solver that
// factorises the stiffness, the same choice as the Options menu's two solver items; and the
// second-order (P-Delta) option: ticked, the axial forces of the load case or linear combination
// chosen give every member its geometric stiffness in the next analyses (SecondOrder.h).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "analysis/AnalysisRun.h"
#include "model/Model.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace kavrel {

class AnalysisOptionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisOptionsWindow(QWidget* parent = nullptr);

    // Shows the solver in use as the checked choice.
    void showChoice(SolverKind current);
    // Lists the load cases and linear combinations of `m` for P-Delta and shows `pdelta` (the
    // source in use; empty: first order). A source the model no longer has shows unticked.
    void showPDelta(const Model& m, const std::string& pdelta);
    // OK: the chosen solver (the main window applies it and keeps it in the settings).
    std::function<void(SolverKind)> onChoose = [](SolverKind) {};
    // OK: the P-Delta source chosen, empty for a first-order analysis.
    std::function<void(const std::string&)> onChoosePDelta = [](const std::string&) {};

private:
    QRadioButton* cholesky_ = nullptr;
    QRadioButton* sparsolv_ = nullptr;
    QCheckBox* pdelta_ = nullptr;
    QComboBox* source_ = nullptr;
};

}  // namespace kavrel
