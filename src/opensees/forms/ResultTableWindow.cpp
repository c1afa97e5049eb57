// Show Table window; see ResultTableWindow.h.
#include "opensees/forms/ResultTableWindow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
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
#include "opensees/ResultTables.h"
#include "opensees/StationTable.h"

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

    auto* stationsLabel = new QLabel("Stations", group);
    stationsLabel->setObjectName("LabelStations");
    stationsLabel->setGeometry(320, 24, 60, 20);
    stations_ = new QSpinBox(group);
    stations_->setObjectName("SpinStations");
    stations_->setRange(MIN_STATIONS, MAX_STATIONS);
    stations_->setValue(DEFAULT_STATIONS);
    stations_->setGeometry(384, 22, 80, 24);
    auto* stationsButton = new QPushButton("Frame Stations", group);
    stationsButton->setObjectName("ButtonStations");
    stationsButton->setGeometry(476, 20, 130, 28);
    connect(stationsButton, &QPushButton::clicked, this, [this] {
        try {
            StationsClick();
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    });
    connect(stations_, &QSpinBox::valueChanged, this, [this] {
        if (shown_ == Table::Stations) caseChosen();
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
    for (int k = 0; k < ws_.model.NUM_CASE && k < MAX_LOAD_CASE; ++k)
        combo_->addItem(QString::fromStdString(ws_.model.LOAD_CASE[static_cast<std::size_t>(k)]));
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
    if (KJ < 1 || KJ > ws_.model.NUM_CASE) return;   // no load case
    const std::string name = ws_.model.LOAD_CASE[static_cast<std::size_t>(KJ - 1)];
    const std::string folder = resultFolder();
    const std::string file = table == Table::Nodes                                   ? nodeResultFileName(KJ)
                             : table == Table::Frames || table == Table::Stations ? frameResultFileName(KJ)
                                                                                   : reactionResultFileName(KJ);
    const bool stale = checkResultsOfModel(ws_.model, ws_.MODEL_CLOCK, folder, KJ, {file});
    if (table == Table::Nodes) {
        LOAD_DEFORMATION_DATA(ws_.model, folder, KJ);
        showLines(nodeTableLines(ws_.model, name));
    } else if (table == Table::Frames) {
        LOAD_FRAME_FORCE_DATA(ws_.model, folder, KJ);
        showLines(frameTableLines(ws_.model, name));
    } else if (table == Table::Stations) {
        LOAD_FRAME_FORCE_DATA(ws_.model, folder, KJ);
        showLines(frameStationTableLines(ws_.model, memberDiagrams(ws_.model, {{name, 1}}), stations_->value(), name));
    } else {
        showLines(reactionTableLines(ws_.model, KJ, LOAD_REACTION_DATA(ws_.model, folder, KJ), name));
    }
    shown_ = table;
    if (stale) ws_.ui->message(staleResultsWarning(ws_.model, KJ));
}

void TForm10::Button1Click() { showTable(Table::Nodes); }

void TForm10::Button4Click() { showTable(Table::Nodes); }

void TForm10::Button5Click() { showTable(Table::Frames); }

void TForm10::Button6Click() { showTable(Table::Frames); }

void TForm10::Button7Click() { showTable(Table::Reactions); }

void TForm10::StationsClick() { showTable(Table::Stations); }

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
