// Start-up of the desktop program: splash for two seconds, then the main window.
#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/MainWindow.h"

int main(int argc, char** argv) {
    kavrel::Application app(argc, argv);
    {
        kavrel::TForm36 splash;
        splash.showForTwoSeconds();
    }
    kavrel::TForm1 form;
    form.show();
    return app.exec();
}
