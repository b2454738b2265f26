/*
 * Tests DetailWindow's created handler against a running demo site. Each test fakes the state a
 * category load leaves behind: one row in a fake report list whose columns 0, 1 and 2 hold the
 * title, the date and the movie's address on the site. It then loads the detail form through the
 * fake toolkit and checks the caption, the poster picture box and the two edit boxes. SetUp must
 * succeed before open(), because open() hands m_hosts to the window.
 */
#include "demo-site/movies.h"
#include "details/default_poster.h"
#include "program/detail_window.h"
#include "program/forms.h"
#include "support/demo_site.h"
#include "support/fake_toolkit.h"

#include <gtest/gtest.h>

using namespace brisma;
using namespace brisma::program;

namespace {

// The detail window's created handler against the demo site, reading the
// movie from a list as a category load leaves it.
class DetailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_site.started()) << m_site.error();
        // Set before any test calls open(), which passes m_hosts to DetailWindow.
        m_hosts.movieSite = m_site.host();
    }

    void selectMovie(const demo::Movie& movie)
    {
        // The column order here is the main window list's order: 标题, 日期, 地址.
        const int row = m_list->insertRow();
        m_list->setCell(row, 0, movie.title);
        m_list->setCell(row, 1, movie.date);
        m_list->setCell(row, 2, demo::movieAddress(movie, m_site.host()));
        m_list->select(row);
    }

    std::shared_ptr<test::FakeForm> open()
    {
        // EXPECT rather than ASSERT because this helper returns a value; lastForm can still give
        // null if the load failed.
        EXPECT_TRUE(m_toolkit.loadForm(detailWindowForm(),
                                       std::make_shared<DetailWindow>(m_list, m_hosts)));
        return m_toolkit.lastForm("DetailWindow");
    }

    test::DemoSite m_site;
    Hosts m_hosts = Hosts::build();
    std::shared_ptr<test::EventLog> m_log = std::make_shared<test::EventLog>();
    test::FakeToolkit m_toolkit{m_log};
    // Named as the main window's list control.
    std::shared_ptr<test::FakeReportList> m_list =
        std::make_shared<test::FakeReportList>(m_log, "超级列表框1");
};

TEST_F(DetailWindowTest, ShowsTheSelectedMovieFromTheSite)
{
    const demo::Movie& movie = demo::firstListedMovie(demo::Variant::LinkBlock);
    selectMovie(movie);

    const auto form = open();

    EXPECT_EQ(form->fakeWindow().caption(), movie.title);
    EXPECT_FALSE(form->fakePictureBox("图片框1").picture().empty());
    EXPECT_NE(form->fakePictureBox("图片框1").picture(), details::DefaultPoster());
    EXPECT_NE(form->fakeEditBox("编辑框1").text().find(movie.name), Text::npos);
    const TextArray links = demo::blockLinks(movie, m_site.host());
    // Guards the loop below, which would pass without checking anything if there were no links.
    ASSERT_FALSE(links.empty());
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Streaming i names the link that went missing.
        EXPECT_NE(form->fakeEditBox("编辑框2").text().find(links[i]), Text::npos) << i;
    }
}

TEST_F(DetailWindowTest, WithoutAPosterShowsTheDefaultPosterAndNoSynopsis)
{
    selectMovie(demo::firstListedMovie(demo::Variant::NoPoster));

    const auto form = open();

    EXPECT_EQ(form->fakePictureBox("图片框1").picture(), details::DefaultPoster());
    EXPECT_TRUE(form->fakeEditBox("编辑框1").text().empty());
    EXPECT_FALSE(form->fakeEditBox("编辑框2").text().empty());
}

TEST_F(DetailWindowTest, KeepsNoHoldOfTheListOnceFilled)
{
    selectMovie(demo::firstListedMovie(demo::Variant::NoPoster));
    // A weak_ptr watches the list without keeping it alive. It expires on reset only if neither
    // the window nor the toolkit still holds a shared_ptr to it.
    const std::weak_ptr<test::FakeReportList> list = m_list;
    open();
    m_list.reset();
    EXPECT_TRUE(list.expired());
}

} // namespace
