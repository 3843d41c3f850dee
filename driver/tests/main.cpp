// Runs every test class of the driver; the status is non-zero when any failed.
#include <QApplication>

int runDriverStateTests(int argc, char** argv);
int runMainmenuTests(int argc, char** argv);
int runDriverProcessTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    status |= runDriverStateTests(argc, argv);
    status |= runMainmenuTests(argc, argv);
    status |= runDriverProcessTests(argc, argv);
    return status;
}
