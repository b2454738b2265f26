/*
 * Tests the detail window's loading and its synopsis markup stripping against pages served by a
 * local PageServer, with fake widgets that record their events in one shared log. Most
 * DetailLoader tests list one movie row whose address points at /movie.htm, call load, then check
 * the caption, the poster bytes, the synopsis and links boxes, and the ordered request paths the
 * server saw. EmptyingList stands in for the movie list and scripts what each selectedRow call
 * returns, which shows that the loader reads the selection once per cell it needs. The
 * stripSynopsisMarkup cases need no server and compare strings directly.
 */
#include "details/detail_loader.h"

#include "details/default_poster.h"
#include "page_server.h"
#include "platform/com.h"
#include "platform/testing/com_testing.h"
#include "support/fake_toolkit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace brisma;
using namespace brisma::test;
using details::DetailView;
using details::loadDetailWindow;
using details::stripSynopsisMarkup;
namespace com = brisma::platform::com;

namespace {

// The poster address sits between this and imageParagraphEnd, so a page carries base plus ".jpg",
// and the request goes to that path, e.g. "/missing" is fetched as "/missing.jpg".
const Text posterOpening = "</script></div><p><img alt=\"\" src=\"";
const Text imageParagraphEnd = ".jpg\" /></p>\r";
// This paragraph ends the synopsis cut; without it, as in MissingSynopsisMarkersShowNoInformation,
// no synopsis is found.
const Text nextImageParagraph = "<p><img alt=\"\" src=\"Q.jpg\" /></p>\r";
// Served at /poster.jpg and compared with the poster picture through bytesFromText.
const Text posterBytes = "\xFF\xD8\xFF\xE0 poster";
const Text nothingFound = "没有找到下载资源地址";

// A movie page in the site's markup: the poster paragraph (when posterBase
// is given), the synopsis cut and the next image paragraph.
Text moviePage(const Text& posterBase, const Text& synopsisCut, const Text& rest = {})
{
    // The header has its own "</script></div>" followed only by a line break, so the poster is
    // found only where the whole posterOpening follows.
    Text page = "<html><script>x</script></div>\r\n";
    // An empty base leaves the poster paragraph out, which is the case
    // WithoutPosterMarkerShowsDefaultPosterAndNoSynopsis tests.
    if (!posterBase.empty()) {
        page += posterOpening + posterBase + imageParagraphEnd;
    }
    return page + synopsisCut + nextImageParagraph + rest;
}

class DetailLoader : public testing::Test
{
protected:
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    FakeReportList list{log, "list"};
    FakeWindow window{log, "window"};
    FakePictureBox poster{log, "poster"};
    FakeEditBox synopsisBox{log, "synopsis"};
    FakeEditBox linksBox{log, "links"};
    PageServer server;
    Hosts hosts{"movies.example", "img.example", "third.example", "update.example"};

    // Lists one movie whose page is served at /movie.htm, and selects it.
    void listMovie(const Text& page)
    {
        // SynopsisOutcomes calls this once per case, so each call adds a row and selects the
        // newest; the page at this path is served again with the case's cut.
        server.serve("/movie.htm", page);
        server.serve("/poster.jpg", posterBytes);
        const int row = list.insertRow();
        list.setCell(row, 0, "《片名》");
        list.setCell(row, 1, "2024-06-30");
        list.setCell(row, 2, server.address("/movie.htm"));
        list.select(row);
    }

    // No ".jpg" here, since moviePage adds it with imageParagraphEnd.
    Text posterBase() const { return server.address("/poster"); }

    void load(const platform::ReportList& movieList)
    {
        // DetailView takes any ReportList, so a test can pass an EmptyingList in place of the fake
        // list.
        loadDetailWindow(DetailView{movieList, window, poster, synopsisBox, linksBox}, hosts);
    }
    void load() { load(list); }

    // Tells a synopsis box that was never written apart from one written with empty text.
    bool synopsisWritten() const { return !log->eventsStartingWith("synopsis.").empty(); }
};

TEST_F(DetailLoader, WorkedExample)
{
    listMovie(moviePage(posterBase(), "\n<p>S<br />\r\nT</p>\r\n<p>影片截图</p>\r\n"));
    load();

    EXPECT_EQ(window.caption(), "《片名》");
    EXPECT_EQ(poster.picture(), bytesFromText(posterBytes));
    // Stripping turns "<br />\r" into "\r\n" and keeps the LF behind it, deletes the paragraph
    // tags and the screenshot heading, and trimming takes one "\r\n" off the end.
    EXPECT_EQ(synopsisBox.text(), "\nS\r\n\nT\r\n");
    EXPECT_EQ(linksBox.text(), nothingFound);
    // Page, poster, the links' page, and the fallback's page.
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{"/movie.htm", "/poster.jpg", "/movie.htm", "/movie.htm"}));
}

struct SynopsisCase
{
    const char* name;
    Text cut;
    Text shown;
};

TEST_F(DetailLoader, SynopsisOutcomes)
{
    // "\r\n" trims to nothing and shows "暂无信息", while "\n\r" survives trimming and is only emptied
    // by the blank-line removal, so the box gets "".
    const SynopsisCase cases[] = {
        {"only the screenshot heading", "<p>影片截图</p>", "暂无信息"},
        {"a line break alone", "\r\n", "暂无信息"},
        {"emptied only by the blank-line removal", "\n\r", ""},
        {"entities are deleted, not turned into characters", "A&hellip;B&nbsp;C&middot;D", "ABCD"},
        {"an LF behind a line break tag stays", "X<br />\r\nY", "X\r\n\nY"},
        {"blank lines collapse", "\r\nA<br />\r<br />\r<br />\rB\r\n", "A\r\nB"},
        {"GBK text passes through", "<p>一部关于下载地址的电影</p>", "一部关于的电影"},
    };
    for (const SynopsisCase& c : cases) {
        SCOPED_TRACE(c.name);
        listMovie(moviePage(posterBase(), c.cut));
        load();
        EXPECT_EQ(synopsisBox.text(), c.shown);
    }
}

TEST_F(DetailLoader, MissingSynopsisMarkersShowNoInformation)
{
    listMovie("<p>" + posterOpening + posterBase() + ".jpg\" /></p>\r no image paragraph follows");
    load();
    EXPECT_EQ(poster.picture(), bytesFromText(posterBytes));
    EXPECT_EQ(synopsisBox.text(), "暂无信息");
}

TEST_F(DetailLoader, WithoutPosterMarkerShowsDefaultPosterAndNoSynopsis)
{
    listMovie(moviePage({}, "a synopsis", "【下载地址】<a href=\"ftp://x/1.mkv\">1</a>下载帮助"));
    load();

    EXPECT_EQ(poster.picture(), details::DefaultPoster());
    EXPECT_FALSE(synopsisWritten());
    EXPECT_EQ(linksBox.text(), "下载地址1： ftp://x/1.mkv\r\n");
    // The poster request goes out even with an empty address; it reaches no
    // server.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/movie.htm", "/movie.htm"}));
}

TEST_F(DetailLoader, APosterThatDoesNotArriveShowsDefaultPoster)
{
    listMovie(moviePage(server.address("/missing"), "a synopsis"));
    load();
    EXPECT_EQ(poster.picture(), details::DefaultPoster());
    EXPECT_FALSE(synopsisWritten());
    EXPECT_EQ(server.requests().at(1), "/missing.jpg");
}

TEST_F(DetailLoader, ThePosterMarkerIgnoresCaseOfAsciiLetters)
{
    // The poster marker matches with ASCII letters in any case; the synopsis "S" still ends at the
    // lower-case next image paragraph.
    listMovie("</SCRIPT></DIV><P><IMG ALT=\"\" SRC=\"" + posterBase() + imageParagraphEnd + "S" +
              nextImageParagraph);
    load();
    EXPECT_EQ(poster.picture(), bytesFromText(posterBytes));
    EXPECT_EQ(synopsisBox.text(), "S");
}

TEST_F(DetailLoader, AnUnavailableRegexEngineLeavesTheSynopsisBoxEmpty)
{
    listMovie(moviePage(posterBase(), "a synopsis"));
    // For this scope, creating the VBScript.RegExp object fails, so the synopsis is written empty
    // rather than "暂无信息".
    com::ScopedCreationFailure failure("VBScript.RegExp");
    load();
    EXPECT_EQ(synopsisBox.text(), "");
}

// Line feeds that each rescan the run: the regular expressions give up, as
// they do without an engine, and the page still loads.
TEST_F(DetailLoader, ASynopsisTheRegexEngineGivesUpOnLeavesTheSynopsisBoxEmpty)
{
#ifdef _WIN32
    // The step budget belongs to the Linux engine; the system's
    // VBScript.RegExp has none, so such a subject only runs long there.
    GTEST_SKIP() << "the Windows engine has no step budget";
#endif
    listMovie(moviePage(posterBase(), Text(60'000, '\n') + "x\r",
                        "【下载地址】<a href=\"ftp://x/1.mkv\">1</a>下载帮助"));
    load();
    EXPECT_EQ(poster.picture(), bytesFromText(posterBytes));
    EXPECT_TRUE(synopsisBox.text().empty());
    EXPECT_EQ(linksBox.text(), "下载地址1： ftp://x/1.mkv\r\n");
}

TEST_F(DetailLoader, NoSelectedRowLoadsAsAPageThatCannotBeFetched)
{
    listMovie(moviePage(posterBase(), "a synopsis"));
    // With no selected row nothing is fetched, so the window falls back to the default poster and
    // the "nothing found" links.
    list.select(-1);
    load();

    EXPECT_EQ(window.caption(), "");
    EXPECT_EQ(poster.picture(), details::DefaultPoster());
    EXPECT_FALSE(synopsisWritten());
    EXPECT_EQ(linksBox.text(), nothingFound);
    EXPECT_TRUE(server.requests().empty());
}

// The movie list while a category load empties it: the selected row reads
// as given by the script, then -1 once the script runs out.
class EmptyingList : public platform::ReportList
{
public:
    // Holds the fake list by reference, so that list must outlive this one; only the reading
    // methods forward to it.
    EmptyingList(const FakeReportList& rows, std::deque<int> selections)
        : m_rows(rows), m_selections(std::move(selections))
    {}

    void deleteAllRows() override {}
    int insertRow() override { return -1; }
    void setCell(int, int, const Text&) override {}
    Text cell(int row, int column) const override { return m_rows.cell(row, column); }
    // Each call takes one scripted value; the deque is mutable because selectedRow is const.
    int selectedRow() const override
    {
        if (m_selections.empty()) {
            return -1;
        }
        const int row = m_selections.front();
        m_selections.pop_front();
        return row;
    }
    int rowCount() const override { return m_rows.rowCount(); }
    void setTextColour(Rgb) override {}
    void setTextBackgroundColour(Rgb) override {}
    void setBackgroundColour(Rgb) override {}

private:
    const FakeReportList& m_rows;
    mutable std::deque<int> m_selections;
};

TEST_F(DetailLoader, AListEmptiedAfterTheCaptionLoadsAsAPageThatCannotBeFetched)
{
    listMovie(moviePage(posterBase(), "a synopsis"));
    // The caption read gets row 0; the page address read gets -1, so no request goes out but the
    // caption is set.
    const EmptyingList emptying(list, {0});
    load(emptying);

    EXPECT_EQ(window.caption(), "《片名》");
    EXPECT_EQ(poster.picture(), details::DefaultPoster());
    EXPECT_FALSE(synopsisWritten());
    EXPECT_EQ(linksBox.text(), nothingFound);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DetailLoader, ReadsTheSelectionAgainForEveryCell)
{
    listMovie(moviePage(posterBase(), "S", "【下载地址】<a href=\"A\">1</a>下载帮助"));
    // Title and page come from row 0; the links' page read finds no row.
    const EmptyingList emptying(list, {0, 0});
    load(emptying);

    EXPECT_EQ(synopsisBox.text(), "S");
    EXPECT_EQ(linksBox.text(), nothingFound);
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/movie.htm", "/poster.jpg"}));
}

struct MarkupCase
{
    const char* name;
    Text synopsis;
    Text stripped;
};

TEST(StripSynopsisMarkup, DeletesTheSitesMarkupExactly)
{
    // The movie host carries a port, which the movie site's download link must match; the image
    // prefix adds ":888/tupian/" to the image host.
    const Hosts hosts{"movies.example:81", "img.example", "third.example", "update.example"};
    // Replacements match case exactly, unlike the poster marker: capital tags stay, and a link to
    // an unlisted site loses only its "</a>".
    const MarkupCase cases[] = {
        {"line break tag", "a<br />\rb", "a\r\nb"},
        {"link to the third site with its text",
         "<a target=\"_blank\" href=\"http://third.example/\">http://third.example/</a>x", "x"},
        {"a link to another site keeps its tag",
         "<a target=\"_blank\" href=\"http://other.example/\">t</a>",
         "<a target=\"_blank\" "
         "href=\"http://other.example/"
         "\">t"},
        {"paragraphs, screenshot heading, entities, anchors ends, download words",
         "<p>影片截图</p>&hellip;&nbsp;</a>下载地址&middot;", ""},
        {"the movie site's download link",
         "<A href=\"http://movies.example:81\" target=_blank>电影下载</A>", ""},
        {"the image server's address prefix",
         "<p><img alt=\"\" src=\"http://img.example:888/tupian/x.jpg\" /></p>", "x.jpg\" />"},
        {"tags in capitals stay", "<BR />\r<P>x</P></A>", "<BR />\r<P>x</P></A>"},
        {"download words inside a sentence go", "点击下载地址获取", "点击获取"},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripSynopsisMarkup(c.synopsis, hosts), c.stripped);
    }
}

} // namespace
