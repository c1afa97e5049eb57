// The Analysis Options window; see AnalysisOptionsWindow.h.
#include "analysis/forms/AnalysisOptionsWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Button2");
    connect(ok, &QPushButton::clicked, this, [this] {
        onChoose(sparsolv_->isChecked() ? SolverKind::SparSolv : SolverKind::Cholesky);
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

void AnalysisOptionsWindow::showChoice(SolverKind current) {
    (current == SolverKind::SparSolv ? sparsolv_ : cholesky_)->setChecked(true);
}

}  // namespace kavrel
