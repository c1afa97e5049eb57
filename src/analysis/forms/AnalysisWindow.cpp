// Analysis window; see AnalysisWindow.h.
#include "analysis/forms/AnalysisWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "analysis/AnalysisRun.h"
#include "kit/ErrorBox.h"
#include "kit/LogMemo.h"
#include "kit/ResultFolder.h"

namespace kavrel {

TForm14::TForm14(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form14");
    setWindowTitle("Run Analysis");
    resize(651, 359);

    memo_ = makeLogMemo(this, "KAVREL");
    memo_->setGeometry(8, 8, 635, 303);

    const struct {
        const char* name;
        const char* text;
        int x;
    } buttons[] = {{"Button2", "Run", 374}, {"Button3", "CHECK", 464}, {"Button1", "Close", 554}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 321, 85, 28);
    }
    connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(findChild<QPushButton*>("Button3"), &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, &QWidget::close);
}

void TForm14::addLine(const QString& line) { memo_->appendPlainText(line); }

void TForm14::Button2Click() {
    if (running_) return;
    running_ = true;
    memo_->clear();

    // The run works on a copy of the model, so that repainting the view meanwhile reads
    // nothing the run writes; the copy, with what the run changed, replaces the model after.
    auto model = std::make_unique<Model>(ws_.model);
    const std::string folder = resultFolder();
    const auto started = std::filesystem::file_time_type::clock::now();
    touchModelClock(ws_.MODEL_CLOCK, ws_.model, started);   // an edit not noticed yet dates from before the files
    AnalysisOptions options = options_;
    options.modelFile = ws_.MODEL_CLOCK.file;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            runAnalysis(
                *model, work_, folder,
                [this](const std::string& line) {
                    QMetaObject::invokeMethod(
                        this, [this, text = QString::fromStdString(line)] { addLine(text); }, Qt::QueuedConnection);
                },
                options);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);   // repaints and progress lines, no input
    worker.join();
    QApplication::restoreOverrideCursor();
    QCoreApplication::sendPostedEvents(this);   // the last progress lines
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
    }
}

void TForm14::Button3Click() {
    for (const std::string& line : checkFrameLengths(ws_.model)) addLine(QString::fromStdString(line));
}

}  // namespace kavrel
