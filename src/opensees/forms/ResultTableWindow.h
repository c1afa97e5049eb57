// Show Table window (TForm10): reads the result files of a load case back into the model and
// shows node displacements, member end forces or support reactions as fixed-width tables, and
// the modes of the last modal analysis (periods, frequencies, effective mass ratios). The
// table shown is always of the case chosen in the list, and its title line names that case:
// every button reads the chosen case's file, and choosing another case shows the same table of
// that case.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "workspace/Workspace.h"

class QComboBox;
class QSpinBox;
class QPlainTextEdit;

namespace kavrel {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(Workspace& ws, QWidget* parent = nullptr);

    // The buttons' actions. They raise when the chosen case's result file cannot be read or
    // its results are not of this model (ResultStamp.h), and then change neither the model nor
    // the memo; the window's buttons show the error. "Show" reads the file as "Load" does: the
    // values in memory may be of another case.
    void Button1Click();   // Load Node Disp Data
    void Button4Click();   // Show Node Disp
    void Button5Click();   // Load Frame Force Data
    void Button6Click();   // Show Frame Force
    void Button7Click();   // Reactions
    void Button8Click();   // Modes
    void StationsClick();  // Frame Stations (at the number of stations chosen)
    void Button2Click();   // Close

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class Table { None, Nodes, Frames, Reactions, Stations };
    // Reads and shows `table` of the chosen case.
    void showTable(Table table);
    // After another case is chosen: the table shown, of that case; a failure goes into the memo.
    void caseChosen();
    // The lines with the locale's decimal separator, but the title line (line 2) as it is.
    void showLines(const std::vector<std::string>& lines);

    Workspace& ws_;
    Table shown_ = Table::None;
    bool filling_ = false;
    QComboBox* combo_;
    QSpinBox* stations_;
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
