// Tool windows of the main window; see ToolWindows.h.
#include "kit/ToolWindows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace kavrel {

namespace {

QString captionOf(const QPushButton* b) { return b->text().remove('&').trimmed(); }

QPushButton* visibleButton(QWidget* window, const QStringList& captions) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && b->isEnabled() && captions.contains(captionOf(b))) return b;
    return nullptr;
}

QString settingsKey(const QWidget* window) { return "windows/" + window->objectName(); }

// Keeps the window's place in the settings whenever it is hidden or closed, and answers
// Escape and Return that no control of the window took (as a dialog does: a multi-line text
// keeps its Return).
class ToolWindowKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide) {
            if (w->property("kavrelShown").toBool())
                QSettings().setValue(settingsKey(w), w->pos());
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & ~Qt::KeypadModifier) return false;
            if (key->key() == Qt::Key_Escape) {
                if (QPushButton* b = cancelButtonOf(w))
                    b->click();
                else
                    w->close();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (QPushButton* b = defaultButtonOf(w)) {
                    b->click();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QPushButton* defaultButtonOf(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisibleTo(window) && b->isEnabled()) return b;
    return visibleButton(window, {"OK", "Okay"});
}

QPushButton* cancelButtonOf(QWidget* window) {
    if (QPushButton* b = visibleButton(window, {"Cancel"})) return b;
    return visibleButton(window, {"Close"});
}

QRect keptInside(const QRect& wanted, const QRect& area) {
    QRect r = wanted;
    if (r.width() > area.width()) r.setWidth(area.width());
    if (r.height() > area.height()) r.setHeight(area.height());
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void makeToolWindow(QWidget* window, QWidget* owner) {
    window->setParent(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint);
    window->installEventFilter(new ToolWindowKeeper(window));
}

void showToolWindow(QWidget* window) {
    if (!window->isVisible()) {
        window->ensurePolished();
        if (window->layout()) window->adjustSize();   // fixed-geometry windows keep their size
        const QSize size = window->size();
        const QVariant kept = QSettings().value(settingsKey(window));
        QPoint place;
        QWidget* owner = window->parentWidget();
        if (kept.isValid()) {
            place = kept.toPoint();
        } else if (owner) {
            const QRect o = owner->frameGeometry();
            place = o.center() - QPoint(size.width() / 2, size.height() / 2);
        }
        QScreen* screen = QGuiApplication::screenAt(place + QPoint(size.width() / 2, 20));
        if (!screen && owner) screen = owner->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            // The frame the window manager adds is not known before the first show: allow
            // for a title bar and borders.
            const QRect area = screen->availableGeometry().adjusted(4, 30, -4, -4);
            place = keptInside(QRect(place, size), area).topLeft();
        }
        window->move(place);
        window->setProperty("kavrelShown", true);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace kavrel
