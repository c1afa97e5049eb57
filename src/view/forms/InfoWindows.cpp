// Information windows; see InfoWindows.h.
#include "view/forms/InfoWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "kit/LocaleText.h"
#include "view/DeformedShape.h"
#include "view/InfoText.h"
#include "view/Projection.h"

namespace kavrel {

namespace {

int firstSelected(const std::array<int, MAX_SELECTION + 1>& list, int count) {
    return count > 0 ? list[1] : 0;
}

void fillGrid(QTableWidget* grid, const std::string* cells, int rows) {
    for (int r = 0; r < rows; ++r) {
        auto* item = new QTableWidgetItem(localised(cells[r]));
        grid->setItem(r, 1, item);
    }
}

QFont arial(bool bold = false) {
    QFont f("Arial");
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

QFont tahoma() {
    QFont f("Tahoma");
    f.setPointSize(8);
    return f;
}

// Label, edit box, Refresh (no action), grid and Close of the frame and node windows.
QTableWidget* layoutInfoWindow(QWidget* w, const char* label, QLineEdit*& edit,
                               const QStringList& captions, QPushButton*& close) {
    auto* l = new QLabel(label, w);
    l->setFont(arial());
    l->setGeometry(12, 12, 80, 22);
    edit = new QLineEdit(w);
    edit->setObjectName("Edit1");
    edit->setFont(arial());
    edit->setGeometry(96, 12, 100, 22);
    auto* refresh = new QPushButton("Refresh", w);
    refresh->setObjectName("Button1");
    refresh->setFont(arial());
    refresh->setGeometry(210, 10, 80, 26);
    QTableWidget* grid = makeInfoGrid(w, captions);
    grid->setGeometry(12, 44, 320, 300);
    close = new QPushButton("Close", w);
    close->setObjectName("Button2");
    close->setFont(arial());
    close->setGeometry(252, 356, 80, 28);
    return grid;
}

}  // namespace

QTableWidget* makeInfoGrid(QWidget* parent, const QStringList& captions) {
    auto* grid = new QTableWidget(static_cast<int>(captions.size()), 2, parent);
    grid->setObjectName("StringGrid1");
    grid->setFont(arial());
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 150);
    grid->setColumnWidth(1, 150);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int r = 0; r < captions.size(); ++r) {
        auto* item = new QTableWidgetItem(captions[r]);
        item->setFlags(Qt::ItemIsEnabled);   // the fixed column
        item->setBackground(parent->palette().button());
        grid->setItem(r, 0, item);
    }
    return grid;
}

// ---- Frame Properties ----------------------------------------------------------------------

TForm9::TForm9(Workspace& ws, QWidget* parent) : InfoGridWindow(ws, parent) {
    setObjectName("Form9");
    setWindowTitle("Frame Properties");
    setFixedSize(375, 500);
    setFont(arial(true));
    QPushButton* close = nullptr;
    grid_ = layoutInfoWindow(this, "Frame Label", edit1_,
                             {"Member", "Node i", "Node j", "Node i, X", "Node i, Y", "Node i, Z",
                              "Node j, X", "Node j, Y", "Node j, Z", "Section", "Angle",
                              "Section Type", "Material", "Length"},
                             close);
    // The frame's loads of every case under the grid; Close moves below them.
    loads_ = new QPlainTextEdit(this);
    loads_->setObjectName("LoadMemo");
    loads_->setReadOnly(true);
    loads_->setLineWrapMode(QPlainTextEdit::NoWrap);
    const int memoTop = close->y();
    loads_->setGeometry(12, memoTop, 320, 90);
    close->move(close->x(), memoTop + 100);
    connect(close, &QPushButton::clicked, this, [this] {
        ws_.model.NUM_SEL_FRAME = 0;
        requestFullRedraw(ws_);
        this->close();
    });
}

void TForm9::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const Model& m = ws_.model;
    const int f = firstSelected(m.SEL_FRAME, m.NUM_SEL_FRAME);
    edit1_->setText(QString::number(f));
    const auto cells = frameInfoCells(m, f);
    fillGrid(grid_, cells.data(), 14);
    QStringList lines;
    lines << QString::fromStdString(frameReleaseLine(m, f));
    for (const std::string& l : frameLoadLines(m, f)) lines << QString::fromStdString(l);
    loads_->setPlainText(m.validFrame(f) ? lines.join('\n') : QString());
}

void TForm9::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    requestFullRedraw(ws_);
}

// ---- Show Node Information ---------------------------------------------------------------

TForm34::TForm34(Workspace& ws, QWidget* parent) : InfoGridWindow(ws, parent) {
    setObjectName("Form34");
    setWindowTitle("Show Node Information");
    setFixedSize(389, 520);
    setFont(tahoma());
    QPushButton* close = nullptr;
    grid_ = layoutInfoWindow(this, "Node Label", edit1_,
                             {"Node", "Label", "X", "Y", "Z", "Support", "Masses"}, close);
    // Joint loads of every case and the masses, under the grid; Close moves below them.
    loads_ = new QPlainTextEdit(this);
    loads_->setObjectName("LoadMemo");
    loads_->setReadOnly(true);
    loads_->setLineWrapMode(QPlainTextEdit::NoWrap);
    loads_->setGeometry(12, 350, 365, 120);
    close->move(close->x(), 480);
    connect(close, &QPushButton::clicked, this, [this] {
        ws_.model.NUM_SEL_NODE = 0;
        requestFullRedraw(ws_);
        this->close();
    });
}

void TForm34::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const Model& m = ws_.model;
    const int n = firstSelected(m.SEL_NODE, m.NUM_SEL_NODE);
    edit1_->setText(QString::number(n));
    const auto cells = nodeInfoCells(m, n);
    fillGrid(grid_, cells.data(), 7);
    QStringList lines;
    for (const std::string& l : nodeLoadLines(m, n)) lines << QString::fromStdString(l);
    if (const std::string springs = nodeSpringLine(m, n); !springs.empty()) lines << QString::fromStdString(springs);
    if (const std::string floor = nodeDiaphragmLine(m, n); !floor.empty()) lines << QString::fromStdString(floor);
    for (const std::string& l : nodeSettlementLines(m, n)) lines << QString::fromStdString(l);
    loads_->setPlainText(m.validNode(n) ? lines.join('\n') : QString());
}

void TForm34::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    ws_.model.NUM_SEL_NODE = 0;
    requestFullRedraw(ws_);
}

// ---- Point Displacements -------------------------------------------------------------------

TForm22::TForm22(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form22");
    setWindowTitle("Point Displacements");
    setFixedSize(415, 256);
    setFont(tahoma());
    auto* group = new QGroupBox(this);
    group->setGeometry(12, 8, 391, 190);
    label1_ = new QLabel("Point Object  ", group);
    label1_->setObjectName("Label1");
    label1_->setGeometry(12, 14, 200, 20);
    const char* cols[] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c) {
        auto* h = new QLabel(cols[c], group);
        h->setAlignment(Qt::AlignCenter);
        h->setGeometry(70 + 105 * c, 48, 100, 20);
    }
    const char* rows[] = {"Trans", "Rotn"};
    for (int r = 0; r < 2; ++r) {
        auto* h = new QLabel(rows[r], group);
        h->setGeometry(12, 76 + 40 * r, 50, 24);
        for (int c = 0; c < 3; ++c) {
            auto* e = new QLineEdit(group);
            e->setObjectName(QString("Edit%1").arg(1 + 3 * r + c));
            e->setGeometry(70 + 105 * c, 76 + 40 * r, 100, 24);
            edit_[3 * r + c] = e;
        }
    }
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button1");
    close->setGeometry(318, 214, 85, 28);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void TForm22::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const Model& m = ws_.model;
    const int n = firstSelected(m.SEL_NODE, m.NUM_SEL_NODE);
    label1_->setText(QString("Point Object  %1").arg(n));
    const auto t = pointDisplacementTexts(m, n);
    for (int i = 0; i < 6; ++i) edit_[i]->setText(localised(t[static_cast<size_t>(i)]));
}

void TForm22::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    ws_.model.NUM_SEL_NODE = 0;
    requestFullRedraw(ws_);
}

// ---- Show Loads: the joint and frame loads of one case -----------------------------------

TForm5::TForm5(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form5");
    setWindowTitle("Show Loads");
    setFixedSize(315, 177);
    setFont(arial());
    auto* group = new QGroupBox(this);
    group->setGeometry(12, 8, 291, 100);
    auto* l = new QLabel("Load Case", group);
    l->setGeometry(16, 36, 80, 22);
    combo_ = new QComboBox(group);
    combo_->setObjectName("ComboBox3");
    combo_->setGeometry(104, 36, 170, 24);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button2");
    ok->setGeometry(122, 130, 85, 28);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Button3");
    cancel->setGeometry(218, 130, 85, 28);
    connect(ok, &QPushButton::clicked, this, [this] {
        close();
        STOP_ANIMATION(ws_);   // the loads stand on the model as it is drawn now
        if (combo_->currentIndex() >= 0) ws_.CHOSEN_CASE = combo_->currentText().toStdString();
        ws_.display.SHOW_LOAD_CASE = combo_->currentIndex() + 1;
        ws_.display.SHOW_LOAD_KIND = 1;
        requestFullRedraw(ws_);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {   // Button1Click
        close();
        ws_.display.SHOW_LOAD_CASE = 0;
        ws_.display.SHOW_LOAD_KIND = 0;
        requestFullRedraw(ws_);
    });
}

void TForm5::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    combo_->clear();
    const Model& m = ws_.model;
    for (int k = 0; k < m.NUM_CASE && k < MAX_LOAD_CASE; ++k)
        combo_->addItem(QString::fromStdString(m.LOAD_CASE[static_cast<size_t>(k)]));
    // The load case chosen last in this session, while there is one of that name.
    const int chosen = combo_->findText(QString::fromStdString(ws_.CHOSEN_CASE), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo_->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

}  // namespace kavrel
