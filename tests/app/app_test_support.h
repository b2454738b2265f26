#pragma once

#include "app/picture_box.h"
#include "app/qt_toolkit.h"
#include "support/recording_skin.h"
#include "support/scratch_files.h"

#include <QMessageBox>
#include <QWidget>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace brisma::test {

// A QtToolkit whose exit only records the code.
class TestToolkit : public app::QtToolkit
{
public:
    TestToolkit();
};

// Runs the event loop until `done` holds; false when it did not within
// `limit`. The loop keeps running meanwhile, so windows and queued calls are
// served.
bool processEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));

// The first visible message box, or null.
QMessageBox* visibleMessageBox();

// The detail window's poster: the picture inside 图片框1's border. Found
// by its type, which qobject_cast cannot tell from any other widget.
app::PictureBoxWidget* posterOf(QWidget& detailWindow);

// Colour of one pixel of the widget as drawn now.
QColor pixelOf(QWidget& widget, int x, int y);

} // namespace brisma::test
