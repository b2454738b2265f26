#pragma once

#include "catalogue/category.h"
#include "catalogue/load_category.h"
#include "platform/hosts.h"
#include "platform/toolkit.h"
#include "program/skin_routines.h"

#include <functional>
#include <memory>

namespace brisma::program {

// Runs a category load on its worker thread.
using CategoryLoader =
    std::function<void(const catalogue::Category&, const catalogue::CategoryView&,
                       const Text& siteRoot, const catalogue::LoadSequence::Run&)>;

// The steps of MainWindow that come from elsewhere. An empty check lets
// the window open; an empty loader runs LoadCategory.
struct MainWindowHooks
{
    // First step of the window's creation. False when the program is ending
    // and the rest of the creation must not run.
    std::function<bool()> checkForUpdate;
    // Runs on the worker thread that a category click starts.
    CategoryLoader loadCategory;
};

// The hooks of the real program: the update check against hosts' update
// server, and LoadCategory.
MainWindowHooks programHooks(platform::Toolkit& toolkit, const Hosts& hosts);

// MainWindow's handlers: creation (update check, skin tint, glyph font),
// destruction, the category clicks, the two windows it opens, and the two
// timers that spin the loading indicator's glyph.
class MainWindow : public platform::FormHandlers
{
public:
    static constexpr int firstGlyph = 0xE052;
    static constexpr int lastGlyph = 0xE0CB;
    static constexpr int glyphStepMilliseconds = 30;
    static constexpr int glyphPauseMilliseconds = 250;

    MainWindow(platform::Toolkit& toolkit, SkinRoutines& skin, Hosts hosts, MainWindowHooks hooks);

    bool onCreated(platform::FormControls& controls) override;
    void onWillBeDestroyed() override;
    void onEvent(const Text& controlName, platform::FormEvent event) override;

    void onCategoryClicked(const catalogue::Category& category);
    void onPlayerButtonClicked();
    void onMovieListDoubleClicked();
    void onGlyphStep();  // 时钟1
    void onPauseEnded(); // 时钟2

    int glyphCounter() const { return m_glyphCounter; }
    int fontHandle() const { return m_fontHandle; }

private:
    void startLoading(const catalogue::Category& category);

    platform::Toolkit& m_toolkit;
    SkinRoutines& m_skin;
    Hosts m_hosts;
    MainWindowHooks m_hooks;

    // Shared with the worker threads of category loads, which may outlive
    // the window; they then do nothing.
    std::shared_ptr<platform::ReportList> m_list;
    std::shared_ptr<platform::Label> m_spinner;
    std::shared_ptr<platform::Label> m_status;
    std::shared_ptr<platform::Timer> m_stepTimer;
    std::shared_ptr<platform::Timer> m_pauseTimer;
    std::shared_ptr<catalogue::LoadSequence> m_loads;

    int m_fontHandle = 0;
    int m_glyphCounter = firstGlyph;
};

} // namespace brisma::program
