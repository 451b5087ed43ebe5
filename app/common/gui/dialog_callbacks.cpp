/*
 * Keeps each hosted QQuickView in step with the QML root object it shows. The constructor wires
 * the root's dialogTitle, dialogFullScreen, width and height changes to the window and installs
 * itself as the view's event filter. The filter turns show, hide, close, key, language and state
 * events into calls on the root's optional dialog functions. A native toolbar is built from the
 * root's dialogToolBar list and rebuilt when the screen, its geometry or a bound item property
 * changes. The view's dynamic dialogType property marks which views are hosted and which one is
 * the main window.
 */
#include "gui/dialog_callbacks.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include "base/application.h"
#include "base/property_binding.h"
#include "gui/dialog.h"
#include "gui/filename_to_icon_converter.h"
#include "gui/linux/mac_dock.h"
#include "gui/linux/native_tool_bar.h"

namespace Mvvm {
namespace Qml {

namespace {

// Limits that lift every size constraint, used while a fixed window is resized.
const QSize kNoMinimum(-1, -1);
const QSize kNoMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

// False for a null object, so callers need not check the root first.
bool hasMethod(const QObject* object, const char* signature) {
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

// Calls one of the root object's optional window functions.
void callIfPresent(QObject* root, const char* name) {
    // Only a function without arguments matches, such as dialogShowed().
    if (hasMethod(root, QByteArray(name).append("()").constData()))
        QMetaObject::invokeMethod(root, name, Qt::DirectConnection);
}

// Connects nothing when the property is missing or has no notify signal.
void connectPropertyNotify(QObject* root, const char* property, QObject* receiver, const char* slot) {
    const QMetaObject* meta = root->metaObject();
    const int index = meta->indexOfProperty(property);
    if (index < 0 || !meta->property(index).hasNotifySignal())
        return;
    // slot + 1 skips the code character the SLOT macro puts before the signature.
    const int slotIndex = receiver->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + 1));
    QObject::connect(root, meta->property(index).notifySignal(), receiver, receiver->metaObject()->method(slotIndex));
}

}  // namespace

// Parented to the view, so it is deleted with it.
DialogCallbacks::DialogCallbacks(QQuickView* view) : QObject(view), m_view(view) {
    if (QObject* root = view->rootObject()) {
        connectPropertyNotify(root, "dialogTitle", this, SLOT(onTitleChanged()));
        connectPropertyNotify(root, "dialogFullScreen", this, SLOT(onViewFullScreenChanged()));
        // Connected only when the root declares the signal, so that the root can close its own
        // window.
        if (root->metaObject()->indexOfSignal("dialogCloseRequested()") >= 0)
            connect(root, SIGNAL(dialogCloseRequested()), view, SLOT(close()));
        connect(view->rootObject(), &QQuickItem::widthChanged, this, &DialogCallbacks::onWidthChanged);
        connect(view->rootObject(), &QQuickItem::heightChanged, this, &DialogCallbacks::onHeightChanged);
    }
    connect(view, &QWindow::screenChanged, this, &DialogCallbacks::resetScreen);
    // Run once now, so the first screen is watched and the toolbar is built at once.
    resetScreen();
    if (isMainWindow()) {
        // Only a main window, and only under a Base::Application, reacts to dock icon clicks.
        if (auto* application = qobject_cast<Base::Application*>(QCoreApplication::instance()))
            connect(application, &Base::Application::dockIconClicked, this, &DialogCallbacks::onDockIconClicked);
    }
    view->installEventFilter(this);
}

DialogCallbacks::~DialogCallbacks() = default;

bool DialogCallbacks::isMainWindow() const {
    // A view without the dialogType property is never the main window.
    const QVariant mark = m_view ? m_view->property("dialogType") : QVariant();
    return mark.isValid() && mark.toInt() == Dialog::MainWindow;
}

void DialogCallbacks::onTitleChanged() {
    if (m_view && m_view->rootObject())
        m_view->setTitle(m_view->rootObject()->property("dialogTitle").toString());
}

void DialogCallbacks::onViewFullScreenChanged() {
    if (!m_view || !m_view->rootObject())
        return;
    if (m_view->rootObject()->property("dialogFullScreen").toBool())
        m_view->showFullScreen();
    else
        m_view->showNormal();
}

void DialogCallbacks::onWidthChanged() {
    followRootSize("width");
}

void DialogCallbacks::onHeightChanged() {
    followRootSize("height");
}

// Example: a fixed window of 400x300 whose root width becomes 500 has its limits cleared, is
// widened to 500, then pinned at 500x300 as both minimum and maximum. Without clearing first, the
// old maximum would hold it at 400. A root without dialogResizable counts as resizable and is only
// resized.
void DialogCallbacks::followRootSize(const char* property) {
    if (!m_view || !m_view->rootObject())
        return;
    QObject* root = m_view->rootObject();
    const QVariant size = root->property(property);
    if (!size.isValid())
        return;
    const bool width = qstrcmp(property, "width") == 0;
    const QVariant resizable = root->property("dialogResizable");
    const bool fixed = resizable.isValid() && !resizable.toBool();
    if (fixed) {
        m_view->setMinimumSize(kNoMinimum);
        m_view->setMaximumSize(kNoMaximum);
    }
    if (width)
        m_view->setWidth(size.toInt());
    else
        m_view->setHeight(size.toInt());
    if (fixed) {
        m_view->setMinimumSize(m_view->size());
        m_view->setMaximumSize(m_view->size());
    }
    m_view->requestUpdate();
}

void DialogCallbacks::onDockIconClicked() {
    if (!m_view)
        return;
    // A hidden or minimized window is shown again; any window is raised.
    if (m_view->visibility() == QWindow::Hidden || m_view->visibility() == QWindow::Minimized)
        m_view->show();
    m_view->raise();
}

void DialogCallbacks::resetScreen() {
    // Drops only this object's connections to the old screen.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = m_view ? m_view->screen() : nullptr;
    if (m_screen)
        connect(m_screen, &QScreen::geometryChanged, this, &DialogCallbacks::resetToolbar);
    resetToolbar();
}

void DialogCallbacks::removeToolbar() {
    if (!m_toolbar)
        return;
    NativeToolBar::removeFromWindow(m_view);
    delete m_toolbar.data();
}

void DialogCallbacks::resetToolbar() {
    // Views without dialogType get no toolbar.
    if (!m_view || !m_view->property("dialogType").isValid())
        return;
    // The old toolbar goes first, so a rebuild never leaves two.
    removeToolbar();
    QObject* root = m_view->rootObject();
    if (!root)
        return;
    const QVariant items = root->property("dialogToolBar");
    // No property, or anything other than a list of QQuickItem, leaves the window without a
    // toolbar.
    if (!items.isValid() || qstrcmp(items.typeName(), "QQmlListProperty<QQuickItem>") != 0)
        return;
    auto* toolbar = new NativeToolBar(m_view);
    toolbar->setIconSize(QSize());
    fillToolBar(toolbar, items.value<QQmlListProperty<QQuickItem>>());
    toolbar->showInWindow(m_view);
    m_toolbar = toolbar;
}

void DialogCallbacks::fillToolBar(NativeToolBar* toolbar, QQmlListProperty<QQuickItem> items) {
    // A list without count or at accessors yields no items.
    if (!items.count || !items.at)
        return;
    const int count = items.count(&items);
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = items.at(&items, i);
        const QVariant text = item ? item->property("text") : QVariant();
        // Items without a text property, null ones included, are skipped.
        if (!text.isValid())
            continue;
        if (text.toString() == QLatin1String("|")) {
            toolbar->addSeparator();
            continue;
        }
        if (text.toString() == QLatin1String("-")) {
            toolbar->addFlexibleSpace();
            continue;
        }
        auto* action = new QAction(toolbar);
        // The bindings write the action with its signals blocked, so its
        // changed() stays silent: the item's own notifications rebuild instead.
        // Queued, as the rebuild deletes the action being updated.
        const QMetaMethod rebuild = metaObject()->method(metaObject()->indexOfSlot("resetToolbar()"));
        // Binds only properties the item has; each binding is a child of the action and is deleted
        // with it.
        const auto bind = [&](const char* from, const char* to, Base::PropertyValueConverter* converter) {
            if (!item->property(from).isValid())
                return;
            new Base::PropertyBinding(action, to, item, from, Base::PropertyBinding::OneWay, converter, action);
            const QMetaProperty property = item->metaObject()->property(item->metaObject()->indexOfProperty(from));
            // UniqueConnection keeps a single rebuild connection when two bound properties share
            // one notify signal.
            if (property.hasNotifySignal())
                connect(item, property.notifySignal(), this, rebuild,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        };
        bind("text", "text", nullptr);
        bind("tooltip", "toolTip", nullptr);
        bind("iconSource", "icon", new FilenameToIconConverter(toolbar));
        bind("enabled", "enabled", nullptr);
        bind("visible", "visible", nullptr);
        // A string-based connect, since trigger() is found on the item only at run time.
        if (item->metaObject()->indexOfSlot("trigger()") >= 0)
            connect(action, SIGNAL(triggered()), item, SLOT(trigger()));
        toolbar->addAction(action);
        connect(action, &QAction::changed, this, &DialogCallbacks::resetToolbar, Qt::QueuedConnection);
    }
}

// Returning true with the event ignored keeps the window open; false lets the close go on.
bool DialogCallbacks::handleClose(QEvent* event) {
    QObject* root = m_view->rootObject();
    // At the end every window closes: the question was asked (or not needed) before the loop ended.
    if (root && !Dialog::isClosingWindows() &&
        (QGuiApplication::quitOnLastWindowClosed() || !QGuiApplication::focusWindow()) &&
        hasMethod(root, "dialogCanClose()")) {
        // Starts as true, so a call that returns nothing lets the window close.
        QVariant canClose(true);
        QMetaObject::invokeMethod(root, "dialogCanClose", Qt::DirectConnection, Q_RETURN_ARG(QVariant, canClose));
        if (!canClose.toBool()) {
            event->ignore();
            return true;
        }
    }
    const bool mainWindow = isMainWindow();
    // A main window that outlives its close, because closing the last window does not quit, keeps
    // its toolbar.
    if (!mainWindow || QGuiApplication::quitOnLastWindowClosed())
        removeToolbar();
    if (mainWindow) {
        const QVariant resizable = root ? root->property("dialogResizable") : QVariant();
        // A fixed-size main window stores an empty rectangle, a resizable one its geometry.
        Dialog::setMainWindowRect(resizable.isValid() && !resizable.toBool() ? QRect() : m_view->geometry());
    }
    return false;
}

bool DialogCallbacks::eventFilter(QObject* watched, QEvent* event) {
    // A view being destroyed is a plain QWindow by now; its last events pass.
    if (!qobject_cast<QQuickView*>(watched) || watched != m_view.data())
        return false;
    QObject* root = m_view->rootObject();
    switch (event->type()) {
    case QEvent::KeyPress:
        // The platform's Close shortcut closes the view through the usual close handling.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Close)) {
            m_view->close();
            event->accept();
            return true;
        }
        return false;
    case QEvent::Show:
        // Undoes the Hide branch: the dock icon comes back when the hidden main window shows
        // again.
        if (isMainWindow() && m_view->property("isDockHidden").toBool()) {
            m_view->setProperty("isDockHidden", false);
            Gui::OSX::MacDock::showIcon();
        }
        callIfPresent(root, "dialogShowed");
        return false;
    case QEvent::Hide:
        callIfPresent(root, "dialogClosed");
        // A main window that stays alive with hiding enabled hides the dock icon. Other windows,
        // and every window when closing the last one quits, are deleted later. A main window that
        // stays without hiding is kept as it is.
        if (isMainWindow() && !QGuiApplication::quitOnLastWindowClosed() && Dialog::hideDockIcon()) {
            m_view->setProperty("isDockHidden", true);
            Gui::OSX::MacDock::hideIcon();
        } else if (!isMainWindow() || QGuiApplication::quitOnLastWindowClosed()) {
            m_view->deleteLater();
        }
        return false;
    case QEvent::Close:
        return handleClose(event);
    case QEvent::LanguageChange:
        // Every text of the view follows a new language, not only those that
        // change anyway. A switch removes and installs several catalogues,
        // each announced on its own: the view is translated once, after them.
        if (!m_retranslating) {
            // Cleared inside the queued call, so a later language switch schedules another
            // retranslation.
            m_retranslating = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_retranslating = false;
                    if (m_view)
                        m_view->engine()->retranslate();
                },
                Qt::QueuedConnection);
        }
        return false;
    case QEvent::WindowStateChange: {
        if (!root)
            return false;
        const Qt::WindowStates state = m_view->windowStates();
        const Qt::WindowStates previous = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        // Maximized is tested before minimized. dialogRestored fires only when leaving one of
        // those states, for example maximized to normal, and not normal to full screen.
        if (state & Qt::WindowMaximized)
            callIfPresent(root, "dialogMaximized");
        else if (state & Qt::WindowMinimized)
            callIfPresent(root, "dialogMinimized");
        else if (previous & (Qt::WindowMinimized | Qt::WindowMaximized))
            callIfPresent(root, "dialogRestored");
        return false;
    }
    default:
        return false;
    }
}

}  // namespace Qml
}  // namespace Mvvm
