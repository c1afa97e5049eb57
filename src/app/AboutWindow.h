// The About window (TForm33) and the start-up splash (TForm36).
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kavrel {

class TForm33 : public QWidget {
    Q_OBJECT
public:
    explicit TForm33(QWidget* parent = nullptr);
};

class TForm36 : public QWidget {
    Q_OBJECT
public:
    explicit TForm36(QWidget* parent = nullptr);
    // Shows and paints the splash, waits two seconds without processing events, hides it.
    void showForTwoSeconds();
};

}  // namespace kavrel
