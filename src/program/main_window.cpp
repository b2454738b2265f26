/*
 * Handles the main window's events. onCreated fetches the five controls it needs, runs the update
 * check hook, tints the skin and loads the glyph font for the spinner; onEvent sends each event to
 * a handler by event kind and control name. A category click recolours the list, shows the loading
 * indicator, retints the skin and starts the category's load on a worker thread, marked with a run
 * from m_loads. Meanwhile the two timers take turns: one steps the spinner through the glyph
 * range, the other holds a short pause between turns.
 */
#include "program/main_window.h"

#include "program/detail_window.h"
#include "program/forms.h"
#include "program/glyph_text.h"
#include "program/player_window.h"
#include "program/update_check.h"
#include "resources/resources.h"

namespace brisma::program {
namespace {

// The face given to the spinner once setup-glyphs.ttf has been added as a memory font.
const Text glyphFontFace = "Setup";
// Shown between two turns of the glyph.
const Text glyphPauseCaption = " ";

// The hue, saturation and value that onCreated passes to the skin's adjustHSV.
struct SkinTint
{
    int hue;
    int saturation;
    int value;
};
constexpr SkinTint createdTint{120, 90, 40};

constexpr Rgb white = rgb(255, 255, 255);

// Searched in order; nullptr when no category owns the button, so onEvent goes on to compare the
// name with the player button.
const catalogue::Category* categoryOfButton(const Text& buttonName)
{
    for (const catalogue::Category& category : catalogue::categories()) {
        if (category.buttonName == buttonName) {
            return &category;
        }
    }
    return nullptr;
}

} // namespace

// toolkit is captured by reference, so it must outlive the hooks; hosts is copied into the
// closure.
MainWindowHooks programHooks(platform::Toolkit& toolkit, const Hosts& hosts)
{
    MainWindowHooks hooks;
    hooks.checkForUpdate = [&toolkit, hosts] { return CheckForUpdate(toolkit, hosts); };
    hooks.loadCategory = catalogue::LoadCategory;
    return hooks;
}

MainWindow::MainWindow(platform::Toolkit& toolkit, SkinRoutines& skin, Hosts hosts,
                       MainWindowHooks hooks)
    : m_toolkit(toolkit), m_skin(skin), m_hosts(std::move(hosts)), m_hooks(std::move(hooks)),
      m_loads(catalogue::LoadSequence::create())
{
    // Filled in so that startLoading can always call the loader without checking it.
    if (!m_hooks.loadCategory) {
        m_hooks.loadCategory = catalogue::LoadCategory;
    }
}

// Returns false, with no tint and no font, as soon as a control is missing or the update check
// says the program is ending.
bool MainWindow::onCreated(platform::FormControls& controls)
{
    m_list = controls.reportList(names::movieList);
    m_spinner = controls.label(names::spinner);
    m_status = controls.label(names::status);
    m_stepTimer = controls.timer(names::stepTimer);
    m_pauseTimer = controls.timer(names::pauseTimer);
    if (!m_list || !m_spinner || !m_status || !m_stepTimer || !m_pauseTimer) {
        return false;
    }
    if (m_hooks.checkForUpdate && !m_hooks.checkForUpdate()) {
        return false;
    }
    m_skin.adjustHSV(createdTint.hue, createdTint.saturation, createdTint.value);
    // The handle is kept so that onWillBeDestroyed can remove the same font.
    m_fontHandle = m_toolkit.addMemoryFont(resources::load("setup-glyphs.ttf"));
    m_glyphCounter = firstGlyph;
    m_spinner->setFontFaceName(glyphFontFace);
    return true;
}

void MainWindow::onWillBeDestroyed()
{
    m_toolkit.removeMemoryFont(m_fontHandle);
}

void MainWindow::onEvent(const Text& controlName, platform::FormEvent event)
{
    using platform::FormEvent;
    if (event == FormEvent::Periodic) {
        if (controlName == names::stepTimer) {
            onGlyphStep();
        } else if (controlName == names::pauseTimer) {
            onPauseEnded();
        }
    } else if (event == FormEvent::DoubleClicked && controlName == names::movieList) {
        onMovieListDoubleClicked();
    } else if (event == FormEvent::Clicked) {
        if (const catalogue::Category* category = categoryOfButton(controlName)) {
            onCategoryClicked(*category);
        } else if (controlName == names::playerButton) {
            onPlayerButtonClicked();
        }
        // 超级按钮_迅雷会员 does nothing.
    }
}

void MainWindow::onCategoryClicked(const catalogue::Category& category)
{
    m_list->setBackgroundColour(category.listColour);
    m_list->setTextBackgroundColour(category.listColour);
    m_list->setTextColour(white);
    m_spinner->setVisible(true);
    m_status->setVisible(true);
    m_skin.adjustHSV(category.hue, category.saturation, category.value);
    startLoading(category);
}

// Each click begins a new run of the window's load sequence; the worker gets it by value along
// with copies of the controls' shared pointers and the site root.
void MainWindow::startLoading(const catalogue::Category& category)
{
    const catalogue::LoadSequence::Run run = m_loads->begin();
    // The worker holds its own references to everything it touches, so a
    // load still running when the window goes does no harm.
    m_toolkit.startThread([list = m_list, spinner = m_spinner, status = m_status,
                           &toolkit = m_toolkit, load = m_hooks.loadCategory, category,
                           siteRoot = m_hosts.movieSiteRoot(), run] {
        const catalogue::CategoryView view{*list, *spinner, *status, toolkit};
        load(category, view, siteRoot, run);
    });
}

void MainWindow::onPlayerButtonClicked()
{
    m_toolkit.loadForm(playerWindowForm(), std::make_shared<PlayerWindow>(m_toolkit));
}

void MainWindow::onMovieListDoubleClicked()
{
    // A negative row means nothing is selected, and then no detail window opens.
    if (m_list->selectedRow() < 0) {
        return;
    }
    m_toolkit.loadForm(detailWindowForm(), std::make_shared<DetailWindow>(m_list, m_hosts));
}

// Shows the current glyph, then advances. Trace: from 0xE052 up to 0xE0CB, 122 glyphs are shown at
// 30 ms each; the step after 0xE0CB resets the counter, blanks the caption, starts the 250 ms
// pause timer and stops the step timer.
void MainWindow::onGlyphStep()
{
    m_spinner->setCaption(glyphText(m_glyphCounter));
    ++m_glyphCounter;
    if (m_glyphCounter > lastGlyph) {
        m_glyphCounter = firstGlyph;
        m_spinner->setCaption(glyphPauseCaption);
        m_pauseTimer->setPeriod(glyphPauseMilliseconds);
        m_stepTimer->setPeriod(0);
    }
}

// Stopping the pause timer here makes it fire once per turn.
void MainWindow::onPauseEnded()
{
    m_stepTimer->setPeriod(glyphStepMilliseconds);
    m_pauseTimer->setPeriod(0);
}

} // namespace brisma::program
