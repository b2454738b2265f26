#pragma once

#include "platform/toolkit.h"

#include <QMessageBox>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brisma::app {

class FormWindow;

// The toolkit's services on Qt. Made on the user-interface thread once the
// QApplication exists; that thread is then the one worker threads' calls
// are carried to.
class QtToolkit : public platform::Toolkit
{
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    int messageBox(const Text& text, int flags) override;
    void startThread(std::function<void()> routine) override;
    Bytes readUrl(const Text& address) override;
    void openInBrowser(const Text& address) override;
    bool writeFile(const std::string& path, const Bytes& contents) override;
    void exitProgram(int code) override;
    std::optional<int> exitCode() const override { return m_exitCode; }
    bool loadForm(const platform::Form& form,
                  std::shared_ptr<platform::FormHandlers> handlers) override;
    // Qt's application fonts; handles are their numbers plus one, so that 0
    // can mean none.
    int addMemoryFont(const Bytes& font) override;
    void removeMemoryFont(int handle) override;
    void runtimeErrorBox(const Text& text) override;

    // When it returns, calls from worker threads return at once without
    // effect, their open message boxes close, and the windows still open
    // are destroyed.
    int runMessageLoop() override;
    // Worker threads started here that have not finished yet.
    int runningThreads() const { return m_runningThreads->load(); }

    // How the program ends. The default ends the process at once; tests
    // record the code instead and let the caller stop by itself.
    void setExitHandler(std::function<void(int)> handler);

private:
    int showMessageBoxHere(const Text& text, int flags);
    void openMessageBoxFor(const Text& text, int flags, std::function<void(int)> answer);
    void closeWorkerMessageBoxes();
    void destroyForms();

    std::shared_ptr<std::atomic<int>> m_runningThreads;
    std::optional<int> m_exitCode;
    std::function<void(int)> m_exitHandler;
    std::vector<QPointer<QMessageBox>> m_workerBoxes;
    std::vector<QPointer<FormWindow>> m_forms;
};

// Ends the process now with `code`, without running exit handlers or static
// destructors, which worker threads may still be using.
[[noreturn]] void endProcess(int code);

} // namespace brisma::app
