// The log memo of the import and analysis windows: read-only, lime text on black in a
// fixed-pitch font ("Fixedsys" where it exists), both scroll bars, no wrapping.
#pragma once

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>

namespace kavrel {

inline QPlainTextEdit* makeLogMemo(QWidget* parent, const QString& text) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    QFont fixed("Fixedsys");
    fixed.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(fixed).fixedPitch()) fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    memo->setFont(fixed);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0, 255, 0));
    memo->setPalette(pal);
    memo->setPlainText(text);
    return memo;
}

}  // namespace kavrel
