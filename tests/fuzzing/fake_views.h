/*
 * Fakes of the toolkit controls that only keep what they are given, so the fuzzers' checks can
 * read it back afterwards. List holds rows of exactly three cells: writes outside a row or column
 * are ignored, and reads outside them return empty text. Toolkit records each message box's text.
 * It runs thread routines on the caller's thread. Its URL reads, file writes and form loads all
 * return empty or false.
 */
#pragma once

#include "platform/toolkit.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Minimal stand-ins for the controls the catalogue and detail code fill:
// they keep what they are given and nothing else, so a fuzzer can check it.
namespace brisma::fuzz {

class List : public platform::ReportList
{
public:
    void deleteAllRows() override { rows.clear(); }
    int insertRow() override
    {
        // Each new row starts with three empty cells, which matches the three-column bound in
        // setCell and cell. The returned index is the new last row, for example 0 for the first
        // row inserted.
        rows.emplace_back(3);
        return static_cast<int>(rows.size()) - 1;
    }
    void setCell(int row, int column, const Text& text) override
    {
        // An out-of-range write is dropped instead of growing the row or the list.
        if (row >= 0 && row < rowCount() && column >= 0 && column < 3) {
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        }
    }
    Text cell(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= 3) {
            return {};
        }
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    // The first row counts as selected whenever any row exists; an empty list reports -1.
    int selectedRow() const override { return rows.empty() ? -1 : 0; }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    void setTextColour(Rgb) override {}
    void setTextBackgroundColour(Rgb) override {}
    void setBackgroundColour(Rgb) override {}

    std::vector<std::vector<Text>> rows;
};

class FlagLabel : public platform::Label
{
public:
    void setVisible(bool shown) override { visible = shown; }
    void setCaption(const Text&) override {}
    void setFontFaceName(const Text&) override {}

    bool visible = true;
};

class Picture : public platform::PictureBox
{
public:
    void setPicture(const Bytes& bytes) override { m_picture = bytes; }
    Bytes picture() const override { return m_picture; }

private:
    Bytes m_picture;
};

class Edit : public platform::EditBox
{
public:
    void setText(const Text& text) override { m_text = text; }
    void appendText(const Text& text) override { m_text += text; }
    Text text() const override { return m_text; }

private:
    Text m_text;
};

class Caption : public platform::Window
{
public:
    void setCaption(const Text& text) override { caption = text; }

    Text caption;
};

// Message boxes are counted; nothing else of the toolkit is expected.
class Toolkit : public platform::Toolkit
{
public:
    int messageBox(const Text& text, int) override
    {
        messages.push_back(text);
        // Every box answers OK, whatever buttons the second argument asks for.
        return platform::AnswerOk;
    }
    // The routine finishes before this returns, so work handed to a thread is done by the time the
    // load call returns and its results can be checked at once.
    void startThread(std::function<void()> routine) override { routine(); }
    Bytes readUrl(const Text&) override { return {}; }
    void openInBrowser(const Text&) override {}
    bool writeFile(const std::string&, const Bytes&) override { return false; }
    bool loadForm(const platform::Form&, std::shared_ptr<platform::FormHandlers>) override
    {
        return false;
    }
    int addMemoryFont(const Bytes&) override { return 0; }
    void removeMemoryFont(int) override {}
    void runtimeErrorBox(const Text&) override {}
    void exitProgram(int) override {}
    std::optional<int> exitCode() const override { return std::nullopt; }
    int runMessageLoop() override { return 0; }

    std::vector<Text> messages;
};

} // namespace brisma::fuzz
