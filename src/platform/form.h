#pragma once

#include "base/types.h"

#include <optional>
#include <vector>

// A window's form as data: the window and each of its controls with the
// settings they start with and the events the program handles. A front end
// builds its windows from these and nothing else, so every front end shows
// the same forms.
namespace brisma::platform {

enum class ControlKind
{
    PictureBox,
    Label,
    Timer,
    ColourButton,
    ReportList,
    EditBox,
};

enum class FormEvent
{
    Created,         // the window's, before it shows
    WillBeDestroyed, // the window's
    Clicked,         // buttons
    DoubleClicked,   // report lists
    Periodic,        // timers
};

// Control settings that are either on or off.
enum ControlFlag : unsigned
{
    NoFlags = 0,
    Hidden = 1u << 0,           // not visible when the window opens
    StretchPicture = 1u << 1,   // the picture fills the box; else own size at the top left
    SingleLineBorder = 1u << 2, // a one-pixel flat border
    SunkenEdge = 1u << 3,       // a one-pixel (shallow) sunken edge
    MultiLine = 1u << 4,        // edit boxes: lines wrapped at the box width
    ReadOnly = 1u << 5,
    VerticalScrollBar = 1u << 6, // with automatic vertical scrolling
    HideSelection = 1u << 7,     // the selection shows only while the control has the focus
};

// Window settings.
enum WindowFlag : unsigned
{
    NoWindowFlags = 0,
    EndsProgramWhenClosed = 1u << 0,
};

struct ListColumn
{
    Text header;
    int width = 0; // pixels
};

// Colours a control starts with; a missing one is the toolkit's default.
struct ControlColours
{
    std::optional<Rgb> text;
    std::optional<Rgb> textBackground; // report lists: behind the rows' text
    std::optional<Rgb> background;     // colour buttons: the normal state
    std::optional<Rgb> hover;          // colour buttons: the mouse over it
    std::optional<Rgb> focus;          // colour buttons: the input focus on it
};

// Every form font is this weight and the GB2312 character set.
inline constexpr int formFontWeight = 400;

struct Control
{
    ControlKind kind = ControlKind::Label;
    Text name;   // the form name, as handlers and front ends look it up
    Text parent; // empty: the window
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Text caption; // labels and buttons; an edit box's initial content
    ControlColours colours;
    Text fontFace;      // empty: none given in the form
    int fontHeight = 0; // character height in pixels; 0: the toolkit's font
    unsigned flags = NoFlags;
    std::vector<FormEvent> events; // the events the program handles
    Text picture;                  // picture boxes: name of a carried picture
    std::vector<ListColumn> columns;
    int period = 0; // timers, milliseconds; 0 stopped
};

struct Form
{
    Text name; // the window's form name
    Text caption;
    int left = 0; // on the screen
    int top = 0;
    int width = 0;
    int height = 0;
    unsigned flags = NoWindowFlags;
    std::vector<FormEvent> events;
    std::vector<Control> controls; // parents before their children

    // Null when the form has no control of that name.
    const Control* control(const Text& controlName) const
    {
        for (const Control& candidate : controls) {
            if (candidate.name == controlName) {
                return &candidate;
            }
        }
        return nullptr;
    }
};

} // namespace brisma::platform
