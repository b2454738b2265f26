#include "program/detail_window.h"

#include "details/detail_loader.h"
#include "program/forms.h"

namespace brisma::program {

DetailWindow::DetailWindow(std::shared_ptr<const platform::ReportList> movieList, Hosts hosts)
    : m_movieList(std::move(movieList)), m_hosts(std::move(hosts))
{}

bool DetailWindow::onCreated(platform::FormControls& controls)
{
    const auto window = controls.window();
    const auto poster = controls.pictureBox(names::poster);
    const auto synopsis = controls.editBox(names::synopsisBox);
    const auto links = controls.editBox(names::linksBox);
    if (m_movieList && window && poster && synopsis && links) {
        details::loadDetailWindow({*m_movieList, *window, *poster, *synopsis, *links}, m_hosts);
    }
    // The list belongs to the main window; this window has no more use for it.
    m_movieList.reset();
    return true;
}

} // namespace brisma::program
