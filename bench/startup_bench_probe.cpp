// The start-up bench's probe: a Qt generic plugin that the bench has Qt load
// into both programs it measures (QT_QPA_GENERIC_PLUGINS), so that neither
// program carries code for being measured. It ends the process as soon as
// the first window has been exposed and painted, after writing that
// window's title to the file named by BRISMA_STARTUP_PROBE_REPORT, so that
// the bench can tell the main window from, say, a message box.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

class FirstWindowProbe : public QObject
{
public:
    explicit FirstWindowProbe(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                m_seen = true;
                // Queued: the window paints while this expose event is
                // handled, and that belongs to the start-up.
                QMetaObject::invokeMethod(
                    this, [title = window->title()] { report(title); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    [[noreturn]] static void report(const QString& title)
    {
        if (const char* path = std::getenv("BRISMA_STARTUP_PROBE_REPORT")) {
            if (std::FILE* file = std::fopen(path, "wb")) {
                std::fputs(title.toUtf8().constData(), file);
                std::fclose(file);
            }
        }
        // What follows the first window (the message loop, tear-down) is
        // not start-up.
        ::_exit(0);
    }

    bool m_seen = false;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_bench_probe.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* probe = new FirstWindowProbe(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "startup_bench_probe.moc"
