// Modal Analysis window; see ModalAnalysisWindow.h.
#include "analysis/forms/ModalAnalysisWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "analysis/forms/RunOnModelCopy.h"
#include "kit/LogMemo.h"
#include "kit/ResultFolder.h"

namespace kavrel {

TModalAnalysisWindow::TModalAnalysisWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("FormModal");
    setWindowTitle("Modal Analysis");
    resize(651, 395);

    auto* label = new QLabel("Number of modes", this);
    label->setObjectName("Label1");
    label->setGeometry(8, 12, 120, 22);
    modes_ = new QSpinBox(this);
    modes_->setObjectName("Edit1");
    modes_->setRange(1, 100000);
    modes_->setValue(ModalOptions{}.modes);
    modes_->setGeometry(132, 10, 90, 26);
    auto* unit = new QLabel("masses in N s\u00B2/mm (tonnes), from Assign Joint Masses", this);
    unit->setObjectName("Label2");
    unit->setGeometry(236, 12, 400, 22);

    memo_ = makeLogMemo(this, "KAVREL MODAL ANALYSIS");
    memo_->setGeometry(8, 44, 635, 303);

    const struct {
        const char* name;
        const char* text;
        int x;
    } buttons[] = {{"Button2", "Run", 464}, {"Button1", "Close", 554}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 357, 85, 28);
    }
    connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, &QWidget::close);
}


void TModalAnalysisWindow::Button2Click() {
    if (running_) return;
    running_ = true;
    memo_->clear();
    ModalOptions options;
    options.modes = modes_->value();
    options.memoryLimit = memoryLimit_;
    options.modelFile = ws_.MODEL_CLOCK.file;
    const std::string folder = resultFolder();
    std::string note;
    const bool done = runOnModelCopy(ws_, memo_, [&](Model& m, const MemoSink& addLine) {
        note = runModalAnalysis(m, work_, folder, addLine, options).note;
    });
    running_ = false;
    if (done && !note.empty()) ws_.ui->message(note);
}

}  // namespace kavrel
