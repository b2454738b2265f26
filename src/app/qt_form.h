#pragma once

#include "platform/form.h"
#include "platform/toolkit.h"

#include <QFont>
#include <QWidget>

#include <map>
#include <memory>

namespace brisma::app {

// A form font: `face` (none when empty), regular weight, `height` pixels.
QFont formFont(const Text& face, int height);

// Puts `widget` at `left`, `top` in its parent (or on the screen for a
// window) with the size `width` x `height`.
void place(QWidget& widget, int left, int top, int width, int height);

// A window built from its form: every control as the form gives it, each
// named by its form name, and the form's events bound to the handlers. It
// keeps nothing of its own about how the form looks.
class FormWindow : public QWidget
{
public:
    FormWindow(const platform::Form& form, std::shared_ptr<platform::FormHandlers> handlers);
    // Runs the will-be-destroyed handler while the controls still exist.
    ~FormWindow() override;

    // The created handler, when the form binds it; false stops the opening.
    bool runCreated();

    const platform::Form& form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build(const platform::Control& control);
    QWidget* buildPictureBox(const platform::Control& control, QWidget* parent);
    QWidget* buildLabel(const platform::Control& control, QWidget* parent);
    void buildTimer(const platform::Control& control);
    QWidget* buildColourButton(const platform::Control& control, QWidget* parent);
    QWidget* buildReportList(const platform::Control& control, QWidget* parent);
    QWidget* buildEditBox(const platform::Control& control, QWidget* parent);
    bool binds(const platform::Control& control, platform::FormEvent event) const;
    void fire(const Text& controlName, platform::FormEvent event);

    platform::Form m_form;
    std::shared_ptr<platform::FormHandlers> m_handlers;
    platform::ControlTable m_controls;
    std::map<Text, QWidget*> m_widgets;
};

} // namespace brisma::app
