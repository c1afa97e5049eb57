// The information windows: Frame Properties (TForm9), Show Node Information (TForm34), Point
// Displacements (TForm22) and Show Loads (TForm5: the joint and frame loads of a case). Their
// content is filled each time they become visible.
#pragma once

#include <QWidget>

class QPlainTextEdit;

#include "workspace/Workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kavrel {

// A two-column string grid with a fixed first column of captions.
QTableWidget* makeInfoGrid(QWidget* parent, const QStringList& captions);

// The frame and node windows: a label with an edit box, Refresh (no action), a grid and Close.
class InfoGridWindow : public QWidget {
    Q_OBJECT
protected:
    InfoGridWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {}
    Workspace& ws_;
    QLineEdit* edit1_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

class TForm9 : public InfoGridWindow {
    Q_OBJECT
public:
    explicit TForm9(Workspace& ws, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPlainTextEdit* loads_ = nullptr;
};

class TForm34 : public InfoGridWindow {
    Q_OBJECT
public:
    explicit TForm34(Workspace& ws, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPlainTextEdit* loads_ = nullptr;   // joint loads per case and masses
};

class TForm22 : public QWidget {
    Q_OBJECT
public:
    explicit TForm22(Workspace& ws, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Workspace& ws_;
    QLabel* label1_;
    QLineEdit* edit_[6];
};

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(Workspace& ws, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QComboBox* combo_;
};

}  // namespace kavrel
