// Small helpers shared by the modelling windows: labelled edit boxes, buttons, and the strict
// conversion of edit box text with the user's decimal separator.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QString>
#include <string>

#include "base/NumberFormat.h"
#include "base/Errors.h"

namespace kavrel::formkit {

// A label at (x, y) and an edit box named "EditN" to its right.
inline QLineEdit* labelledEdit(QWidget* parent, const QString& label, int n, const QString& text,
                               int x, int y, int labelWidth = 90, int editWidth = 110) {
    auto* l = new QLabel(label, parent);
    l->setGeometry(x, y + 3, labelWidth, 20);
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString("Edit%1").arg(n));
    l->setBuddy(e);   // names the box in messages (boxName)
    e->setGeometry(x + labelWidth, y, editWidth, 24);
    return e;
}

inline QPushButton* button(QWidget* parent, int n, const QString& caption, int x, int y,
                           int w = 85, int h = 28) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString("Button%1").arg(n));
    b->setGeometry(x, y, w, h);
    return b;
}

inline QGroupBox* group(QWidget* parent, const QString& title, int x, int y, int w, int h) {
    auto* g = new QGroupBox(title, parent);
    g->setGeometry(x, y, w, h);
    return g;
}

// A radio group: a group box named by the caller ("RadioGroup1") with one radio button per
// item, named "<group>Item<k>" (k from 0), items stacked from the top.
inline QButtonGroup* radioGroup(QWidget* parent, const char* name, const QString& title,
                                const QStringList& items, int x, int y, int w, int h) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, h);
    auto* buttons = new QButtonGroup(box);
    for (int k = 0; k < items.size(); ++k) {
        auto* r = new QRadioButton(items[k], box);
        r->setObjectName(QString("%1Item%2").arg(name).arg(k));
        r->setGeometry(12, 22 + 26 * k, w - 24, 22);
        buttons->addButton(r, k);
    }
    buttons->button(0)->setChecked(true);
    return buttons;
}

// The name of an edit box in messages: its accessible name, or else the text of the label whose
// buddy it is ("Direction X (t)"), without a mnemonic "&" or a closing colon; empty when it has
// neither.
inline QString boxName(const QWidget* e) {
    QString name = e->accessibleName();
    if (name.isEmpty() && e->parentWidget())
        for (const QLabel* l : e->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == e) name = l->text();
    name.remove('&');
    name = name.trimmed();
    if (name.endsWith(':')) name.chop(1);
    return name;
}

// "NAME: " for the box, or nothing when it has no name: what a message about it starts with.
inline std::string boxPrefix(const QWidget* e) {
    const QString name = boxName(e);
    return name.isEmpty() ? std::string() : name.toStdString() + ": ";
}

// The conversion error of a box: "Direction X (t): 'abc' is not a valid floating point value".
inline EConvertError notANumber(const QLineEdit* e, const char* kind = "floating point") {
    return EConvertError(boxPrefix(e) + "'" + e->text().toStdString() + "' is not a valid " + kind + " value");
}

// The edit text in the program's number form: the locale's decimal separator becomes a point.
// Under a locale whose separator is not the point, a point is not accepted.
inline std::string numberText(const QLineEdit* e) {
    const QString text = e->text();
    const QString point = QLocale().decimalPoint();
    if (point == ".") return text.toStdString();
    if (text.contains('.')) throw notANumber(e);
    QString t = text;
    t.replace(point, ".");
    return t.toStdString();
}

// Strict conversions of an edit box (EConvertError naming the box and quoting the text).
inline double real(const QLineEdit* e) {
    const std::string t = numberText(e);
    double v = 0;
    if (!tryParseDouble(t, v)) throw notANumber(e);
    return v;
}
inline int integer(const QLineEdit* e) {
    int v = 0;
    if (!tryParseInt(e->text().toStdString(), v)) throw notANumber(e, "integer");
    return v;
}

}  // namespace kavrel::formkit
