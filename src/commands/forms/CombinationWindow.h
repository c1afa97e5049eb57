// Define Load Combinations window (FormCombos): the list of load combinations, and for the one
// being edited its name, its type ("Linear add" or "Envelope") and its terms, each a load case
// or another combination with a factor. The buttons edit a working copy of the list; every box
// is converted and the whole list checked (Combinations.h) before the copy changes, and an
// error names the combination and the reason. OK puts the list into the model as one undo
// step; Cancel leaves the model as it was.
#pragma once

#include <QWidget>
#include <vector>

#include "model/Records.h"
#include "workspace/Workspace.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace kavrel {

class TFormCombos : public QWidget {
    Q_OBJECT
public:
    explicit TFormCombos(Workspace& ws, QWidget* parent = nullptr);

    // Takes the model's combinations as the working copy and shows the first.
    void reload();

    void addCombination();      // ButtonAdd: the boxes as a new combination at the end
    void modifyCombination();   // ButtonModify: the boxes replace the selected combination
    void deleteCombination();   // ButtonDelete
    void addTerm();             // ButtonAddTerm: ComboTerm and EditFactor as a new row
    void modifyTerm();          // ButtonModifyTerm: they replace the selected row
    void deleteTerm();          // ButtonDeleteTerm
    void accept();              // ButtonOK

    // The working copy (for tests).
    const std::vector<TCOMBO>& combinations() const { return combos_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Runs an edit; a refusal is shown in the error box and changes nothing.
    template <class F>
    void guarded(F&& f);
    void fillList(int select);
    void showCombination(int index);
    void fillTermChoices();
    void fillGrid(int select);
    TCOMBO_TERM termFromBoxes() const;
    TCOMBO combinationFromBoxes() const;
    int selectedCombination() const;
    int selectedTerm() const;

    Workspace& ws_;
    std::vector<TCOMBO> combos_;
    std::vector<TCOMBO_TERM> terms_;   // the rows of the grid
    QListWidget* list_;
    QLineEdit* name_;
    QComboBox* type_;
    QTableWidget* grid_;
    QComboBox* term_;
    QLineEdit* factor_;
};

}  // namespace kavrel
