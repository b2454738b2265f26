// The start-up bench's reference: the least a Qt Widgets program does to
// show one window, an empty one of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(781, 625);
    window.show();
    return QApplication::exec();
}
