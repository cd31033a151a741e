#include "platform/x11/X11Services.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11GlobalEventMonitor.h"
#include "platform/x11/X11HotKeyRegistrar.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11WindowActivation.h"
#include "platform/x11/X11Workspace.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

class UnavailableWorkspace : public Workspace
{
public:
    bool isAvailable() const override { return false; }
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    QList<RunningApplication> runningApplications() const override { return {}; }
    // The process id needs no X server, so this answer is real even here.
    qint32 ownPid() const override { return qint32(QCoreApplication::applicationPid()); }
};

class UnavailableEventMonitor : public GlobalEventMonitor
{
public:
    bool isAvailable() const override { return false; }
    ModifierFlags currentFlags() const override { return {}; }
    std::unique_ptr<Token> addFlagsChangedMonitor(std::function<void(ModifierFlags)>) override
    {
        // The callback is dropped and will not run; the null token is the only sign of that, so
        // callers must expect it.
        return nullptr;
    }
    std::unique_ptr<Token> addLeftMouseDownMonitor(std::function<void(QPoint)>) override { return nullptr; }
};

class UnavailableHotKeyRegistrar : public HotKeyRegistrar
{
public:
    bool isAvailable() const override { return false; }
    Result registerHotKey(Qt::Key, ModifierFlags, std::function<void()>) override
    {
        return Result::unavailable;
    }
};

class UnavailableKeyboardLayout : public KeyboardLayout
{
public:
    QString charactersIgnoringModifiers(quint32, quint32, bool) override { return QString(); }
};

// Where there is no X server to ask, Qt's request is all there is.
class QtWindowActivation : public WindowActivation
{
public:
    void activate(QWindow &window) override
    {
        // X11WindowActivation::activate() opens with these same two calls; here nothing follows up
        // on a refusal.
        window.raise();
        window.requestActivate();
    }
};

}  // namespace

X11Services::X11Services(const QByteArray &displayName) : m_connection(X11Connection::open(displayName))
{
    // The services receive references to the object that m_connection owns, so the connection must
    // not be replaced while they exist.
    if (m_connection) {
        m_workspace = std::make_unique<X11Workspace>(*m_connection);
        m_eventMonitor = std::make_unique<X11GlobalEventMonitor>(*m_connection);
        m_hotKeyRegistrar = std::make_unique<X11HotKeyRegistrar>(*m_connection);
        m_keyboardLayout = std::make_unique<X11KeyboardLayout>(*m_connection);
        m_windowActivation = std::make_unique<X11WindowActivation>(*m_connection);
    } else {
        m_workspace = std::make_unique<UnavailableWorkspace>();
        m_eventMonitor = std::make_unique<UnavailableEventMonitor>();
        m_hotKeyRegistrar = std::make_unique<UnavailableHotKeyRegistrar>();
        m_keyboardLayout = std::make_unique<UnavailableKeyboardLayout>();
        m_windowActivation = std::make_unique<QtWindowActivation>();
    }
}

// Defined here because the header only declares the service types, and unique_ptr needs them
// complete to delete them.
X11Services::~X11Services() = default;
