// The analysis windows' run; see RunOnModelCopy.h.
#include "analysis/forms/RunOnModelCopy.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "kit/ErrorBox.h"

namespace kavrel {

bool runOnModelCopy(Workspace& ws, QPlainTextEdit* memo,
                    const std::function<void(Model&, const MemoSink&)>& run) {
    auto model = std::make_unique<Model>(ws.model);
    const auto started = std::filesystem::file_time_type::clock::now();
    touchModelClock(ws.MODEL_CLOCK, ws.model, started);   // an edit not noticed yet dates from before the files
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            run(*model, [memo](const std::string& line) {
                QMetaObject::invokeMethod(
                    memo, [memo, text = QString::fromStdString(line)] { memo->appendPlainText(text); },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);   // repaints and progress lines, no input
    worker.join();
    QApplication::restoreOverrideCursor();
    QCoreApplication::sendPostedEvents(memo);   // the last progress lines
    ws.model = std::move(*model);
    noteAnalysedModel(ws.MODEL_CLOCK, ws.model, started);

    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
    ws.ui->redraw(true);   // the run restrains nodes that no frame uses
    if (!failure) return true;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace kavrel
