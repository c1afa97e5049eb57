// The user guide in a window of the program, for when no web browser can be started.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace kavrel {

// True when the desktop has a program for web pages: xdg-open is there and either BROWSER is
// set or an application is registered for HTML. (xdg-open itself starts, and so reports
// success, even where it then finds no browser.)
bool browserAvailable();

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page (a local HTML file); a missing file is said in the window.
    void showPage(const QUrl& page);

private:
    QTextBrowser* browser_;
};

}  // namespace kavrel
