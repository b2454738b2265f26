#pragma once

#include "platform/hosts.h"
#include "platform/toolkit.h"

#include <memory>

namespace brisma::program {

// DetailWindow's created handler: fills the window once, for the movie
// selected in the main window's list, before it shows.
class DetailWindow : public platform::FormHandlers
{
public:
    DetailWindow(std::shared_ptr<const platform::ReportList> movieList, Hosts hosts);

    bool onCreated(platform::FormControls& controls) override;
    void onEvent(const Text&, platform::FormEvent) override {}

private:
    std::shared_ptr<const platform::ReportList> m_movieList;
    Hosts m_hosts;
};

} // namespace brisma::program
