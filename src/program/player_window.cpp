/*
 * Answers only one event, the play button's click, with an OK message box asking for complete
 * input.
 */
#include "program/player_window.h"

#include "program/forms.h"

namespace brisma::program {
namespace {

// Shown whatever the link box holds.
const Text incompleteEntry = "请输入完整的信息";

} // namespace

PlayerWindow::PlayerWindow(platform::Toolkit& toolkit) : m_toolkit(toolkit)
{}

void PlayerWindow::onEvent(const Text& controlName, platform::FormEvent event)
{
    if (event == platform::FormEvent::Clicked && controlName == names::playButton) {
        onPlayClicked();
    }
}

void PlayerWindow::onPlayClicked()
{
    m_toolkit.messageBox(incompleteEntry, platform::MessageOk);
}

} // namespace brisma::program
