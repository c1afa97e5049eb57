// Analysis window; see AnalysisWindow.h.
#include "analysis/forms/AnalysisWindow.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <filesystem>

#include "analysis/AnalysisRun.h"
#include "app/Application.h"
#include "app/LogMemo.h"
#include "app/ResultFolder.h"

namespace kavrel {

TForm14::TForm14(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form14");
    setWindowTitle("run SAP Kavrel");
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

void TForm14::addLine(const QString& line) {
    memo_->appendPlainText(line);
    memo_->repaint();   // the run blocks the event loop; show each step as it starts
}

void TForm14::Button2Click() {
    memo_->clear();
    QString failure;
    const auto started = std::filesystem::file_time_type::clock::now();
    touchModelClock(ws_.MODEL_CLOCK, ws_.model, started);   // an edit not noticed yet dates from before the files
    try {
        runAnalysis(ws_.model, work_, resultFolder(),
                    [this](const std::string& line) { addLine(QString::fromStdString(line)); });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    noteAnalysedModel(ws_.MODEL_CLOCK, ws_.model, started);
    memo_->moveCursor(QTextCursor::End);
    memo_->ensureCursorVisible();
    ws_.ui->redraw(true);   // the run restrains nodes that no frame uses
    if (!failure.isEmpty()) showError(failure);
}

void TForm14::Button3Click() {
    for (const std::string& line : checkFrameLengths(ws_.model)) addLine(QString::fromStdString(line));
}

}  // namespace kavrel
