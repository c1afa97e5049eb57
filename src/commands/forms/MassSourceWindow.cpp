// Mass Source window; see MassSourceWindow.h.
#include "commands/forms/MassSourceWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>

#include "commands/MassSource.h"
#include "kit/FormKit.h"
#include "kit/LocaleText.h"
#include "model/EndReleases.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TMassSourceWindow::TMassSourceWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("MassSource");
    setWindowTitle("Define Mass Source");
    setFixedSize(360, 330);

    joints_ = new QCheckBox("From joint masses", this);
    joints_->setObjectName("JointsCheck");
    joints_->setGeometry(12, 10, 330, 22);
    materials_ = new QCheckBox("From materials (mass per unit volume x area x length)", this);
    materials_->setObjectName("MaterialsCheck");
    materials_->setGeometry(12, 36, 336, 22);
    auto* label = new QLabel("From load cases (downward loads / g) times these factors:", this);
    label->setGeometry(12, 64, 336, 20);
    cases_ = new QTableWidget(0, 2, this);
    cases_->setObjectName("CaseTable");
    cases_->setGeometry(12, 88, 336, 190);
    cases_->setHorizontalHeaderLabels({"Load Case", "Factor"});
    cases_->horizontalHeader()->setStretchLastSection(true);
    cases_->verticalHeader()->setVisible(false);

    QPushButton* ok = button(this, 1, "OK", 170, 290, 85, 28);
    ok->setDefault(true);
    QPushButton* cancel = button(this, 2, "Cancel", 263, 290, 85, 28);
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TMassSourceWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    reload();
}

void TMassSourceWindow::reload() {
    const Model& m = ws_.model;
    joints_->setChecked(m.MASS_SOURCE.JOINTS);
    materials_->setChecked(m.MASS_SOURCE.MATERIALS);
    const int cases = std::clamp(m.NUM_CASE, 0, MAX_LOAD_CASE);
    cases_->setRowCount(cases);
    for (int k = 0; k < cases; ++k) {
        const std::string& name = m.LOAD_CASE[static_cast<std::size_t>(k)];
        auto* item = new QTableWidgetItem(QString::fromStdString(name));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        cases_->setItem(k, 0, item);
        QString factor;
        for (const TCOMBO_TERM& t : m.MASS_SOURCE.CASES)
            if (t.NAME == name) factor = localised(shortestNumber(t.SF));
        cases_->setItem(k, 1, new QTableWidgetItem(factor));
    }
}

void TMassSourceWindow::okClick() {
    TMASS_SOURCE source;
    source.JOINTS = joints_->isChecked();
    source.MATERIALS = materials_->isChecked();
    for (int row = 0; row < cases_->rowCount(); ++row) {
        const QTableWidgetItem* name = cases_->item(row, 0);
        const QTableWidgetItem* factor = cases_->item(row, 1);
        const QString text = factor ? factor->text().trimmed() : QString();
        if (!name || text.isEmpty()) continue;   // an empty factor: the case is not part of it
        QString plain = text;
        const QString point = QLocale().decimalPoint();
        double sf = 0;
        if ((point != "." && plain.contains('.')) || (plain.replace(point, "."), !tryParseDouble(plain.toStdString(), sf))) {
            ws_.ui->message("Factor of load case " + name->text().toStdString() + ": '" + text.toStdString() +
                            "' is not a valid floating point value");
            return;
        }
        source.CASES.push_back({name->text().toStdString(), sf});
    }
    if (!source.JOINTS && !source.MATERIALS && source.CASES.empty()) {
        ws_.ui->message("The mass source is empty: tick the joint masses or the materials, or give a load case a factor.");
        return;
    }
    UndoStep step(ws_, "Mass Source");
    if (const std::string why = SET_MASS_SOURCE(ws_.model, source); !why.empty()) {
        ws_.ui->message(why);
        return;
    }
    close();
}

}  // namespace kavrel
