// Undo and redo items and buttons; see UndoActions.h.
#include "app/UndoActions.h"

#include <QAction>
#include <QToolButton>

#include "app/MainWindow.h"
#include "commands/forms/CombinationWindow.h"
#include "commands/forms/MassSourceWindow.h"
#include "commands/forms/DiaphragmWindow.h"
#include "commands/forms/LoadCaseWindow.h"
#include "section/forms/MaterialListWindow.h"
#include "section/forms/MaterialPropertyWindow.h"
#include "section/forms/SectionListWindow.h"
#include "section/forms/SectionPropertyWindow.h"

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
        main.refreshModelState();
    };
    h.onChange = update;
    update();
}

void refreshAfterUndo(TForm1& main) {
    auto open = [&main](const char* name) {
        QWidget* w = main.form(name);
        return w && w->isVisible() ? w : nullptr;
    };
    if (auto* w = qobject_cast<TForm15*>(open("Form15")); w && w->SEC_EDIT_MODE == EDIT_EXISTING)
        w->close();
    if (auto* w = qobject_cast<TForm19*>(open("Form19")); w && w->MAT_EDIT_MODE == EDIT_EXISTING)
        w->close();
    if (auto* w = qobject_cast<TForm13*>(open("Form13"))) w->fillList();
    if (auto* w = qobject_cast<TForm18*>(open("Form18"))) w->fillList();
    if (auto* w = qobject_cast<TForm16*>(open("Form16"))) w->REFRESH_LISTBOX();
    if (auto* w = qobject_cast<TFormCombos*>(open("FormCombos"))) w->reload();
    if (auto* w = qobject_cast<TMassSourceWindow*>(open("MassSource"))) w->reload();
    if (auto* w = qobject_cast<TDiaphragmWindow*>(open("Diaphragms"))) w->refresh();
}

}  // namespace kavrel
