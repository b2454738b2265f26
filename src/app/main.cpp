#include "app/qt_toolkit.h"
#include "program/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    brisma::app::QtToolkit toolkit;
    const int code = brisma::program::runProgram(toolkit);
    if (toolkit.runningThreads() > 0) {
        // A load still waiting for the network must not meet the program's
        // static data being torn down.
        brisma::app::endProcess(code);
    }
    return code;
}
