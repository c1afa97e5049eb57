// Display Color Setting window (TForm35): shows the view's sizes and colour scheme. Its
// buttons do nothing and nothing reads its controls.
#pragma once

#include <QWidget>

namespace kavrel {

class TForm35 : public QWidget {
    Q_OBJECT
public:
    explicit TForm35(QWidget* parent = nullptr);
};

}  // namespace kavrel
