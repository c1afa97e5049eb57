// Start-up of the desktop program.
#include "app/Application.h"
#include "app/MainWindow.h"

int main(int argc, char** argv) {
    kavrel::Application app(argc, argv);
    kavrel::TForm1 form;
    form.show();
    return app.exec();
}
