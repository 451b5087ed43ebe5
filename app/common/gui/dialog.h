#pragma once
// Hosts QML views in windows of their own. showDialog makes one QQuickView per
// call with the view model as "dataContext", the window as "windowContext" and
// the process-wide context properties, takes title, size limits, buttons and
// flags from the root object, and shows the window: a modal one runs a local
// event loop until it closes, the others return at once. The registry of
// context properties and import paths is process-wide; a host object itself
// only remembers the folders of its file dialogs.

#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QQuickView;

namespace Mvvm {
namespace Qml {

class Dialog : public QObject {
    Q_OBJECT

public:
    enum DialogType { ApplicationModalDialog = 0, WindowModalDialog = 1, FloatingDialog = 2, MainWindow = 3 };
    Q_ENUM(DialogType)
    enum IconType { NoIcon = 0, InformationIcon = 1, WarningIcon = 2, CriticalIcon = 3, QuestionIcon = 4 };
    Q_ENUM(IconType)
    enum ButtonType { AcceptButton = 0, RejectButton = 1, DestructiveButton = 2, CriticalButton = 3 };
    Q_ENUM(ButtonType)

    // An empty default folder means the user's documents folder.
    explicit Dialog(const QString& defaultDirectory = QString(), const QString& settingsSuffix = QString(),
                    QObject* parent = nullptr);
    ~Dialog() override;

    // Throws std::runtime_error when the view has no root object. The result is
    // the root object's dialogResult (0 without one), read after a modal window
    // closed or right after showing any other.
    Q_INVOKABLE int showDialog(const QString& view, const QVariant& viewModel, int type = ApplicationModalDialog,
                               QObject* parent = nullptr, bool hideView = false);
    int showDialog(const QString& view, QObject* viewModel, int type = ApplicationModalDialog,
                   QObject* parent = nullptr, bool hideView = false);
    Q_INVOKABLE int showDialog(const QString& view, int type = ApplicationModalDialog);

    Q_INVOKABLE QStringList showOpenDialog(bool singleSelect = true, const QString& filters = QString(),
                                           const QString& directory = QString(), const QString& caption = QString());
    Q_INVOKABLE QString showSaveDialog(const QString& filters = QString(), const QString& directory = QString(),
                                       const QString& caption = QString(), const QString& fileName = QString());
    Q_INVOKABLE QString showDirectoryDialog(const QString& directory = QString(), const QString& caption = QString());
    // buttons: maps of "text" and "role" (a ButtonType). The index of the
    // pressed button, or -1 for any other (the box's own OK without buttons).
    Q_INVOKABLE int showMessageDialog(const QString& text, int icon = NoIcon, const QString& caption = QString(),
                                      const QVariantList& buttons = QVariantList(), int defaultIndex = -1,
                                      int escapeIndex = -1, const QString& informativeText = QString(),
                                      const QString& detailedText = QString(), QObject* extra = nullptr);

    // Asks the main window's dialogCanClose() first, when it has one.
    Q_INVOKABLE void quitApplication();
    // The one way out of every window at the end: after the event loop, before
    // the view models go, each window is closed (the main window last, its
    // close handling saving its rectangle, nothing asked again) and deleted,
    // so that no view outlives the objects it binds to.
    static void closeWindows();
    // True while closeWindows runs.
    static bool isClosingWindows();

    static void showMainWindow();
    static void addImportPath(const QString& path);
    static void addPluginPath(const QString& path);
    static void addContextProperty(const QString& name, const QVariant& value);
    static void addQmlComponentContextProperty(const QString& name, const QString& componentUrl);
    static void setHideDockIcon(bool hide);
    static bool hideDockIcon();

    // The main window's rectangle, restored when a main window is shown.
    static QRect mainWindowRect();
    static void setMainWindowRect(const QRect& rect);

    // Accepted for the start-up's sake; they change nothing.
    static void setDebugMainPrefix(const QString& prefix);
    static void setDebugQmlComponentPrefix(const QString& prefix);
    static void reloadDialog(QQuickView* view);

private:
    // A folder as loaded, and whether this host chose another since.
    struct Folder {
        QString path;
        bool changed = false;
        void set(const QString& chosen);
    };

    QString m_settingsSuffix;
    Folder m_openDirectory;
    Folder m_saveDirectory;
    Folder m_dirDirectory;
};

}  // namespace Qml
}  // namespace Mvvm
