/*
 * Turns a platform::Form description into a live Qt window. The constructor places the window and
 * builds each control in form order. For each control it creates a widget, registers a platform
 * handle in the control table and records the widget by name so that later controls can use it as
 * their parent. Events are connected only when the control lists them, and each one reaches the
 * shared handlers with the control's name. Helper functions turn form flags and optional colours
 * into palettes, style sheets and frame styles.
 */
#include "app/qt_form.h"

#include "app/colour_button.h"
#include "app/controls.h"
#include "app/picture_box.h"
#include "app/qt_conversions.h"
#include "app/report_list.h"
#include "resources/resources.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace brisma::app {
namespace {

using platform::Control;
using platform::FormEvent;

// An unset colour keeps the fallback, so a control overrides only what the form gives.
QColor colourOr(const std::optional<Rgb>& colour, const QColor& fallback)
{
    return colour ? toQColor(*colour) : fallback;
}

// A multi-line box in the form's colours whatever the skin's; with
// HideSelection, the selection is drawn as plain text without the focus.
QPalette textBoxColours(QPalette colours, const Control& control)
{
    const QColor text = colourOr(control.colours.text, colours.color(QPalette::Text));
    const QColor base = colourOr(control.colours.background, colours.color(QPalette::Base));
    // All three groups get the colours, so the box looks the same whether it is focused, unfocused
    // or disabled.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, base);
        colours.setColor(group, QPalette::Text, text);
    }
    // Only the Inactive group changes, so the selection blends into the text once the box loses
    // focus and stays highlighted while it has focus.
    if ((control.flags & platform::HideSelection) != 0) {
        colours.setColor(QPalette::Inactive, QPalette::Highlight, base);
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    }
    return colours;
}

// A single-line box draws its colours and edge from a style sheet, which the
// skin's style sheet does not override.
QString lineBoxStyle(const Control& control)
{
    // Unlike the multi-line box, unset colours fall back to fixed black on white rather than to
    // the current palette.
    const QString text = colourOr(control.colours.text, Qt::black).name(QColor::HexRgb);
    const QString base = colourOr(control.colours.background, Qt::white).name(QColor::HexRgb);
    QString edge = QStringLiteral("border: none;");
    // SunkenEdge is checked first and wins when both edge flags are set; a dark top and left with
    // a light bottom and right gives the sunken look.
    if ((control.flags & platform::SunkenEdge) != 0) {
        edge = QStringLiteral("border: 1px solid; border-color: #a0a0a0 #ffffff #ffffff #a0a0a0;");
    } else if ((control.flags & platform::SingleLineBorder) != 0) {
        edge = QStringLiteral("border: 1px solid #000000;");
    }
    QString style =
        QStringLiteral("QLineEdit { color: %1; background-color: %2; %3 padding: 0 2px; }")
            .arg(text, base, edge);
    // The :!focus rule hides the selection only while the box is unfocused, which matches the
    // palette approach used for multi-line boxes.
    if ((control.flags & platform::HideSelection) != 0) {
        style += QStringLiteral(" QLineEdit:!focus { selection-color: %1;"
                                " selection-background-color: %2; }")
                     .arg(text, base);
    }
    return style;
}

void setEdge(QFrame& frame, unsigned flags)
{
    // Same precedence as lineBoxStyle: a sunken edge beats a single-line border, and with neither
    // flag there is no frame.
    if ((flags & platform::SunkenEdge) != 0) {
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if ((flags & platform::SingleLineBorder) != 0) {
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    } else {
        frame.setFrameStyle(QFrame::NoFrame);
    }
    frame.setLineWidth(1);
}

void setFormFont(QWidget& widget, const Control& control)
{
    // A zero or negative height leaves the inherited font, so a face given alone is never applied.
    if (control.fontHeight > 0) {
        widget.setFont(formFont(control.fontFace, control.fontHeight));
    }
}

} // namespace

QFont formFont(const Text& face, int height)
{
    QFont font;
    // An empty face keeps the default family instead of asking for an empty one.
    if (!face.empty()) {
        font.setFamilies({toQString(face)});
    }
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    return font;
}

void place(QWidget& widget, int left, int top, int width, int height)
{
    widget.move(left, top);
    widget.resize(width, height);
}

FormWindow::FormWindow(const platform::Form& form, std::shared_ptr<platform::FormHandlers> handlers)
    : QWidget(nullptr), m_form(form), m_handlers(std::move(handlers))
{
    setObjectName(toQString(form.name));
    setWindowTitle(toQString(form.caption));
    move(form.left, form.top);
    setFixedSize(form.width, form.height);
    // The control table gets a handle on the window itself before any control is added.
    m_controls.setWindow(std::make_shared<QtWindow>(this));
    // Form order matters, because a control can name as its parent only a control built before it.
    for (const Control& control : m_form.controls) {
        build(control);
    }
}

FormWindow::~FormWindow()
{
    const auto& events = m_form.events;
    // Only a form that lists WillBeDestroyed hears it. This runs before QWidget's destructor
    // deletes the child widgets, so the handler can still reach the controls.
    if (std::find(events.begin(), events.end(), FormEvent::WillBeDestroyed) != events.end()) {
        m_handlers->onWillBeDestroyed();
    }
}

bool FormWindow::runCreated()
{
    const auto& events = m_form.events;
    // A form without a Created handler always opens.
    if (std::find(events.begin(), events.end(), FormEvent::Created) == events.end()) {
        return true;
    }
    return m_handlers->onCreated(m_controls);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; QtToolkit::loadForm sets WA_DeleteOnClose, so the window is
    // then deleted.
    event->accept();
    if ((m_form.flags & platform::EndsProgramWhenClosed) != 0) {
        // Closing this window ends the program, other windows or not.
        QCoreApplication::quit();
    }
}

void FormWindow::build(const Control& control)
{
    QWidget* parent = this;
    // A parent name that matches no built widget falls back to the window itself.
    if (!control.parent.empty()) {
        const auto found = m_widgets.find(control.parent);
        parent = found != m_widgets.end() ? found->second : this;
    }
    QWidget* widget = nullptr;
    switch (control.kind) {
    case platform::ControlKind::PictureBox:
        widget = buildPictureBox(control, parent);
        break;
    case platform::ControlKind::Label:
        widget = buildLabel(control, parent);
        break;
    // A timer has no widget, so it returns before the naming, placing and map entry below, and a
    // timer can never be a parent.
    case platform::ControlKind::Timer:
        buildTimer(control);
        return;
    case platform::ControlKind::ColourButton:
        widget = buildColourButton(control, parent);
        break;
    case platform::ControlKind::ReportList:
        widget = buildReportList(control, parent);
        break;
    case platform::ControlKind::EditBox:
        widget = buildEditBox(control, parent);
        break;
    }
    widget->setObjectName(toQString(control.name));
    place(*widget, control.left, control.top, control.width, control.height);
    if ((control.flags & platform::Hidden) != 0) {
        widget->setVisible(false);
    }
    // A duplicate name overwrites the earlier entry, so later children attach to the last control
    // built with that name.
    m_widgets[control.name] = widget;
}

QWidget* FormWindow::buildPictureBox(const Control& control, QWidget* parent)
{
    const auto fit = (control.flags & platform::StretchPicture) != 0
                         ? PictureBoxWidget::Fit::Stretch
                         : PictureBoxWidget::Fit::OwnSize;
    QWidget* outer = nullptr;
    PictureBoxWidget* box = nullptr;
    if ((control.flags & (platform::SingleLineBorder | platform::SunkenEdge)) != 0) {
        // The border is drawn inside the box's size, around the picture.
        auto* frame = new QFrame(parent);
        setEdge(*frame, control.flags);
        box = new PictureBoxWidget(fit, frame);
        // The inner box sits one pixel inside on each side: a 100 x 60 control gets a 98 x 58
        // picture at (1, 1).
        place(*box, 1, 1, control.width - 2, control.height - 2);
        outer = frame;
    } else {
        box = new PictureBoxWidget(fit, parent);
        outer = box;
    }
    if (!control.picture.empty()) {
        // A picture named "logo.jpg" is paired with a carried "logo.jpg.ppm"; view gives that copy
        // without copying, and its bytes live as long as the program.
        box->setCarriedPicture(resources::load(control.picture),
                               resources::view(control.picture + ".ppm"));
    }
    // The platform handle wraps the inner picture box, not the frame that is named and placed.
    m_controls.add(control.name, std::make_shared<QtPictureBox>(box));
    return outer;
}

QWidget* FormWindow::buildLabel(const Control& control, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setFormFont(*label, control);
    auto handle = std::make_shared<QtLabel>(label);
    handle->setCaption(control.caption);
    m_controls.add(control.name, handle);
    return label;
}

void FormWindow::buildTimer(const Control& control)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(toQString(control.name));
    // Only a bound Periodic event connects timeout; an unbound timer is still created and
    // registered, but its ticks reach no handler.
    if (binds(control, FormEvent::Periodic)) {
        connect(timer, &QTimer::timeout, this,
                [this, name = control.name] { fire(name, FormEvent::Periodic); });
    }
    auto handle = std::make_shared<QtTimer>(timer);
    handle->setPeriod(control.period);
    m_controls.add(control.name, handle);
}

QWidget* FormWindow::buildColourButton(const Control& control, QWidget* parent)
{
    // Any colour the form leaves unset becomes 0, so the button still has a colour for all three
    // states.
    const auto colour = [](const std::optional<Rgb>& value) { return value.value_or(0); };
    const ColourButton::Colours colours{colour(control.colours.background),
                                        colour(control.colours.hover),
                                        colour(control.colours.focus)};
    auto* button = new ColourButton(control.caption, colours, parent);
    setFormFont(*button, control);
    if (binds(control, FormEvent::Clicked)) {
        connect(button, &QPushButton::clicked, this,
                [this, name = control.name] { fire(name, FormEvent::Clicked); });
    }
    return button;
}

QWidget* FormWindow::buildReportList(const Control& control, QWidget* parent)
{
    ReportListColours colours;
    // Each colour the form leaves unset keeps the ReportListColours default.
    colours.text = control.colours.text.value_or(colours.text);
    colours.textBackground = control.colours.textBackground.value_or(colours.textBackground);
    colours.background = control.colours.background.value_or(colours.background);
    std::optional<QFont> font;
    // Only a positive height gives the list its own font; otherwise the list receives none.
    if (control.fontHeight > 0) {
        font = formFont(control.fontFace, control.fontHeight);
    }
    auto* list = new ReportListWidget(parent, colours, font);
    setEdge(*list, control.flags);
    std::vector<ReportListWidget::Column> columns;
    for (const platform::ListColumn& column : control.columns) {
        columns.push_back({column.header, column.width});
    }
    list->setColumns(columns);
    if (binds(control, FormEvent::DoubleClicked)) {
        list->onDoubleClicked = [this, name = control.name] {
            fire(name, FormEvent::DoubleClicked);
        };
    }
    m_controls.add(control.name, std::make_shared<QtReportList>(list));
    return list;
}

QWidget* FormWindow::buildEditBox(const Control& control, QWidget* parent)
{
    const bool readOnly = (control.flags & platform::ReadOnly) != 0;
    if ((control.flags & platform::MultiLine) != 0) {
        auto* box = new QPlainTextEdit(parent);
        box->setReadOnly(readOnly);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The vertical scroll bar is either always shown or never shown, never shown on demand;
        // the horizontal one stays off because lines wrap at the widget width.
        box->setVerticalScrollBarPolicy((control.flags & platform::VerticalScrollBar) != 0
                                            ? Qt::ScrollBarAlwaysOn
                                            : Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFormFont(*box, control);
        setEdge(*box, control.flags);
        // The palette starts from the box's current one, so anything the form leaves unset keeps
        // that palette's value.
        box->setPalette(textBoxColours(box->palette(), control));
        auto handle = std::make_shared<QtEditBox>(box);
        handle->setText(control.caption);
        m_controls.add(control.name, handle);
        return box;
    }
    auto* box = new QLineEdit(toQString(control.caption), parent);
    box->setReadOnly(readOnly);
    setFormFont(*box, control);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Qt stops at 32767 characters by default; the form sets no limit.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setStyleSheet(lineBoxStyle(control));
    // Shows the start of a long initial text rather than its end.
    box->setCursorPosition(0);
    m_controls.add(control.name, std::make_shared<QtEditBox>(box));
    return box;
}

bool FormWindow::binds(const Control& control, FormEvent event) const
{
    return std::find(control.events.begin(), control.events.end(), event) != control.events.end();
}

void FormWindow::fire(const Text& controlName, FormEvent event)
{
    // Every connected event goes through here to the single handlers object that the whole form
    // shares.
    m_handlers->onEvent(controlName, event);
}

} // namespace brisma::app
