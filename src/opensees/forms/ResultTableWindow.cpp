// Show Table window; see ResultTableWindow.h.
#include "opensees/forms/ResultTableWindow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <functional>

#include "analysis/AnalysisRun.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "kit/ErrorBox.h"
#include "kit/LocaleText.h"
#include "kit/ResultFolder.h"
#include "opensees/CombinationTables.h"
#include "opensees/ResultTables.h"

namespace kavrel {

TForm10::TForm10(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form10");
    setWindowTitle("Show Table");
    resize(912, 586);

    auto* group = new QGroupBox("Load Case", this);
    group->setObjectName("GroupBox2");
    group->setGeometry(8, 4, 896, 56);
    auto* label = new QLabel("Load Case", group);
    label->setObjectName("Label2");
    label->setGeometry(12, 24, 70, 20);
    combo_ = new QComboBox(group);
    combo_->setObjectName("ComboBox1");
    combo_->setEditable(false);
    combo_->setGeometry(88, 22, 200, 24);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) caseChosen();
    });

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = memo_->palette();
    pal.setColor(QPalette::Text, QColor(0, 128, 0));
    memo_->setPalette(pal);
    memo_->setPlainText("Displacement");
    memo_->setGeometry(8, 68, 896, 468);

    const struct {
        const char* name;
        const char* text;
        void (TForm10::*action)();
        int x, width;
    } buttons[] = {
        {"Button1", "Load Node Disp Data", &TForm10::Button1Click, 8, 140},
        {"Button4", "Show Node Disp", &TForm10::Button4Click, 154, 120},
        {"Button5", "Load Frame Force Data", &TForm10::Button5Click, 280, 150},
        {"Button6", "Show Frame Force", &TForm10::Button6Click, 436, 130},
        {"Button7", "Reactions", &TForm10::Button7Click, 572, 100},
        {"Button8", "Modes", &TForm10::Button8Click, 678, 100},
        {"Button2", "Close", &TForm10::Button2Click, 816, 88},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 546, b.width, 30);
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                showError(QString::fromUtf8(e.what()));
            }
        });
    }
}

void TForm10::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    filling_ = true;
    combo_->clear();
    // The load cases, then the combinations (AnalysisRun.h numbers them after the cases).
    const int results = std::min(ws_.model.NUM_CASE, MAX_LOAD_CASE) + static_cast<int>(ws_.model.COMBO.size());
    for (int KJ = 1; KJ <= results; ++KJ) combo_->addItem(QString::fromStdString(resultListName(ws_.model, KJ)));
    combo_->setCurrentIndex(combo_->count() > 0 ? 0 : -1);
    filling_ = false;
    caseChosen();
}

void TForm10::caseChosen() {
    if (shown_ == Table::None) return;
    try {
        showTable(shown_);
    } catch (const std::exception& e) {
        memo_->setPlainText(QString::fromUtf8(e.what()));
    }
}

void TForm10::showLines(const std::vector<std::string>& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        text << (i == 1 ? QString::fromStdString(lines[i]) : localised(lines[i]));
    memo_->setPlainText(text.join('\n'));
}

void TForm10::showTable(Table table) {
    const int KJ = combo_->currentIndex() + 1;
    if (KJ < 1 || KJ > ws_.model.NUM_CASE + static_cast<int>(ws_.model.COMBO.size())) return;   // none
    const std::string name = KJ <= ws_.model.NUM_CASE ? ws_.model.LOAD_CASE[static_cast<std::size_t>(KJ - 1)]
                                                      : ws_.model.COMBO[static_cast<std::size_t>(KJ - ws_.model.NUM_CASE - 1)].NAME;
    const std::string folder = resultFolder();
    const ResultTable which = table == Table::Nodes    ? ResultTable::Nodes
                              : table == Table::Frames ? ResultTable::Frames
                                                       : ResultTable::Reactions;
    const bool stale =
        checkResultsOfModel(ws_.model, ws_.MODEL_CLOCK, folder, KJ, resultTableFiles(ws_.model, KJ, which));
    showLines(resultTableLines(ws_.model, folder, KJ, which, name));
    shown_ = table;
    if (stale) ws_.ui->message(staleResultsWarning(ws_.model, KJ));
}

void TForm10::Button1Click() { showTable(Table::Nodes); }

void TForm10::Button4Click() { showTable(Table::Nodes); }

void TForm10::Button5Click() { showTable(Table::Frames); }

void TForm10::Button6Click() { showTable(Table::Frames); }

void TForm10::Button7Click() { showTable(Table::Reactions); }

void TForm10::Button8Click() {
    const std::string folder = resultFolder();
    const bool stale = checkModesOfModel(ws_.model, ws_.MODEL_CLOCK, folder);
    showLines(modeTableLines(readModes(folder)));
    if (stale) ws_.ui->message(staleModesWarning());
}

void TForm10::Button2Click() {
    ws_.ui->redraw(true);
    close();
}

}  // namespace kavrel
