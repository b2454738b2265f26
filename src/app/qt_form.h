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

// The controls of a form window as the program's handlers use them.
class QtFormControls : public platform::FormControls
{
public:
    std::shared_ptr<platform::Window> window() override { return m_window; }
    std::shared_ptr<platform::ReportList> reportList(const Text& name) override;
    std::shared_ptr<platform::Label> label(const Text& name) override;
    std::shared_ptr<platform::Timer> timer(const Text& name) override;
    std::shared_ptr<platform::PictureBox> pictureBox(const Text& name) override;
    std::shared_ptr<platform::EditBox> editBox(const Text& name) override;

private:
    friend class FormWindow;

    std::shared_ptr<platform::Window> m_window;
    std::map<Text, std::shared_ptr<platform::ReportList>> m_lists;
    std::map<Text, std::shared_ptr<platform::Label>> m_labels;
    std::map<Text, std::shared_ptr<platform::Timer>> m_timers;
    std::map<Text, std::shared_ptr<platform::PictureBox>> m_pictures;
    std::map<Text, std::shared_ptr<platform::EditBox>> m_edits;
};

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
    QtFormControls m_controls;
    std::map<Text, QWidget*> m_widgets;
};

} // namespace brisma::app
