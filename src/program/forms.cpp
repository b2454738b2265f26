/*
 * Builds the program's three windows as plain form data: the main window with its banner, category
 * buttons and movie list, the detail window, and the player window. The colourButton and textBox
 * helpers stamp out controls that differ only in place, caption and colours, all with one shared
 * font face. Each public accessor builds its form once, in a function-local static, and hands out
 * a reference to it from then on. The handlers find controls by the names in forms.h, so a name
 * changed here must change there too; controls named only here are never looked up.
 */
#include "program/forms.h"

namespace brisma::program {
namespace {

using platform::Control;
using platform::ControlKind;
using platform::FormEvent;

// The face of every control that shows text, except the spinner label, whose face the main
// window's created handler sets.
const Text formFont = "微软雅黑";
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb black = rgb(0, 0, 0);

// The background of a colour button in its three states; the text colour is not part of the look,
// it is always white.
struct ButtonLook
{
    Rgb normal;
    Rgb hover;
    Rgb focus;
};

// A colour button on the window: white text in every state.
Control colourButton(const Text& name, int left, int top, int width, int height,
                     const Text& caption, const ButtonLook& look)
{
    // Only Clicked is listed, so that is the only event a colour button passes to the window's
    // onEvent.
    Control button{.kind = ControlKind::ColourButton,
                   .name = name,
                   .left = left,
                   .top = top,
                   .width = width,
                   .height = height,
                   .caption = caption,
                   .fontFace = formFont,
                   .fontHeight = 14,
                   .events = {FormEvent::Clicked}};
    // The look's first colour is the plain background; hover and focus take the other two.
    button.colours = {
        .text = white, .background = look.normal, .hover = look.hover, .focus = look.focus};
    return button;
}

// The detail window's two text boxes differ only in place and edge.
Control textBox(const Text& name, int left, int top, int width, int height, unsigned edge)
{
    // Both boxes are read-only, multi-line and scroll vertically; the caller picks only the edge:
    // SunkenEdge for the synopsis, SingleLineBorder for the links.
    return {.kind = ControlKind::EditBox,
            .name = name,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .colours = {.text = black, .background = white},
            .fontFace = formFont,
            .fontHeight = 12,
            .flags = edge | platform::MultiLine | platform::ReadOnly | platform::VerticalScrollBar |
                     platform::HideSelection};
}

// Closing this window ends the program; Created and WillBeDestroyed reach MainWindow's onCreated
// and onWillBeDestroyed.
platform::Form makeMainWindow()
{
    // The banner's name is also the parent of the controls drawn on it, so both uses must stay the
    // same string.
    const Text banner = "图片框1";
    platform::Form form{.name = "MainWindow",
                        .caption = "Brisma v5.0",
                        .left = 50,
                        .top = 50,
                        .width = 781,
                        .height = 625,
                        .flags = platform::EndsProgramWhenClosed,
                        .events = {FormEvent::Created, FormEvent::WillBeDestroyed}};
    // The category buttons sit 72 pixels apart from top 84, at left -4 so their left edge is cut
    // off. The spinner and status labels start hidden; a category click shows them. The step
    // timer's period of 30 equals MainWindow::glyphStepMilliseconds, and the pause timer starts at
    // 0, stopped, until a finished turn of the glyph starts it. A category button's click reaches
    // onCategoryClicked only when its name equals some catalogue category's buttonName. The list's
    // third column has width 0, so it holds a value without showing it.
    form.controls = {
        {.kind = ControlKind::PictureBox,
         .name = banner,
         .left = -32,
         .top = 0,
         .width = 936,
         .height = 80,
         .flags = platform::StretchPicture,
         .picture = "main-banner-top.bmp"},
        {.kind = ControlKind::PictureBox,
         .name = "图片框2",
         .parent = banner,
         .left = 80,
         .top = 40,
         .width = 56,
         .height = 40,
         .picture = "main-banner-logo.bmp"},
        // No face in the form: the glyph font's face is set at creation.
        {.kind = ControlKind::Label,
         .name = names::spinner,
         .parent = banner,
         .left = 320,
         .top = 49,
         .width = 32,
         .height = 24,
         .caption = "标签",
         .fontHeight = 16,
         .flags = platform::Hidden},
        {.kind = ControlKind::Label,
         .name = names::status,
         .parent = banner,
         .left = 352,
         .top = 48,
         .width = 128,
         .height = 24,
         .caption = "正在获取电影信息",
         .fontFace = formFont,
         .fontHeight = 15,
         .flags = platform::Hidden},
        {.kind = ControlKind::Timer,
         .name = names::stepTimer,
         .parent = banner,
         .left = 372,
         .top = 16,
         .width = 26,
         .height = 26,
         .events = {FormEvent::Periodic},
         .period = 30},
        {.kind = ControlKind::Timer,
         .name = names::pauseTimer,
         .parent = banner,
         .left = 398,
         .top = 16,
         .width = 26,
         .height = 26,
         .events = {FormEvent::Periodic},
         .period = 0},
        colourButton("超级按钮_最新电影", -4, 84, 240, 65, "最新热门电影",
                     {rgb(218, 84, 45), rgb(215, 78, 38), rgb(168, 61, 30)}),
        colourButton("超级按钮_BD高清", -4, 156, 240, 65, "BD高清",
                     {rgb(12, 100, 233), rgb(10, 88, 205), rgb(7, 70, 165)}),
        colourButton("超级按钮_1018P", -4, 228, 240, 65, "1018P",
                     {rgb(196, 0, 206), rgb(175, 0, 185), rgb(141, 0, 149)}),
        colourButton("超级按钮_720P", -4, 300, 240, 65, "720P",
                     {rgb(214, 165, 1), rgb(199, 154, 1), rgb(182, 123, 1)}),
        colourButton("超级按钮_3D", -4, 372, 240, 65, "3D电影专区",
                     {rgb(0, 163, 0), rgb(0, 153, 0), rgb(0, 119, 0)}),
        colourButton(names::playerButton, -4, 444, 240, 65, "免费在线云播",
                     {rgb(255, 106, 106), rgb(215, 78, 38), rgb(255, 151, 151)}),
        // Lies beyond the window's right edge, so nobody sees it.
        colourButton(names::thunderMemberButton, 1404, 587, 295, 62, "免费迅雷会员",
                     {rgb(128, 128, 255), rgb(106, 106, 255), rgb(106, 106, 255)}),
        {.kind = ControlKind::ReportList,
         .name = names::movieList,
         .left = 242,
         .top = 84,
         .width = 527,
         .height = 425,
         .colours = {.text = black, .textBackground = white, .background = white},
         .fontFace = formFont,
         .fontHeight = 12,
         .flags = platform::SunkenEdge,
         .events = {FormEvent::DoubleClicked},
         .columns = {{"标题", 300}, {"日期", 100}, {"地址", 0}}},
        {.kind = ControlKind::PictureBox,
         .name = "图片框3",
         .left = 0,
         .top = 514,
         .width = 896,
         .height = 80,
         .flags = platform::StretchPicture,
         .picture = "main-banner-bottom.jpg"},
    };
    return form;
}

// No caption here: the created handler fills it, together with the poster, synopsis and links, for
// the selected movie.
platform::Form makeDetailWindow()
{
    // The caption is the movie's title, set by the created handler.
    platform::Form form{.name = "DetailWindow",
                        .left = 50,
                        .top = 50,
                        .width = 781,
                        .height = 555,
                        .events = {FormEvent::Created}};
    // The poster fills the left 262 pixels; the synopsis starts at 262 beside it, and the links
    // box runs under both from top 403.
    form.controls = {
        {.kind = ControlKind::PictureBox,
         .name = names::poster,
         .left = 0,
         .top = 0,
         .width = 262,
         .height = 400,
         .flags = platform::StretchPicture | platform::SingleLineBorder},
        textBox(names::synopsisBox, 262, 0, 512, 400, platform::SunkenEdge),
        textBox(names::linksBox, 2, 403, 768, 124, platform::SingleLineBorder),
    };
    return form;
}

// The form lists no window events; only the play button's Clicked reaches PlayerWindow.
platform::Form makePlayerWindow()
{
    platform::Form form{.name = "PlayerWindow",
                        .caption = "免费在线云播放器",
                        .left = 50,
                        .top = 50,
                        .width = 785,
                        .height = 283};
    // The edit box's caption is its starting text, which the user has to replace with a link.
    form.controls = {
        {.kind = ControlKind::PictureBox,
         .name = "图片框1",
         .left = 0,
         .top = 0,
         .width = 784,
         .height = 112,
         .flags = platform::StretchPicture,
         .picture = "player_banner.jpg"},
        // Real text, not a hint: it stays until the user edits it.
        {.kind = ControlKind::EditBox,
         .name = "编辑框1",
         .left = 16,
         .top = 160,
         .width = 584,
         .height = 32,
         .caption = "请在此输入视频链接（thunder、ftp、http、ed2k、magnet、xplan、bt）",
         .colours = {.text = rgb(8, 168, 218), .background = white},
         .fontFace = formFont,
         .fontHeight = 12,
         .flags = platform::SunkenEdge | platform::HideSelection},
        colourButton(names::playButton, 608, 160, 160, 32, "播放",
                     {rgb(149, 215, 241), rgb(128, 207, 238), rgb(111, 202, 236)}),
    };
    return form;
}

} // namespace

// Each form is built on the first call only; C++ makes that first construction happen once even
// when threads race, and the reference stays valid for the rest of the program.
const platform::Form& mainWindowForm()
{
    static const platform::Form form = makeMainWindow();
    return form;
}

const platform::Form& detailWindowForm()
{
    static const platform::Form form = makeDetailWindow();
    return form;
}

const platform::Form& playerWindowForm()
{
    static const platform::Form form = makePlayerWindow();
    return form;
}

} // namespace brisma::program
