import QtQuick 2.15
import QtTest 1.15
import quillmark.application 1.0 as App
import quillmark.mvvm 1.0 as Mvvm
import quillmark.notification 1.0 as Notification
import quillmark.vantor 1.0 as Vantor

TestCase {
    id: testCase
    name: "Modules"

    function test_enumsReachable() {
        compare(App.MediaItemViewModel.ConvertState, 2)
        compare(App.MediaItemViewModel.ConvertError, 4)
        compare(Notification.NotificationType.Done, 2)
        compare(Mvvm.Dialog.MainWindow, 3)
    }

    function test_qmlTypesOfTheModules_data() {
        return [
            { tag: "notification view", source: "import quillmark.notification 1.0; UserNotificationCenter {}" },
            { tag: "window host", source: "import quillmark.mvvm 1.0; Dialog {}" },
            { tag: "item control", source: "import QtQuick.Templates 2.15; import quillmark.vantor 1.0; MediaItemControl {"
                  + " cancelAction: Action {} downloadAction: Action {} restartAction: Action {} pauseAction: Action {}"
                  + " playAction: Action {} }" },
        ]
    }

    function test_qmlTypesOfTheModules(data) {
        var object = Qt.createQmlObject(data.source, testCase)
        verify(object)
        object.destroy()
    }

    function test_viewModelsAreUncreatable_data() {
        return [
            { tag: "MediaItemViewModel" }, { tag: "SettingsViewModel" }, { tag: "PlayerViewModel" },
        ]
    }

    function test_viewModelsAreUncreatable(data) {
        var message = ""
        try {
            Qt.createQmlObject("import quillmark.application 1.0; " + data.tag + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Cant'create " + data.tag + "!")
    }
}
