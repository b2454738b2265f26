/*
 * Implements the platform toolkit on Qt. Forms become FormWindows tracked by QPointer. Message
 * boxes run modally on the user-interface thread; a worker's box opens there through UiDispatcher
 * while the worker waits. Worker threads are counted in a shared atomic that main checks before
 * returning. Both runMessageLoop and the destructor close the dispatcher, delete any worker
 * message boxes without answering them, and destroy the remaining forms.
 */
#include "app/qt_toolkit.h"

#include "app/message_box.h"
#include "app/qt_conversions.h"
#include "app/qt_form.h"
#include "app/ui_dispatcher.h"
#include "platform/browser.h"
#include "platform/file_writer.h"
#include "platform/url_reader.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace brisma::app {
namespace {

// The forms ask for "微软雅黑", which Linux machines rarely have; these
// take its place, the first installed one winning.
void installFontFallbacks()
{
    QFont::insertSubstitutions(
        QStringLiteral(u"微软雅黑"),
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
         QStringLiteral("Droid Sans Fallback")});
}

} // namespace

void endProcess(int code)
{
    // std::_Exit runs no atexit handlers or static destructors, so stdio buffers are flushed here
    // first.
    std::fflush(nullptr);
    std::_Exit(code);
}

QtToolkit::QtToolkit()
    : m_runningThreads(std::make_shared<std::atomic<int>>(0)), m_exitHandler(endProcess)
{
    installFontFallbacks();
    UiDispatcher::instance().open();
}

QtToolkit::~QtToolkit()
{
    destroyForms();
    closeWorkerMessageBoxes();
    UiDispatcher::instance().close();
}

int QtToolkit::messageBox(const Text& text, int flags)
{
    UiDispatcher& dispatcher = UiDispatcher::instance();
    if (dispatcher.onUiThread()) {
        return showMessageBoxHere(text, flags);
    }
    // A worker waits for the answer; the user-interface thread goes on.
    const std::optional<int> answer = dispatcher.await(
        [&](std::function<void(int)> deliver) { openMessageBoxFor(text, flags, deliver); });
    // When await yields no answer, the worker is told Cancel.
    return answer.value_or(platform::AnswerCancel);
}

int QtToolkit::showMessageBoxHere(const Text& text, int flags)
{
    std::unique_ptr<QMessageBox> box(createMessageBox(text, flags));
    box->exec();
    return answerOfClosedBox(*box);
}

void QtToolkit::openMessageBoxFor(const Text& text, int flags, std::function<void(int)> answer)
{
    QMessageBox* box = createMessageBox(text, flags);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is read on finished, before the WA_DeleteOnClose deletion, and the box is the
    // connection's context, so the lambda goes away with it.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, answer] { answer(answerOfClosedBox(*box)); });
    // Boxes that were already closed and deleted leave null pointers, which are pruned here so the
    // list does not keep growing.
    std::erase_if(m_workerBoxes, [](const QPointer<QMessageBox>& open) { return open.isNull(); });
    m_workerBoxes.emplace_back(box);
    box->open();
}

void QtToolkit::closeWorkerMessageBoxes()
{
    for (const QPointer<QMessageBox>& box : m_workerBoxes) {
        if (box) {
            // Going away is no answer: nobody is told of one.
            QObject::disconnect(box.data(), nullptr, nullptr, nullptr);
            delete box.data();
        }
    }
    m_workerBoxes.clear();
}

void QtToolkit::startThread(std::function<void()> routine)
{
    // Counted before the thread exists, so main never sees zero while a thread is still being
    // started.
    m_runningThreads->fetch_add(1);
    try {
        std::thread([routine = std::move(routine), running = m_runningThreads]() mutable {
            routine();
            routine = nullptr; // whatever it holds goes before the thread counts as done
            running->fetch_sub(1);
        }).detach();
    } catch (...) {
        // The program does not look at whether the thread started.
        m_runningThreads->fetch_sub(1);
    }
}

Bytes QtToolkit::readUrl(const Text& address)
{
    return platform::readUrlIntoBytes(address);
}

void QtToolkit::openInBrowser(const Text& address)
{
    platform::openInBrowser(address);
}

bool QtToolkit::writeFile(const std::string& path, const Bytes& contents)
{
    return platform::replaceFile(path, contents);
}

void QtToolkit::exitProgram(int code)
{
    m_exitCode = code;
    // The code is recorded before the handler runs, because the default handler, endProcess, never
    // returns.
    m_exitHandler(code);
}

void QtToolkit::setExitHandler(std::function<void(int)> handler)
{
    m_exitHandler = std::move(handler);
}

void QtToolkit::runtimeErrorBox(const Text& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral(u"运行时错误"), toQString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtToolkit::loadForm(const platform::Form& form,
                         std::shared_ptr<platform::FormHandlers> handlers)
{
    auto* window = new FormWindow(form, std::move(handlers));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // If the Created handler returns false, the window is deleted before it is shown or tracked,
    // and its destructor still runs a bound will-be-destroyed handler.
    if (!window->runCreated()) {
        delete window;
        return false;
    }
    std::erase_if(m_forms, [](const QPointer<FormWindow>& open) { return open.isNull(); });
    m_forms.emplace_back(window);
    window->show();
    return true;
}

void QtToolkit::destroyForms()
{
    for (const QPointer<FormWindow>& window : m_forms) {
        // Deleting the null target of a closed window's QPointer does nothing, so those entries
        // are skipped.
        delete window.data();
    }
    m_forms.clear();
}

int QtToolkit::addMemoryFont(const Bytes& font)
{
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray(
        reinterpret_cast<const char*>(font.data()), static_cast<qsizetype>(font.size())));
    // Qt ids start at 0 and fail as -1, so shifting by one keeps 0 free to mean nothing installed:
    // id 0 becomes handle 1 and -1 becomes 0.
    return id < 0 ? 0 : id + 1;
}

void QtToolkit::removeMemoryFont(int handle)
{
    if (handle > 0) {
        QFontDatabase::removeApplicationFont(handle - 1);
    }
}

int QtToolkit::runMessageLoop()
{
    const int code = QApplication::exec();
    UiDispatcher::instance().close();
    closeWorkerMessageBoxes();
    destroyForms();
    return code;
}

} // namespace brisma::app
