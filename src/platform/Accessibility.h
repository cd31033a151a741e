#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <variant>

/// Reads other applications' user interfaces: the elements of their menus and the element under a
/// point on the screen. Element handles and attribute reads keep the names of the accessibility
/// interface that the menu reader and the click observer are written against.
///
/// The reads may be made from any thread. They block while the other application answers, and
/// each has a timeout, so a hung application makes them fail instead of hang. Reads made inside a
/// job given to runJob() run on the thread that does the reading and cost no hand-over.
class Accessibility : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kMenuBarAttribute = "AXMenuBar";
    static constexpr const char *kChildrenAttribute = "AXChildren";
    static constexpr const char *kTitleAttribute = "AXTitle";
    static constexpr const char *kMenuItemCmdCharAttribute = "AXMenuItemCmdChar";
    static constexpr const char *kMenuItemCmdModifiersAttribute = "AXMenuItemCmdModifiers";
    static constexpr const char *kRoleAttribute = "AXRole";
    /// The "AXRole" of a menu item (not of a title in a menu bar).
    static constexpr const char *kMenuItemRole = "AXMenuItem";
    /// The option of isProcessTrustedWithOptions() that asks for the prompt.
    static constexpr const char *kTrustedCheckOptionPrompt = "AXTrustedCheckOptionPrompt";

    /// Bits of "AXMenuItemCmdModifiers".
    enum MenuItemModifier {
        menuItemModifierShift = 1,
        menuItemModifierOption = 2,
        menuItemModifierControl = 4,
        /// Set when Command (Super) is not part of the shortcut.
        menuItemModifierNoCommand = 8,
    };

    enum class Error {
        success,
        failure,
        illegalArgument,
        invalidElement,
        cannotComplete,
        attributeUnsupported,
        noValue,
        apiDisabled,
    };

    /// One element of another application's user interface. Handles are released when the last
    /// copy goes; they may be released on any thread.
    class Element
    {
    public:
        virtual ~Element() = default;
        /// Equal for two handles of the same element.
        virtual QByteArray identity() const = 0;
    };
    using ElementRef = std::shared_ptr<const Element>;

    /// An attribute's value: none, a string, a number, an element or an array of elements.
    using Value = std::variant<std::monostate, QString, qint64, ElementRef, QList<ElementRef>>;

    using QObject::QObject;

    /// True when this process may read other applications. Never prompts.
    virtual bool isProcessTrusted() = 0;

    /// isProcessTrusted(); when it is false and `options` holds kTrustedCheckOptionPrompt = true,
    /// asks for the prompt by emitting trustPromptRequested(). Any thread.
    bool isProcessTrustedWithOptions(const QVariantMap &options)
    {
        const bool trusted = isProcessTrusted();
        if (!trusted && options.value(QString::fromLatin1(kTrustedCheckOptionPrompt)).toBool())
            emit trustPromptRequested();
        return trusted;
    }

    /// Turns accessibility on for the desktop session. Only the user's explicit request may call
    /// this. False when it could not be turned on. Main thread.
    virtual bool enable() = 0;

    /// The root element of the application with this process id. Always an element; reads fail
    /// when there is no such application.
    virtual ElementRef createApplication(qint32 pid) = 0;
    /// The element that stands for the whole screen, for copyElementAtPosition().
    virtual ElementRef createSystemWide() = 0;

    /// The element at a point given in global screen coordinates: origin at the top-left corner
    /// of the primary screen, y growing downwards. Our own windows are never looked into.
    virtual Error copyElementAtPosition(const ElementRef &element, float x, float y, ElementRef *result) = 0;

    /// Held while the layer follows the menus that other applications open.
    class MenuWatch
    {
    public:
        virtual ~MenuWatch() = default;
    };
    /// Follows, for as long as the watch is held, the menus that other applications open from now
    /// on, so that copyElementAtPosition() finds the items of popup and context menus too, which
    /// the desktop shows outside every window's tree. Each application then reports what it
    /// shows, so hold it only while hit tests are wanted. Main thread; release the watch before
    /// this object goes.
    virtual std::unique_ptr<MenuWatch> watchMenus() = 0;
    /// Reads one attribute. `value` is set to none first and stays none when there is none.
    virtual Error copyAttributeValue(const ElementRef &element, const QString &attribute, Value *value) = 0;

    /// Runs `job` on the thread that reads elements, after the jobs given before it. Jobs still
    /// queued when the object is destroyed are dropped.
    virtual void runJob(std::function<void()> job) = 0;

signals:
    /// A caller asked for the prompt. Emitted on the caller's thread: connect queued.
    void trustPromptRequested();
};
