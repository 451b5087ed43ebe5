/*
 * Shows QML views as modal dialogs, a main window or plain windows, and runs the native file,
 * folder and message dialogs. A process-wide registry holds the context properties, QML
 * components, import and plugin paths and the main window's rectangle; registrations apply only to
 * views shown after them. Each Dialog object loads its remembered folders from QSettings under its
 * own suffix at construction and writes back only the changed ones when destroyed. Views are
 * tagged with a dialog-type property, by which quitApplication(), showMainWindow() and
 * closeWindows() find the main window later.
 */
#include "gui/dialog.h"

#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QIcon>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "base/file_system.h"
#include "base/graphics.h"
#include "gui/dialog_callbacks.h"
#include "gui/filename_to_icon_converter.h"
#include "gui/image_provider.h"
#include "gui/proxy_image_provider.h"
#include "gui/window.h"

namespace Mvvm {
namespace Qml {

namespace {

// Set only on modal dialogs and the main window; plain windows carry no mark, so the lookups below
// never see them.
const char kDialogTypeMark[] = "dialogType";
const QString kViewModelProperty = QStringLiteral("dataContext");
const QString kMainWindowRectKey = QStringLiteral("Dialog/mainWindowRect");

// Shared by every Dialog object and every view it shows.
struct Registry {
    QMap<QString, QVariant> contextProperties;
    QMap<QString, QString> componentProperties;
    QStringList importPaths;
    QStringList pluginPaths;
    QRect mainWindowRect;
    bool hideDockIcon = false;
    // True only while closeWindows() runs.
    bool closingWindows = false;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// An invalid value tells a root that does not declare the property apart from one that declares it
// with a false or zero value.
QVariant rootProperty(const QQuickView* view, const char* name) {
    return view->rootObject() ? view->rootObject()->property(name) : QVariant();
}

// One forwarding provider per QQuickImageProvider* property of the view model;
// the engine owns the forwarding ones.
void addImageProviders(QQmlEngine* engine, const QObject* viewModel) {
    const QMetaObject* meta = viewModel->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // The type name must match exactly, so a subclass pointer type is not picked up.
        if (!property.isReadable() || qstrcmp(property.typeName(), "QQuickImageProvider*") != 0)
            continue;
        if (auto* provider = property.read(viewModel).value<QQuickImageProvider*>())
            engine->addImageProvider(QString::fromLatin1(property.name()), new Base::Qml::ProxyImageProvider(provider));
    }
}

// A window manager tells the size of a window's frame only once the window is
// shown: a window placed by fitInto is fitted again then, once, when its frame
// reaches past the screen's free area.
class FrameFit : public QObject {
public:
    // Parented to the window, so it is destroyed with it if no frame ever arrives.
    explicit FrameFit(QWindow* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
            return false;
        const QMargins frame = m_window->frameMargins();
        // A null frame means the size is not known yet; the filter keeps waiting.
        if (frame.isNull())
            return false;
        // Removed at the first known frame, so the window is checked, and perhaps moved, at most
        // once.
        m_window->removeEventFilter(this);
        deleteLater();
        const QScreen* screen = m_window->screen();
        if (!screen || screen->availableGeometry().contains(m_window->frameGeometry()))
            return false;
        // Not from within the window's own event.
        const QRect fitted = Gui::Window::fitInto(m_window->size(), frame, m_window->minimumSize(),
                                                  screen->availableGeometry());
        // Deferred to the event loop; the window as the timer's context drops the call if the
        // window is destroyed first, and the pointer check covers the same case.
        QPointer<QWindow> window(m_window);
        QTimer::singleShot(0, m_window, [window, fitted] {
            if (window)
                window->setGeometry(fitted);
        });
        // Events are only watched, never consumed.
        return false;
    }

private:
    QWindow* m_window;
};

// Restores the remembered rectangle where it is mostly visible on some
// screen. Otherwise the window is fitted into the primary screen's free area:
// with the remembered size when the rectangle lies off every screen (a screen
// since removed), with its own when the rectangle is invalid or below the
// view's minimum size.
void placeMainWindow(QQuickView* view) {
    const QRect rect = registry().mainWindowRect;
    const QVariant minWidth = rootProperty(view, "dialogMinWidth");
    const QVariant minHeight = rootProperty(view, "dialogMinHeight");
    // A remembered 800×600 rectangle with dialogMinWidth 1024 counts as too small, so the view is
    // fitted with its own size instead.
    const bool tooSmall = !rect.isNull() && ((minWidth.isValid() && rect.width() < minWidth.toInt()) ||
                                             (minHeight.isValid() && rect.height() < minHeight.toInt()));
    const bool usable = rect.isValid() && !tooSmall;
    if (usable && Gui::Window::mostlyVisible(rect, Gui::Window::screenGeometries())) {
        view->setGeometry(rect);
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    // A platform window knows its frame, where it can, before it is shown.
    view->create();
    const QMargins frame = view->frameMargins();
    const QRect fitted = Gui::Window::fitInto(usable ? rect.size() : view->size(), frame, view->minimumSize(),
                                              primary->availableGeometry());
    // By the frame's corner: a window manager then keeps the title on the screen.
    view->resize(fitted.size());
    view->setFramePosition(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    // Owned by the view through its parent, and it removes itself after the first frame it sees.
    new FrameFit(view);
}

QString documentsFolder() {
    return Base::FileSystem::location(QStandardPaths::DocumentsLocation, false, false);
}

// A remembered or default folder that does not exist (no ~/Videos on this
// desktop, or one removed since) starts the dialog at home, not wherever the
// process happens to run.
QString existingOrHome(const QString& folder) {
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace

// The flag stays set once any different folder was chosen, even if a later choice returns to the
// first one.
void Dialog::Folder::set(const QString& chosen) {
    changed = changed || chosen != path;
    path = chosen;
}

Dialog::Dialog(const QString& defaultDirectory, const QString& settingsSuffix, QObject* parent)
    : QObject(parent), m_settingsSuffix(settingsSuffix) {
    // Used only when the settings hold no folder yet for this key.
    const QString fallback = defaultDirectory.isEmpty() ? documentsFolder() : defaultDirectory;
    QSettings settings;
    // The suffix keeps separate folders for each host, e.g. "Dialog/openDialogDirectory" +
    // "Export".
    m_openDirectory.path = settings.value("Dialog/openDialogDirectory" + settingsSuffix, fallback).toString();
    m_saveDirectory.path = settings.value("Dialog/saveDialogDirectory" + settingsSuffix, fallback).toString();
    m_dirDirectory.path = settings.value("Dialog/dirDialogDirectory" + settingsSuffix, fallback).toString();
    registry().mainWindowRect = settings.value(kMainWindowRectKey, registry().mainWindowRect).toRect();
}

Dialog::~Dialog() {
    QSettings settings;
    // Only what this host changed: another host may have stored newer folders.
    const auto store = [&](const char* key, const Folder& folder) {
        // An empty path, as from a folder that has no canonical form, is never written.
        if (folder.changed && !folder.path.isEmpty())
            settings.setValue(key + m_settingsSuffix, folder.path);
    };
    store("Dialog/openDialogDirectory", m_openDirectory);
    store("Dialog/saveDialogDirectory", m_saveDirectory);
    store("Dialog/dirDialogDirectory", m_dirDirectory);
    // An invalid rectangle is not written, so the stored one stays.
    if (registry().mainWindowRect.isValid())
        settings.setValue(kMainWindowRectKey, registry().mainWindowRect);
}

// Returns the root object's dialogResult, or 0 when the view is gone or the root does not declare
// one. A modal dialog blocks in a local event loop until hidden; every other type returns right
// after showing. A view whose QML fails to load is deleted and a std::runtime_error is thrown.
int Dialog::showDialog(const QString& view, const QVariant& viewModel, int type, QObject* parent, bool hideView) {
    auto* quickView = new QQuickView();
    QWindow* parentWindow = qobject_cast<QWindow*>(parent);
    // Only a null parent falls back to the focus or modal window; a parent that is not a window
    // leaves the dialog without a transient parent.
    if (!parent) {
        parentWindow = QGuiApplication::focusWindow();
        if (!parentWindow)
            parentWindow = QGuiApplication::modalWindow();
    }
    QQmlContext* context = quickView->rootContext();
    const Registry& shared = registry();
    for (auto it = shared.contextProperties.constBegin(); it != shared.contextProperties.constEnd(); ++it)
        context->setContextProperty(it.key(), it.value());
    // Set after the shared properties, so a registered "windowContext" is replaced by the view
    // itself.
    context->setContextProperty(QStringLiteral("windowContext"), quickView);

    // A type other than these three gets no mark and no modality.
    switch (type) {
    case ApplicationModalDialog:
    case WindowModalDialog:
        quickView->setProperty(kDialogTypeMark, type);
        quickView->setTransientParent(parentWindow);
        quickView->setModality(type == ApplicationModalDialog ? Qt::ApplicationModal : Qt::WindowModal);
        break;
    case MainWindow:
        quickView->setProperty(kDialogTypeMark, type);
        break;
    default:
        break;
    }

    if (viewModel.isValid()) {
        // Only a QObject view model gets image providers; any other value is still exposed under
        // dataContext.
        if (const QObject* object = viewModel.value<QObject*>())
            addImageProviders(quickView->engine(), object);
        context->setContextProperty(kViewModelProperty, viewModel);
    }
    // Added before setSource() so the view's imports and plugins resolve on its first load.
    for (const QString& path : shared.importPaths)
        quickView->engine()->addImportPath(path);
    for (const QString& path : shared.pluginPaths)
        quickView->engine()->addPluginPath(path);
    for (auto it = shared.componentProperties.constBegin(); it != shared.componentProperties.constEnd(); ++it) {
        QQmlComponent component(quickView->engine(), QUrl(it.value()));
        // A component that fails to load yields null, which is still exposed under its name.
        QObject* instance = component.create(context);
        // The view's context owns what it made.
        if (instance)
            instance->setParent(quickView);
        context->setContextProperty(it.key(), instance);
    }

    quickView->setSource(QUrl(view));
    quickView->setResizeMode(QQuickView::SizeRootObjectToView);
    // No root object means the QML failed to load.
    if (!quickView->rootObject()) {
        delete quickView;
        throw std::runtime_error("Failed to get root object of dialog");
    }

    // Applies a setting only when the root declares the property; an undeclared dialogTitle leaves
    // the title as it is.
    const auto present = [&](const char* name, auto apply) {
        const QVariant value = rootProperty(quickView, name);
        if (value.isValid())
            apply(value);
    };
    present("dialogTitle", [&](const QVariant& v) { quickView->setTitle(v.toString()); });
    present("dialogIcon", [&](const QVariant& v) { quickView->setIcon(QIcon(resourcePath(v.toString()))); });
    present("dialogFilePath", [&](const QVariant& v) { quickView->setFilePath(v.toString()); });
    present("dialogMinWidth", [&](const QVariant& v) { quickView->setMinimumWidth(v.toInt()); });
    present("dialogMinHeight", [&](const QVariant& v) { quickView->setMinimumHeight(v.toInt()); });
    present("dialogMaxWidth", [&](const QVariant& v) { quickView->setMaximumWidth(v.toInt()); });
    present("dialogMaxHeight", [&](const QVariant& v) { quickView->setMaximumHeight(v.toInt()); });
    // Qt leaves a window outside new limits as it is, and without a window
    // manager nothing else brings it inside them.
    quickView->resize(quickView->size().expandedTo(quickView->minimumSize()).boundedTo(quickView->maximumSize()));

    Qt::WindowStates state = quickView->windowStates();
    Qt::WindowFlags flags = quickView->flags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint |
                            Qt::WindowCloseButtonHint | Qt::WindowFullscreenButtonHint;
    // The flags are read as text, and only the "Qt::Tool" mention has an effect.
    if (rootProperty(quickView, "dialogWindowFlags").toString().contains(QLatin1String("Qt::Tool")))
        flags |= Qt::Tool;
    const QVariant resizable = rootProperty(quickView, "dialogResizable");
    // Only an explicit false makes the view fixed: the old limits are cleared before both are
    // pinned to the current size, so the root's minimum and maximum no longer apply.
    if (resizable.isValid() && !resizable.toBool()) {
        quickView->setMinimumSize(QSize(-1, -1));
        quickView->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        quickView->setMinimumSize(quickView->size());
        quickView->setMaximumSize(quickView->size());
        flags &= ~Qt::WindowFullscreenButtonHint;
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    // A declared property sets or clears its button hint; an undeclared one keeps the default set
    // above.
    const auto button = [&](const char* name, Qt::WindowType hint) {
        const QVariant value = rootProperty(quickView, name);
        if (value.isValid())
            flags.setFlag(hint, value.toBool());
    };
    button("dialogMinimizeButton", Qt::WindowMinimizeButtonHint);
    button("dialogMaximizeButton", Qt::WindowMaximizeButtonHint);
    button("dialogCloseButton", Qt::WindowCloseButtonHint);
    button("dialogFullScreenButton", Qt::WindowFullscreenButtonHint);
    if (rootProperty(quickView, "dialogFullScreen").toBool())
        state = Qt::WindowFullScreen;
    // The context help button is always removed, whatever was asked for.
    quickView->setFlags(flags & ~Qt::WindowContextHelpButtonHint);
    quickView->setWindowStates(state);

    new DialogCallbacks(quickView);

    // The view is deleted later than its hiding, so the root object can be read.
    QPointer<QQuickView> guard(quickView);
    if (type == ApplicationModalDialog || type == WindowModalDialog) {
        // Over the window it belongs to: nothing else places it there when
        // the window manager leaves new windows where they ask to be.
        if (parentWindow && parentWindow->isVisible())
            quickView->setFramePosition(parentWindow->frameGeometry().center() -
                                        QPoint(quickView->width() / 2, quickView->height() / 2));
        QEventLoop loop;
        quickView->show();
        // Connected after show(), so the loop ends on the next visibility change: hiding or
        // closing.
        connect(quickView, &QWindow::visibleChanged, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    } else {
        if (type == MainWindow)
            placeMainWindow(quickView);
        if (hideView)
            quickView->hide();
        else
            quickView->show();
    }
    // A deleted view gives 0.
    return guard ? rootProperty(guard, "dialogResult").toInt() : 0;
}

int Dialog::showDialog(const QString& view, QObject* viewModel, int type, QObject* parent, bool hideView) {
    return showDialog(view, QVariant::fromValue(viewModel), type, parent, hideView);
}

int Dialog::showDialog(const QString& view, int type) {
    return showDialog(view, QVariant(), type, nullptr, false);
}

namespace {

// An empty caption shows the application's name.
QString titleOr(const QString& caption) {
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

// Empty for a path that does not exist.
QString canonicalFolder(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Gives the focus back to the window that had it before a native dialog ran.
class FocusKeeper {
public:
    FocusKeeper() : m_window(QGuiApplication::focusWindow()) {}
    ~FocusKeeper() {
        if (m_window)
            m_window->requestActivate();
    }

private:
    QPointer<QWindow> m_window;
};

}  // namespace

QStringList Dialog::showOpenDialog(bool singleSelect, const QString& filters, const QString& directory,
                                   const QString& caption) {
    FocusKeeper focus;
    const QString start = (directory.isEmpty() ? existingOrHome(m_openDirectory.path) : directory) + QStringLiteral("/*");
    QStringList files;
    if (singleSelect) {
        const QString file = QFileDialog::getOpenFileName(nullptr, titleOr(caption), start, filters);
        if (!file.isEmpty())
            files << file;
    } else {
        files = QFileDialog::getOpenFileNames(nullptr, titleOr(caption), start, filters);
    }
    // Remembers the folder of the first chosen file; a cancelled dialog leaves the folder as it
    // was.
    if (!files.isEmpty())
        m_openDirectory.set(canonicalFolder(QFileInfo(files.constFirst()).absolutePath()));
    return files;
}

QString Dialog::showSaveDialog(const QString& filters, const QString& directory, const QString& caption,
                               const QString& fileName) {
    FocusKeeper focus;
    // "/home/u/Videos", the separator and "clip.mp4" propose that file in that folder.
    const QString start = (directory.isEmpty() ? existingOrHome(m_saveDirectory.path) : directory) + QDir::separator() + fileName;
    const QString file = QFileDialog::getSaveFileName(nullptr, titleOr(caption), start, filters);
    if (!file.isEmpty())
        m_saveDirectory.set(canonicalFolder(QFileInfo(file).absolutePath()));
    return file;
}

QString Dialog::showDirectoryDialog(const QString& directory, const QString& caption) {
    FocusKeeper focus;
    const QString start = directory.isEmpty() ? existingOrHome(m_dirDirectory.path) : directory;
    const QString folder = QFileDialog::getExistingDirectory(nullptr, titleOr(caption), start);
    if (!folder.isEmpty())
        m_dirDirectory.set(canonicalFolder(folder));
    return folder;
}

int Dialog::showMessageDialog(const QString& text, int icon, const QString& caption, const QVariantList& buttons,
                              int defaultIndex, int escapeIndex, const QString& informativeText,
                              const QString& detailedText, QObject* extra) {
    FocusKeeper focus;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), titleOr(caption), text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setInformativeText(informativeText);
    box.setDetailedText(detailedText);
    if (extra) {
        const QVariant pixmap = extra->property("iconPixmap");
        const QVariant source = extra->property("iconSource");
        // The pixmap wins over the source; with an extra object given, the default image is never
        // used, even if it declares neither.
        if (pixmap.isValid())
            box.setIconPixmap(pixmap.value<QPixmap>());
        else if (source.isValid())
            box.setIconPixmap(QPixmap(resourcePath(source.toString())));
    } else if (icon != NoIcon && QFile::exists(QStringLiteral(":/image/osx-messagebox-icon.png"))) {
        box.setIconPixmap(Base::Graphics::deviceDependentPixmap(QStringLiteral(":/image/osx-messagebox-icon.png")));
    }
    QList<QAbstractButton*> added;
    for (const QVariant& entry : buttons) {
        const QVariantMap button = entry.toMap();
        // Each entry is a map such as {text: "Save", role: 0}; the role number is taken as a
        // QMessageBox::ButtonRole.
        added << box.addButton(button.value(QStringLiteral("text")).toString(),
                               static_cast<QMessageBox::ButtonRole>(button.value(QStringLiteral("role")).toInt()));
    }
    // Out-of-range indexes are ignored, leaving QMessageBox's own choice.
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(defaultIndex)));
    if (escapeIndex >= 0 && escapeIndex < added.size())
        box.setEscapeButton(added.at(escapeIndex));
    Gui::Window::centerInActiveWindow(&box, true);
    box.exec();
    // The index of the clicked button in the given list, or -1 when no button was clicked.
    return added.indexOf(box.clickedButton());
}

void Dialog::quitApplication() {
    QObject* root = nullptr;
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        // Only the first marked window is considered.
        if (window->property(kDialogTypeMark) == QVariant(int(MainWindow))) {
            if (auto* view = qobject_cast<QQuickView*>(window))
                root = view->rootObject();
            break;
        }
    }
    // Without a main window, or one whose root lacks dialogCanClose(), the application quits at
    // once.
    if (!root || root->metaObject()->indexOfMethod("dialogCanClose()") < 0) {
        QCoreApplication::quit();
        return;
    }
    // Brought to the front first, so anything dialogCanClose() shows is seen over it.
    showMainWindow();
    QVariant canClose(true);
    // If the call fails, canClose keeps its default of true and the application quits.
    QMetaObject::invokeMethod(root, "dialogCanClose", Qt::DirectConnection, Q_RETURN_ARG(QVariant, canClose));
    if (canClose.toBool())
        QCoreApplication::quit();
}

void Dialog::closeWindows() {
    // Guarded pointers, because closing one view may delete another before its turn.
    QList<QPointer<QQuickView>> views;
    QPointer<QQuickView> mainWindow;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* view = qobject_cast<QQuickView*>(window);
        // Only the windows this host made.
        if (!view || !view->findChild<DialogCallbacks*>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        if (view->property(kDialogTypeMark) == QVariant(int(MainWindow)))
            mainWindow = view;
        else
            views << view;
    }
    // The main window goes last, after its dialogs; when there is none, the null pointer appended
    // is skipped.
    views << mainWindow;
    // isClosingWindows() lets code reached from these closes tell them apart from a user closing a
    // window.
    registry().closingWindows = true;
    for (const QPointer<QQuickView>& view : qAsConst(views)) {
        if (view && view->isVisible())
            view->close();
        // Deleted even when already hidden.
        delete view.data();
    }
    registry().closingWindows = false;
}

bool Dialog::isClosingWindows() {
    return registry().closingWindows;
}

void Dialog::showMainWindow() {
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        // Every marked window is shown and raised, not only the first.
        if (window->property(kDialogTypeMark) == QVariant(int(MainWindow))) {
            window->show();
            window->raise();
        }
    }
}

// Registrations affect views shown afterwards; views already shown keep what they had.
void Dialog::addImportPath(const QString& path) {
    registry().importPaths << path;
}

void Dialog::addPluginPath(const QString& path) {
    registry().pluginPaths << path;
}

void Dialog::addContextProperty(const QString& name, const QVariant& value) {
    // A second value under the same name replaces the first.
    registry().contextProperties.insert(name, value);
}

// The component is created anew for each view shown, and parented to that view.
void Dialog::addQmlComponentContextProperty(const QString& name, const QString& componentUrl) {
    registry().componentProperties.insert(name, componentUrl);
}

void Dialog::setHideDockIcon(bool hide) {
    registry().hideDockIcon = hide;
}

bool Dialog::hideDockIcon() {
    return registry().hideDockIcon;
}

QRect Dialog::mainWindowRect() {
    return registry().mainWindowRect;
}

void Dialog::setMainWindowRect(const QRect& rect) {
    registry().mainWindowRect = rect;
}

void Dialog::setDebugMainPrefix(const QString&) {}

void Dialog::setDebugQmlComponentPrefix(const QString&) {}

void Dialog::reloadDialog(QQuickView*) {}

}  // namespace Qml
}  // namespace Mvvm
