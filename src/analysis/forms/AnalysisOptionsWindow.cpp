// The Analysis Options window; see AnalysisOptionsWindow.h.
#include "analysis/forms/AnalysisOptionsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Combinations.h"

namespace kavrel {

AnalysisOptionsWindow::AnalysisOptionsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("AnalysisOptions");
    setWindowTitle("Analysis Options");

    auto* box = new QGroupBox("Solver", this);
    cholesky_ = new QRadioButton("Sparse Cholesky (default)", box);
    cholesky_->setObjectName("RadioCholesky");
    sparsolv_ = new QRadioButton("SparSolv (threshold pivoting, up to 45,000 equations)", box);
    sparsolv_->setObjectName("RadioSparSolv");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(cholesky_);
    boxLayout->addWidget(sparsolv_);
    cholesky_->setChecked(true);

    auto* second = new QGroupBox("Second order", this);
    pdelta_ = new QCheckBox("P-Delta: geometric stiffness from the axial forces of", second);
    pdelta_->setObjectName("CheckPDelta");
    source_ = new QComboBox(second);
    source_->setObjectName("ComboPDelta");
    source_->setEditable(false);
    source_->setEnabled(false);
    auto* hint = new QLabel("(a load case or linear combination, the gravity loads say; every load case and "
                            "combination of the run uses the stiffness they give)",
                            second);
    hint->setWordWrap(true);
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(pdelta_);
    secondLayout->addWidget(source_);
    secondLayout->addWidget(hint);
    connect(pdelta_, &QCheckBox::toggled, source_, &QWidget::setEnabled);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Button2");
    connect(ok, &QPushButton::clicked, this, [this] {
        onChoose(sparsolv_->isChecked() ? SolverKind::SparSolv : SolverKind::Cholesky);
        const bool on = pdelta_->isChecked() && source_->currentIndex() >= 0;
        onChoosePDelta(on ? source_->currentText().toStdString() : std::string());
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(second);
    layout->addLayout(buttons);
}

void AnalysisOptionsWindow::showChoice(SolverKind current) {
    (current == SolverKind::SparSolv ? sparsolv_ : cholesky_)->setChecked(true);
}

void AnalysisOptionsWindow::showPDelta(const Model& m, const std::string& pdelta) {
    source_->clear();
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k)
        source_->addItem(QString::fromStdString(m.LOAD_CASE[static_cast<std::size_t>(k)]));
    // An envelope has no single set of axial forces.
    for (const TCOMBO& c : m.COMBO)
        if (c.TYPE == COMBO_ADD) source_->addItem(QString::fromStdString(c.NAME));
    const int at = pdelta.empty() ? -1 : source_->findText(QString::fromStdString(pdelta));
    pdelta_->setChecked(at >= 0);
    source_->setCurrentIndex(at >= 0 ? at : (source_->count() > 0 ? 0 : -1));
    source_->setEnabled(at >= 0);
    pdelta_->setEnabled(source_->count() > 0);
}

}  // namespace kavrel
