#pragma once

#include "platform/toolkit.h"

namespace brisma::program {

// The cloud player's handlers. Playing is not offered yet: the Play button
// only asks for a complete entry, whatever the link box holds.
class PlayerWindow : public platform::FormHandlers
{
public:
    explicit PlayerWindow(platform::Toolkit& toolkit);

    bool onCreated(platform::FormControls&) override { return true; }
    void onEvent(const Text& controlName, platform::FormEvent event) override;

    // 超级按钮_播放 clicked.
    void onPlayClicked();

private:
    platform::Toolkit& m_toolkit;
};

} // namespace brisma::program
