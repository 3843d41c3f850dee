// Runs every test class of the forms layer; the status is non-zero when any failed.
#include <QApplication>

int runNumberTextTests(int argc, char** argv);
int runFileChannelTests(int argc, char** argv);
int runServicesTests(int argc, char** argv);
int runEngineReaderTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    status |= runNumberTextTests(argc, argv);
    status |= runFileChannelTests(argc, argv);
    status |= runServicesTests(argc, argv);
    status |= runEngineReaderTests(argc, argv);
    return status;
}
