// Undo and redo items and buttons; see UndoActions.h.
#include "app/UndoActions.h"

#include <QAction>
#include <QToolButton>

#include "app/MainWindow.h"

namespace kavrel {

namespace {

void show(TForm1& main, const char* item, const char* button, const QString& verb, bool can,
          const std::string& name) {
    const QString label = can ? verb + " " + QString::fromStdString(name) : verb;
    if (auto* a = main.findChild<QAction*>(item)) {
        a->setEnabled(can);
        a->setText("&" + label);
    }
    if (auto* b = main.findChild<QToolButton*>(button)) {
        b->setEnabled(can);
        b->setToolTip(label);
    }
}

}  // namespace

void installUndoActions(TForm1& main) {
    if (auto* redo = main.findChild<QAction*>("Redo1"))
        redo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    History& h = main.workspace().history;
    auto update = [&main, &h] {
        show(main, "Undo1", "ToolButtonUndo", "Undo", h.canUndo(), h.undoName());
        show(main, "Redo1", "ToolButtonRedo", "Redo", h.canRedo(), h.redoName());
    };
    h.onChange = update;
    update();
}

}  // namespace kavrel
