// Buckling Analysis window; see BucklingWindow.h.
#include "analysis/forms/BucklingWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "analysis/forms/RunOnModelCopy.h"
#include "kit/LogMemo.h"
#include "kit/ResultFolder.h"
#include "model/Combinations.h"

namespace kavrel {

TBucklingWindow::TBucklingWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("FormBuckling");
    setWindowTitle("Buckling Analysis");
    resize(651, 425);

    auto* label = new QLabel("Axial forces of", this);
    label->setObjectName("Label1");
    label->setGeometry(8, 12, 120, 22);
    source_ = new QComboBox(this);
    source_->setObjectName("ComboBox1");
    source_->setEditable(false);
    source_->setGeometry(132, 10, 240, 26);
    auto* count = new QLabel("Number of modes", this);
    count->setObjectName("Label2");
    count->setGeometry(8, 44, 120, 22);
    modes_ = new QSpinBox(this);
    modes_->setObjectName("Edit1");
    modes_->setRange(1, 100000);
    modes_->setValue(BucklingOptions{}.modes);
    modes_->setGeometry(132, 42, 90, 26);
    auto* what = new QLabel("load factors of (K + \u03BB K_g) \u03C6 = 0, the lowest is \u03B1_cr", this);
    what->setObjectName("Label3");
    what->setGeometry(236, 44, 400, 22);

    memo_ = makeLogMemo(this, "KAVREL BUCKLING ANALYSIS");
    memo_->setGeometry(8, 76, 635, 301);

    const struct {
        const char* name;
        const char* text;
        int x;
    } buttons[] = {{"Button2", "Run", 464}, {"Button1", "Close", 554}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 387, 85, 28);
    }
    connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, &QWidget::close);
}

void TBucklingWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const QString before = source_->currentText();
    source_->clear();
    const Model& m = ws_.model;
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k)
        source_->addItem(QString::fromStdString(m.LOAD_CASE[static_cast<std::size_t>(k)]));
    // The linear combinations: an envelope has no single set of axial forces.
    for (const TCOMBO& c : m.COMBO)
        if (c.TYPE == COMBO_ADD) source_->addItem(QString::fromStdString(c.NAME));
    const int again = source_->findText(before);
    source_->setCurrentIndex(again >= 0 ? again : (source_->count() > 0 ? 0 : -1));
}

void TBucklingWindow::Button2Click() {
    if (running_) return;
    if (source_->currentIndex() < 0) {
        ws_.ui->message("The model has no load case: define one with the loads whose axial forces are to buckle the "
                        "structure (Define > Static Load Cases...), then run the buckling analysis.");
        return;
    }
    running_ = true;
    memo_->clear();
    BucklingOptions options;
    options.source = source_->currentText().toStdString();
    options.modes = modes_->value();
    options.memoryLimit = memoryLimit_;
    options.modelFile = ws_.MODEL_CLOCK.file;
    const std::string folder = resultFolder();
    std::string note;
    const bool done = runOnModelCopy(ws_, memo_, [&](Model& m, const MemoSink& addLine) {
        note = runBucklingAnalysis(m, work_, folder, addLine, options).note;
    });
    running_ = false;
    if (done && !note.empty()) ws_.ui->message(note);
}

}  // namespace kavrel
