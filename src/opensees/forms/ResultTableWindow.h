// Show Table window (TForm10): reads the result files of a load case back into the model and
// shows node displacements, member end forces or support reactions as fixed-width tables; and
// the modes of the last modal analysis (periods, frequencies, effective mass ratios).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "workspace/Workspace.h"

class QComboBox;
class QPlainTextEdit;

namespace kavrel {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(Workspace& ws, QWidget* parent = nullptr);

    // The buttons' actions. The loading ones raise when a result file cannot be read, and then
    // change neither the model nor the memo; the window's buttons show the error.
    void Button1Click();   // Load Node Disp Data
    void Button4Click();   // Show Node Disp
    void Button5Click();   // Load Frame Force Data
    void Button6Click();   // Show Frame Force
    void Button7Click();   // Reactions
    void Button8Click();   // Modes
    void Button2Click();   // Close

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showLines(const std::vector<std::string>& lines);
    // Warns when the file `name` of case KJ was written before the model last changed.
    void warnIfStale(const std::string& folder, const std::string& name, int KJ);

    Workspace& ws_;
    QComboBox* combo_;
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
