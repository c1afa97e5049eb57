// Define Static Load Case Names window (TForm16): the sorted list of load case names with add,
// modify and delete, and each case's self-weight multiplier (Add gives the box's value to the new
// case, Modify to the selected one). Every button takes effect at once; OK and Cancel only close.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;
class QListWidget;

namespace kavrel {

class TForm16 : public QWidget {
    Q_OBJECT
public:
    explicit TForm16(Workspace& ws, QWidget* parent = nullptr);

    // Rebuilds the list from the table; the first item is selected and copied into Edit1.
    // With no names the list is simply empty.
    void REFRESH_LISTBOX();

    void Button1Click();   // Add New Load
    void Button2Click();   // Modify Load
    void Button3Click();   // Delete Load

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString selectedName() const;
    Workspace& ws_;
    QLineEdit* edit_;
    QLineEdit* selfWeight_;
    QListWidget* list_;
};

}  // namespace kavrel
