// Modal Analysis window; see ModalAnalysisWindow.h.
#include "analysis/forms/ModalAnalysisWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "kit/ErrorBox.h"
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

void TModalAnalysisWindow::addLine(const QString& line) { memo_->appendPlainText(line); }

void TModalAnalysisWindow::Button2Click() {
    if (running_) return;
    running_ = true;
    memo_->clear();

    // As in the analysis window: the run works on a copy that replaces the model after.
    auto model = std::make_unique<Model>(ws_.model);
    const std::string folder = resultFolder();
    const auto started = std::filesystem::file_time_type::clock::now();
    touchModelClock(ws_.MODEL_CLOCK, ws_.model, started);
    ModalOptions options;
    options.modes = modes_->value();
    options.memoryLimit = memoryLimit_;
    options.modelFile = ws_.MODEL_CLOCK.file;
    std::exception_ptr failure;
    std::string note;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            note = runModalAnalysis(
                       *model, work_, folder,
                       [this](const std::string& line) {
                           QMetaObject::invokeMethod(
                               this, [this, text = QString::fromStdString(line)] { addLine(text); },
                               Qt::QueuedConnection);
                       },
                       options)
                       .note;
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    QCoreApplication::sendPostedEvents(this);
    ws_.model = std::move(*model);
    noteAnalysedModel(ws_.MODEL_CLOCK, ws_.model, started);
    running_ = false;

    memo_->moveCursor(QTextCursor::End);
    memo_->ensureCursorVisible();
    ws_.ui->redraw(true);   // the run restrains nodes that no frame uses
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        } catch (...) {
            showError(QStringLiteral("Unknown error"));
        }
    } else if (!note.empty()) {
        ws_.ui->message(note);
    }
}

}  // namespace kavrel
