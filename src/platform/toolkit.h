#pragma once

#include "base/types.h"
#include "platform/form.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The window toolkit as the program's routines see it. The program's own
// code talks only to these interfaces; the Qt implementation lives in app/,
// and tests use a recording fake.
//
// Calls marked W may come from a worker thread. Each takes effect as if made
// on the user-interface thread before it returns. Once the message loop has
// returned they return at once and do nothing. Every other call is made on
// the user-interface thread only.
namespace brisma::platform {

// Message box flags, as the program passes them.
enum MessageBoxFlags : int
{
    MessageOk = 0,             // an OK button, no icon
    MessageYesNoQuestion = 36, // Yes and No, question icon
    MessageOkInformation = 64, // an OK button, information icon
};

// What a message box answers.
enum MessageBoxAnswer : int
{
    AnswerOk = 0,
    AnswerCancel = 1,
    AnswerAbort = 2,
    AnswerRetry = 3,
    AnswerIgnore = 4,
    AnswerYes = 5,
    AnswerNo = 6,
};

class ReportList
{
public:
    virtual ~ReportList() = default;

    virtual void deleteAllRows() = 0; // W
    virtual int insertRow() = 0;      // W: 0-based index of the new last row
    virtual void setCell(int row, int column, const Text& text) = 0; // W

    // Empty Text for a row or column that does not exist (also row -1).
    virtual Text cell(int row, int column) const = 0;
    // 0-based index of the first selected row, -1 when none.
    virtual int selectedRow() const = 0;
    virtual int rowCount() const = 0;

    virtual void setTextColour(Rgb colour) = 0;
    virtual void setTextBackgroundColour(Rgb colour) = 0;
    virtual void setBackgroundColour(Rgb colour) = 0;
};

class Label
{
public:
    virtual ~Label() = default;

    virtual void setVisible(bool visible) = 0; // W
    virtual void setCaption(const Text& caption) = 0;
    // Changes the face only; the height and style stay.
    virtual void setFontFaceName(const Text& faceName) = 0;
};

class Timer
{
public:
    virtual ~Timer() = default;

    // 0 stops the timer; a positive period (re)starts it with that period.
    virtual void setPeriod(int milliseconds) = 0;
};

class PictureBox
{
public:
    virtual ~PictureBox() = default;

    virtual void setPicture(const Bytes& picture) = 0;
    // The Bytes last set; empty when empty Bytes were set.
    virtual Bytes picture() const = 0;
};

class EditBox
{
public:
    virtual ~EditBox() = default;

    // Always plain text: nothing is read as markup.
    virtual void setText(const Text& text) = 0;
    // Adds at the end and scrolls there.
    virtual void appendText(const Text& text) = 0;
    virtual Text text() const = 0;
};

class Window
{
public:
    virtual ~Window() = default;

    virtual void setCaption(const Text& caption) = 0;
};

// The controls of a loaded form, found by their form names. Each comes as
// a shared handle that outlives its window harmlessly (calls then do
// nothing), so a worker thread may keep one. Null when the form has no
// control of that name and kind.
class FormControls
{
public:
    virtual ~FormControls() = default;

    virtual std::shared_ptr<Window> window() = 0;
    virtual std::shared_ptr<ReportList> reportList(const Text& name) = 0;
    virtual std::shared_ptr<Label> label(const Text& name) = 0;
    virtual std::shared_ptr<Timer> timer(const Text& name) = 0;
    virtual std::shared_ptr<PictureBox> pictureBox(const Text& name) = 0;
    virtual std::shared_ptr<EditBox> editBox(const Text& name) = 0;
};

// FormControls as a table a toolkit fills while it builds a form's window.
class ControlTable : public FormControls
{
public:
    std::shared_ptr<Window> window() override { return m_window; }
    std::shared_ptr<ReportList> reportList(const Text& name) override
    {
        return find(m_lists, name);
    }
    std::shared_ptr<Label> label(const Text& name) override { return find(m_labels, name); }
    std::shared_ptr<Timer> timer(const Text& name) override { return find(m_timers, name); }
    std::shared_ptr<PictureBox> pictureBox(const Text& name) override
    {
        return find(m_pictures, name);
    }
    std::shared_ptr<EditBox> editBox(const Text& name) override { return find(m_edits, name); }

    void setWindow(std::shared_ptr<Window> window) { m_window = std::move(window); }
    void add(const Text& name, std::shared_ptr<ReportList> list)
    {
        m_lists[name] = std::move(list);
    }
    void add(const Text& name, std::shared_ptr<Label> label) { m_labels[name] = std::move(label); }
    void add(const Text& name, std::shared_ptr<Timer> timer) { m_timers[name] = std::move(timer); }
    void add(const Text& name, std::shared_ptr<PictureBox> picture)
    {
        m_pictures[name] = std::move(picture);
    }
    void add(const Text& name, std::shared_ptr<EditBox> edit) { m_edits[name] = std::move(edit); }

private:
    template <class Control>
    static std::shared_ptr<Control> find(const std::map<Text, std::shared_ptr<Control>>& controls,
                                         const Text& name)
    {
        const auto found = controls.find(name);
        return found == controls.end() ? nullptr : found->second;
    }

    std::shared_ptr<Window> m_window;
    std::map<Text, std::shared_ptr<ReportList>> m_lists;
    std::map<Text, std::shared_ptr<Label>> m_labels;
    std::map<Text, std::shared_ptr<Timer>> m_timers;
    std::map<Text, std::shared_ptr<PictureBox>> m_pictures;
    std::map<Text, std::shared_ptr<EditBox>> m_edits;
};

// The program's handlers of one window. The toolkit calls them on the
// user-interface thread, for the events the form binds.
class FormHandlers
{
public:
    virtual ~FormHandlers() = default;

    // The created event, before the window shows. False stops the opening
    // (the program is ending); the window is then destroyed unseen.
    virtual bool onCreated(FormControls& controls) = 0;
    // The window is going; its controls still exist.
    virtual void onWillBeDestroyed() {}
    // A control's event that the form binds.
    virtual void onEvent(const Text& controlName, FormEvent event) = 0;
};

// Services of the toolkit that belong to no window.
class Toolkit
{
public:
    virtual ~Toolkit() = default;

    // Builds a window from its form and loads it: no owner, not modal, so
    // the caller's window stays usable. The window keeps `handlers` until it
    // is destroyed. False when the created handler stopped the opening.
    virtual bool loadForm(const Form& form, std::shared_ptr<FormHandlers> handlers) = 0;

    // Installs a TrueType font for this process only; 0 when it cannot.
    virtual int addMemoryFont(const Bytes& font) = 0;
    // Removes a font that addMemoryFont installed; nothing for 0.
    virtual void removeMemoryFont(int handle) = 0;

    // W. Caption "信息：", no owner, modal to the program; blocks the calling
    // thread until answered. Returns a MessageBoxAnswer.
    virtual int messageBox(const Text& text, int flags) = 0;

    // Returns at once; nothing waits for the thread.
    virtual void startThread(std::function<void()> routine) = 0;

    // Empty Bytes on any failure.
    virtual Bytes readUrl(const Text& address) = 0;

    virtual void openInBrowser(const Text& address) = 0;

    // Creates or replaces the file. Callers may ignore the result.
    virtual bool writeFile(const std::string& path, const Bytes& contents) = 0;

    // The toolkit's run-time error box, for an error the program cannot go
    // on after: blocks until dismissed.
    virtual void runtimeErrorBox(const Text& text) = 0;

    // Ends the program with the exit code. A fake may return; callers stop
    // what they were doing when it does.
    virtual void exitProgram(int code) = 0;
    // The code exitProgram was called with; nothing before.
    virtual std::optional<int> exitCode() const = 0;

    // The program's message loop; returns when the program is to end. The
    // windows still open are destroyed before it returns.
    virtual int runMessageLoop() = 0;
};

} // namespace brisma::platform
