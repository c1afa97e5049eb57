// The analysis windows' run; see RunOnModelCopy.h.
#include "analysis/forms/RunOnModelCopy.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "analysis/AnalysisErrors.h"
#include "kit/ErrorBox.h"

namespace kavrel {

namespace {

// Holds back user input during a run, except what cancels it: a click on the Cancel button, a
// close of the run's window and Escape in it. Every other window's close waits too.
class CancelFilter : public QObject {
public:
    CancelFilter(QWidget* window, QPushButton* button, std::atomic<bool>& cancel)
        : window_(window), button_(button), cancel_(cancel) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // Input reaches a native window first, then its widget: judged at the widget.
        if (!o->isWidgetType()) return false;
        switch (e->type()) {
            case QEvent::Close:
                if (!static_cast<QWidget*>(o)->isWindow()) return false;
                if (o == window_) request();
                e->ignore();
                return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && inWindow(o)) request();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return o != button_;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

private:
    bool inWindow(QObject* o) const {
        return o == window_ || window_->isAncestorOf(static_cast<QWidget*>(o));
    }
    void request() {
        cancel_.store(true);
        cancel_.notify_all();
    }

    QWidget* window_;
    QPushButton* button_;
    std::atomic<bool>& cancel_;
};

}  // namespace

bool runOnModelCopy(Workspace& ws, QPlainTextEdit* memo,
                    const std::function<void(Model&, const MemoSink&)>& run, QWidget* window,
                    QPushButton* cancelButton, std::atomic<bool>* cancel) {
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
    if (window && cancel) {
        // Input reaches the filter, which lets through only what cancels.
        CancelFilter filter(window, cancelButton, *cancel);
        qApp->installEventFilter(&filter);
        loop.exec();
        qApp->removeEventFilter(&filter);
    } else {
        loop.exec(QEventLoop::ExcludeUserInputEvents);   // repaints and progress lines, no input
    }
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
    } catch (const EAnalysisCancelled& e) {
        memo->appendPlainText(QString::fromUtf8(e.what()));
        memo->moveCursor(QTextCursor::End);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace kavrel
