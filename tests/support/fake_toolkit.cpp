/*
 * Implements a recording toolkit for tests. Toolkit calls are appended as readable lines to a
 * shared EventLog, and shown messages, opened addresses, runtime errors and the exit code are kept
 * for assertions. loadForm builds a FakeForm, which creates one fake for each control of the form
 * description and passes fire() calls to the form's handlers. runMessageLoop does not wait: it
 * destroys each opened form. Box answers come from a scripted queue and URL reads from the
 * urlReader hook. Threads the program starts are joined when the toolkit is destroyed, and mutexes
 * guard state those threads share with the test.
 */
#include "support/fake_toolkit.h"

#include "platform/codepage.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace brisma::test {

namespace {

// Events are logged in UTF-8 so that failing assertions read well.
std::string readable(const Text& text)
{
    // Texts are converted from GBK before logging; paths and numbers are logged as they are.
    return platform::gbkToUtf8(text);
}

} // namespace

void EventLog::add(std::string event)
{
    // Locked because threads started through startThread may log while the test reads the log.
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

std::vector<std::string> EventLog::events() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can iterate without holding the lock.
    return m_events;
}

std::vector<std::string> EventLog::eventsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> matching;
    // Filters a snapshot; rfind(prefix, 0) == 0 means the event starts with prefix.
    for (const std::string& event : events()) {
        if (event.rfind(prefix, 0) == 0) {
            matching.push_back(event);
        }
    }
    return matching;
}

FakeReportList::FakeReportList(std::shared_ptr<EventLog> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{}

void FakeReportList::deleteAllRows()
{
    std::lock_guard lock(m_mutex);
    m_rows.clear();
    // Clearing also drops the selection, because no row is left to select.
    m_selected = -1;
    m_log->add(m_name + ".deleteAllRows");
}

int FakeReportList::insertRow()
{
    // The hook runs before the lock is taken, so it can call back into this list, for example
    // rowCount, without deadlocking on the non-recursive mutex.
    if (beforeInsert) {
        beforeInsert();
    }
    std::lock_guard lock(m_mutex);
    // New rows start with three empty cells. On an empty list the first insert returns row 0.
    m_rows.emplace_back(3);
    const int row = static_cast<int>(m_rows.size()) - 1;
    m_log->add(m_name + ".insertRow " + std::to_string(row));
    return row;
}

void FakeReportList::setCell(int row, int column, const Text& text)
{
    std::lock_guard lock(m_mutex);
    // An invalid row or negative column changes nothing but is still logged. A column past the end
    // grows the row: column 4 on a three-cell row makes it five cells long.
    if (row >= 0 && row < static_cast<int>(m_rows.size()) && column >= 0) {
        auto& cells = m_rows[static_cast<std::size_t>(row)];
        if (static_cast<std::size_t>(column) >= cells.size()) {
            cells.resize(static_cast<std::size_t>(column) + 1);
        }
        cells[static_cast<std::size_t>(column)] = text;
    }
    m_log->add(m_name + ".setCell " + std::to_string(row) + " " + std::to_string(column) + " " +
               readable(text));
}

Text FakeReportList::cell(int row, int column) const
{
    std::lock_guard lock(m_mutex);
    // Any position outside the stored cells reads as empty text instead of failing.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0) {
        return {};
    }
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : Text{};
}

int FakeReportList::selectedRow() const
{
    std::lock_guard lock(m_mutex);
    return m_selected;
}

int FakeReportList::rowCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_rows.size());
}

void FakeReportList::setTextColour(Rgb colour)
{
    std::lock_guard lock(m_mutex);
    m_textColour = colour;
    // Colours are logged as their numeric value.
    m_log->add(m_name + ".textColour " + std::to_string(colour));
}

void FakeReportList::setTextBackgroundColour(Rgb colour)
{
    std::lock_guard lock(m_mutex);
    m_textBackgroundColour = colour;
    m_log->add(m_name + ".textBackgroundColour " + std::to_string(colour));
}

void FakeReportList::setBackgroundColour(Rgb colour)
{
    std::lock_guard lock(m_mutex);
    m_backgroundColour = colour;
    m_log->add(m_name + ".backgroundColour " + std::to_string(colour));
}

void FakeReportList::select(int row)
{
    std::lock_guard lock(m_mutex);
    // Selection is neither logged nor checked against the row count.
    m_selected = row;
}

std::vector<std::vector<Text>> FakeReportList::rows() const
{
    std::lock_guard lock(m_mutex);
    return m_rows;
}

Rgb FakeReportList::textColour() const
{
    std::lock_guard lock(m_mutex);
    return m_textColour;
}

Rgb FakeReportList::textBackgroundColour() const
{
    std::lock_guard lock(m_mutex);
    return m_textBackgroundColour;
}

Rgb FakeReportList::backgroundColour() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundColour;
}

FakeLabel::FakeLabel(std::shared_ptr<EventLog> log, std::string name, bool visible, Text caption)
    : m_log(std::move(log)), m_name(std::move(name)), m_visible(visible),
      m_caption(std::move(caption))
{}

void FakeLabel::setVisible(bool visible)
{
    std::lock_guard lock(m_mutex);
    m_visible = visible;
    m_log->add(m_name + ".visible " + (visible ? "1" : "0"));
}

void FakeLabel::setCaption(const Text& caption)
{
    std::lock_guard lock(m_mutex);
    m_caption = caption;
    m_log->add(m_name + ".caption " + readable(caption));
}

void FakeLabel::setFontFaceName(const Text& faceName)
{
    std::lock_guard lock(m_mutex);
    m_faceName = faceName;
    m_log->add(m_name + ".fontFaceName " + readable(faceName));
}

bool FakeLabel::visible() const
{
    std::lock_guard lock(m_mutex);
    return m_visible;
}

Text FakeLabel::caption() const
{
    std::lock_guard lock(m_mutex);
    return m_caption;
}

Text FakeLabel::fontFaceName() const
{
    std::lock_guard lock(m_mutex);
    return m_faceName;
}

FakeTimer::FakeTimer(std::shared_ptr<EventLog> log, std::string name, int period)
    : m_log(std::move(log)), m_name(std::move(name)), m_period(period)
{}

void FakeTimer::setPeriod(int milliseconds)
{
    m_period = milliseconds;
    m_log->add(m_name + ".period " + std::to_string(milliseconds));
}

FakePictureBox::FakePictureBox(std::shared_ptr<EventLog> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{}

void FakePictureBox::setPicture(const Bytes& picture)
{
    m_picture = picture;
    // Only the picture's size is logged, not its bytes.
    m_log->add(m_name + ".picture " + std::to_string(picture.size()));
}

Bytes FakePictureBox::picture() const
{
    return m_picture;
}

FakeEditBox::FakeEditBox(std::shared_ptr<EventLog> log, std::string name, Text text)
    : m_log(std::move(log)), m_name(std::move(name)), m_text(std::move(text))
{}

void FakeEditBox::setText(const Text& text)
{
    m_text = text;
    m_log->add(m_name + ".setText " + readable(text));
}

void FakeEditBox::appendText(const Text& text)
{
    // Adds to the current text, and logs only the added part.
    m_text += text;
    m_log->add(m_name + ".appendText " + readable(text));
}

Text FakeEditBox::text() const
{
    return m_text;
}

FakeWindow::FakeWindow(std::shared_ptr<EventLog> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{}

void FakeWindow::setCaption(const Text& caption)
{
    m_caption = caption;
    m_log->add(m_name + ".caption " + readable(caption));
}

FakeForm::FakeForm(std::shared_ptr<EventLog> log, const platform::Form& form,
                   std::shared_ptr<platform::FormHandlers> handlers)
    : m_log(std::move(log)), m_form(form), m_handlers(std::move(handlers)),
      m_window(std::make_shared<FakeWindow>(m_log, form.name))
{
    using platform::ControlKind;
    // The window is registered first and named after the form, so the form has a window whatever
    // its controls are.
    setWindow(m_window);
    for (const platform::Control& control : form.controls) {
        const Text& name = control.name;
        // Each control kind goes into its own name-keyed map and is also registered through add.
        // Labels start visible unless flagged Hidden, and edit boxes start with the control's
        // caption as their text. Colour buttons get no fake.
        switch (control.kind) {
        case ControlKind::ReportList:
            add(name, m_lists[name] = std::make_shared<FakeReportList>(m_log, name));
            break;
        case ControlKind::Label:
            add(name, m_labels[name] = std::make_shared<FakeLabel>(
                          m_log, name, (control.flags & platform::Hidden) == 0, control.caption));
            break;
        case ControlKind::Timer:
            add(name, m_timers[name] = std::make_shared<FakeTimer>(m_log, name, control.period));
            break;
        case ControlKind::PictureBox:
            add(name, m_pictures[name] = std::make_shared<FakePictureBox>(m_log, name));
            break;
        case ControlKind::EditBox:
            add(name, m_edits[name] = std::make_shared<FakeEditBox>(m_log, name, control.caption));
            break;
        case ControlKind::ColourButton:
            break;
        }
    }
}

namespace {

// An unknown name throws out_of_range naming the control, so a mistyped name fails the test at
// once.
template <class Fake>
Fake& existing(const std::map<Text, std::shared_ptr<Fake>>& controls, const Text& name)
{
    const auto found = controls.find(name);
    if (found == controls.end()) {
        throw std::out_of_range("no such control in the form: " + readable(name));
    }
    return *found->second;
}

bool binds(const std::vector<platform::FormEvent>& events, platform::FormEvent event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

} // namespace

FakeReportList& FakeForm::fakeReportList(const Text& name)
{
    return existing(m_lists, name);
}

FakeLabel& FakeForm::fakeLabel(const Text& name)
{
    return existing(m_labels, name);
}

FakeTimer& FakeForm::fakeTimer(const Text& name)
{
    return existing(m_timers, name);
}

FakePictureBox& FakeForm::fakePictureBox(const Text& name)
{
    return existing(m_pictures, name);
}

FakeEditBox& FakeForm::fakeEditBox(const Text& name)
{
    return existing(m_edits, name);
}

// An event is delivered only when the form describes the control, the control binds that event and
// the form is not destroyed. Otherwise the result is false, which lets a test check how a control
// is wired.
bool FakeForm::fire(const Text& controlName, platform::FormEvent event)
{
    const platform::Control* control = m_form.control(controlName);
    if (control == nullptr || !binds(control->events, event) || m_destroyed) {
        return false;
    }
    m_handlers->onEvent(controlName, event);
    return true;
}

void FakeForm::destroy()
{
    // Repeated calls do nothing. The WillBeDestroyed handler runs at most once, and only when the
    // form binds that event.
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    m_log->add("destroy " + readable(m_form.name));
    if (binds(m_form.events, platform::FormEvent::WillBeDestroyed)) {
        m_handlers->onWillBeDestroyed();
    }
}

FakeToolkit::FakeToolkit(std::shared_ptr<EventLog> log) : m_log(std::move(log))
{}

bool FakeToolkit::loadForm(const platform::Form& form,
                           std::shared_ptr<platform::FormHandlers> handlers)
{
    // The form is recorded before onCreated runs, so forms() and lastForm include it even when
    // creation fails.
    auto loaded = std::make_shared<FakeForm>(m_log, form, std::move(handlers));
    {
        std::lock_guard lock(m_mutex);
        m_forms.push_back(loaded);
    }
    m_log->add("loadForm " + readable(form.name));
    // A form with no Created binding opens without asking. A handler that returns false gets its
    // form destroyed at once.
    loaded->m_opened =
        !binds(form.events, platform::FormEvent::Created) || loaded->m_handlers->onCreated(*loaded);
    if (!loaded->m_opened) {
        loaded->destroy();
    }
    return loaded->m_opened;
}

int FakeToolkit::addMemoryFont(const Bytes& font)
{
    // Logged before locking. With failMemoryFonts set it returns 0; otherwise it increments a
    // counter and returns the new value, so successive handles differ.
    m_log->add("addMemoryFont " + std::to_string(font.size()));
    std::lock_guard lock(m_mutex);
    return failMemoryFonts ? 0 : ++m_fonts;
}

void FakeToolkit::removeMemoryFont(int handle)
{
    m_log->add("removeMemoryFont " + std::to_string(handle));
}

void FakeToolkit::runtimeErrorBox(const Text& text)
{
    m_log->add("runtimeErrorBox " + readable(text));
    std::lock_guard lock(m_mutex);
    m_runtimeErrors.push_back(text);
}

// Processes no messages; it acts as a loop that has already ended, destroying each opened form in
// load order and returning 0.
int FakeToolkit::runMessageLoop()
{
    m_log->add("runMessageLoop");
    for (const std::shared_ptr<FakeForm>& form : forms()) {
        if (form->opened()) {
            form->destroy();
        }
    }
    return 0;
}

std::vector<std::shared_ptr<FakeForm>> FakeToolkit::forms() const
{
    std::lock_guard lock(m_mutex);
    return m_forms;
}

std::shared_ptr<FakeForm> FakeToolkit::lastForm(const Text& formName) const
{
    std::lock_guard lock(m_mutex);
    // Searches newest first, so a name loaded twice yields the later form; nullptr when nothing
    // matches.
    for (auto form = m_forms.rbegin(); form != m_forms.rend(); ++form) {
        if ((*form)->form().name == formName) {
            return *form;
        }
    }
    return nullptr;
}

std::vector<Text> FakeToolkit::runtimeErrors() const
{
    std::lock_guard lock(m_mutex);
    return m_runtimeErrors;
}

FakeToolkit::~FakeToolkit()
{
    // Joining here keeps threads from running past the toolkit they call.
    joinThreads();
}

int FakeToolkit::messageBox(const Text& text, int flags)
{
    {
        // Recorded and logged under the lock. whileBoxOpen then runs unlocked, so it can call back
        // into the toolkit while the box counts as open.
        std::lock_guard lock(m_mutex);
        m_messages.push_back({text, flags});
        m_log->add("messageBox " + std::to_string(flags) + " " + readable(text));
    }
    if (whileBoxOpen) {
        whileBoxOpen(text);
    }
    std::lock_guard lock(m_mutex);
    // Answers are used front to back; once the script runs out, each box answers OK.
    if (m_answers.empty()) {
        return platform::AnswerOk;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void FakeToolkit::startThread(std::function<void()> routine)
{
    std::lock_guard lock(m_mutex);
    ++m_threadsStarted;
    m_log->add("startThread");
    // The thread starts running at once and is stored so joinThreads can join it.
    m_threads.emplace_back(std::move(routine));
}

Bytes FakeToolkit::readUrl(const Text& address)
{
    m_log->add("readUrl " + readable(address));
    // Without urlReader every read gives empty bytes.
    return urlReader ? urlReader(address) : Bytes{};
}

void FakeToolkit::openInBrowser(const Text& address)
{
    std::lock_guard lock(m_mutex);
    m_opened.push_back(address);
    m_log->add("openInBrowser " + readable(address));
}

bool FakeToolkit::writeFile(const std::string& path, const Bytes& contents)
{
    m_log->add("writeFile " + path);
    // trunc empties an existing file first, so no old bytes survive a shorter write. The result is
    // false when opening or writing failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()),
              static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(out);
}

void FakeToolkit::exitProgram(int code)
{
    std::lock_guard lock(m_mutex);
    // Only records the code; the caller keeps running after this returns.
    m_exitCode = code;
    m_log->add("exitProgram " + std::to_string(code));
}

void FakeToolkit::scriptAnswers(std::vector<int> answers)
{
    std::lock_guard lock(m_mutex);
    // Replaces any answers still queued.
    m_answers.assign(answers.begin(), answers.end());
}

std::vector<FakeToolkit::Message> FakeToolkit::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<Text> FakeToolkit::openedAddresses() const
{
    std::lock_guard lock(m_mutex);
    return m_opened;
}

std::optional<int> FakeToolkit::exitCode() const
{
    std::lock_guard lock(m_mutex);
    return m_exitCode;
}

int FakeToolkit::threadsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_threadsStarted;
}

void FakeToolkit::joinThreads()
{
    // Joined threads may start new ones, so the list is swapped out under the lock and the loop
    // repeats until none are left. Joining happens unlocked so those threads can still use the
    // toolkit.
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        if (threads.empty()) {
            return;
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
}

} // namespace brisma::test
