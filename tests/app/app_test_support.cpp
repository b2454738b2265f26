/*
 * Helpers the widget tests share: a toolkit whose exit handler ignores its code, a loop that
 * serves Qt events until a condition holds or a time limit passes, and lookups of a visible
 * message box, the detail window's poster picture and one drawn pixel of a widget.
 */
#include "app_test_support.h"

#include <QApplication>
#include <QCoreApplication>

#include <thread>

namespace brisma::test {

TestToolkit::TestToolkit()
{
    // The handler takes the exit code and does nothing with it.
    setExitHandler([](int) {});
}

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done() is asked before the deadline, so a condition that already holds returns true even
    // with a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Each round serves events for at most 10 ms, so the deadline is looked at again at least
        // that often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

QMessageBox* visibleMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

app::PictureBoxWidget* posterOf(QWidget& detailWindow)
{
    auto* frame = detailWindow.findChild<QWidget*>(QStringLiteral(u"图片框1"));
    if (frame == nullptr) {
        return nullptr;
    }
    for (QObject* child : frame->children()) {
        if (auto* box = dynamic_cast<app::PictureBoxWidget*>(child)) {
            return box;
        }
    }
    return nullptr;
}

QColor pixelOf(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

} // namespace brisma::test
