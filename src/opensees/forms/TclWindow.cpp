// OpenSees Tcl window; see TclWindow.h.
#include "opensees/forms/TclWindow.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "opensees/TclWriter.h"

namespace kavrel {

TForm6::TForm6(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form6");
    setWindowTitle("OpenSEES Tcl File");
    resize(669, 495);
    askSaveFileName = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), "OpenSEES tcl(*.tcl)", nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };

    auto* label = new QLabel("OpenSEES tcl File", this);
    label->setObjectName("Label1");
    label->setGeometry(12, 8, 300, 20);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = memo_->palette();
    pal.setColor(QPalette::Text, QColor(0, 128, 0));
    memo_->setPalette(pal);
    memo_->setPlainText("OpenSEES Tcl File");
    memo_->setGeometry(12, 32, 645, 410);

    const struct {
        const char* name;
        const char* text;
        int x;
    } buttons[] = {{"Button3", "Generate", 380}, {"Button2", "Save", 472}, {"Button1", "Close", 564}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 454, 85, 28);
    }
    connect(findChild<QPushButton*>("Button3"), &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, &QWidget::close);
}

void TForm6::Button3Click() {
    TCL_TEXT = GENOPENSEES(ws_);
    QStringList lines;
    lines.reserve(static_cast<int>(TCL_TEXT.size()));
    for (const std::string& l : TCL_TEXT) lines << QString::fromStdString(l);
    memo_->setPlainText(lines.join('\n'));
}

void TForm6::Button2Click() {
    const QString name = askSaveFileName();
    if (name.isEmpty()) return;
    std::vector<std::string> lines;
    for (const QString& l : memo_->toPlainText().split('\n')) lines.push_back(l.toStdString());
    writeTclFile(name.toStdString(), lines);
}

}  // namespace kavrel
