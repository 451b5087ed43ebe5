// The main window shown by the window host over a real main view model on a
// private X server: files dropped and chosen, the message boxes answered by
// real clicks, every menu entry, the close check, and screenshots of the
// window empty, converting and done in <build>/screenshots. Run by ctest
// under xvfb-run; elsewhere it skips.
#include <sys/stat.h>

#include <functional>
#include <memory>

#include <QDropEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "converter/application_links.h"
#include "converter/viewmodel/main.h"
#include "converter_fixtures.h"
#include "feedback/links.h"
#include "feedback/message_center.h"
#include "feedback/opened_urls.h"
#include "gui/dialog.h"
#include "gui/on_modal.h"
#include "gui/translator.h"
#include "gui/xvfb/screen_capture.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "base/action.h"
#include "notification/user_notification_action.h"
#include "notification/user_notification_center.h"
#include "softwareupdate/manager.h"
#include "shown_main_window.h"
#include "support/loopback_http_server.h"
#include "views/file_dialog_answers.h"
#include "views/view_test_setup.h"

using Mvvm::Qml::Dialog;
using ViewModel::Main;
using ViewModel::MediaItem;

namespace {

// Every wait in this file uses this many milliseconds; the QTRY_* macros, qWaitFor and the guard
// timers that end a stuck event loop with exit code 1 all take it.
constexpr int patience = 60000;
// The source URL that ShownWindowWatcher compares each exposed view's source against to recognise
// the about box.
const QString aboutView = QStringLiteral("qrc:/gui/qml/quillmark/gui/About.qml");

// Depth first and pre-order: each child is appended before its own children, so a parent always
// comes before its descendants in `found`.
void collectItems(QQuickItem* from, QList<QQuickItem*>& found) {
    for (QQuickItem* child : from->childItems()) {
        found << child;
        collectItems(child, found);
    }
}

// The shown item that `matches`, popups included: they live in the window's
// overlay, not under the view's root.
QQuickItem* shownItem(QQuickWindow* window, const std::function<bool(QQuickItem*)>& matches) {
    // Starts at contentItem so that overlay popups are searched too. The first match in tree order
    // wins. An item with opacity 0 counts as hidden, so something still fading in or out is not
    // returned.
    QList<QQuickItem*> items;
    collectItems(window->contentItem(), items);
    for (QQuickItem* item : items)
        if (item->isVisible() && item->opacity() > 0 && matches(item))
            return item;
    // Null when nothing matches, so callers can wait on it with QTRY_VERIFY or pass it straight to
    // click(), which refuses null.
    return nullptr;
}

// Any item with a clicked() signal whose text is exactly `text` counts as a button. With two such
// buttons shown, the one earlier in tree order is chosen.
QQuickItem* shownButton(QQuickWindow* window, const QString& text) {
    return shownItem(window, [&](QQuickItem* item) {
        return item->metaObject()->indexOfSignal("clicked()") >= 0 && item->property("text").toString() == text;
    });
}

// Clicks the middle of `item` as laid out in the window's next frame.
bool click(QQuickWindow* window, QQuickItem* item) {
    // A null item, such as a failed findChild, makes the QVERIFY around the call fail instead of
    // crashing. Waiting for a frame makes the mapped geometry match what is on screen.
    if (!item || !qmtest::waitForFrame(window))
        return false;
    // The centre is mapped to scene coordinates and rounded by toPoint, for example a 100 x 31
    // button at 10, 20 is clicked at 60, 36.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}

// Rows come in the model's order, each read through its "object" role and cast to MediaItem.
QList<MediaItem*> itemsOf(Main& main) {
    QAbstractItemModel* model = main.mediaItems();
    const int role = model->roleNames().key("object");
    QList<MediaItem*> found;
    for (int row = 0; row < model->rowCount(); ++row)
        found << qobject_cast<MediaItem*>(model->data(model->index(row, 0), role).value<QObject*>());
    return found;
}

// Sorted so that comparisons do not depend on the order in which rows were added; the expected
// lists are sorted the same way.
QStringList sortedInputs(Main& main) {
    QStringList inputs;
    for (MediaItem* item : itemsOf(main))
        inputs << item->inputPath();
    inputs.sort();
    return inputs;
}

// True for an empty list, so callers wait on it only after addItem has returned true and a row
// exists.
bool allInState(Main& main, MediaItem::State state) {
    for (MediaItem* item : itemsOf(main))
        if (item->state() != state)
            return false;
    return true;
}

// Runs `handler` on the next window showing `source` once it is up.
class ShownWindowWatcher : public QObject {
public:
    // The filter is installed on the whole application, so it also sees windows that do not exist
    // yet, such as the about box opened later.
    ShownWindowWatcher(const QString& source, std::function<void(QQuickView*)> handler)
        : m_source(source), m_handler(std::move(handler)) {
        qApp->installEventFilter(this);
    }

protected:
    // Fires at most once: the handler is moved out and cleared, so later exposes and repaints of
    // the same view are ignored. The call is queued with the view as context, so it runs inside
    // the dialog's own loop after the expose has been handled. The timer is dropped if the view
    // goes first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* view = qobject_cast<QQuickView*>(watched);
        if (event->type() == QEvent::Expose && view && view->isExposed() && view->source() == QUrl(m_source) &&
            m_handler) {
            auto handler = std::move(m_handler);
            m_handler = nullptr;
            QTimer::singleShot(0, view, [handler, view] { handler(view); });
        }
        // Returns false so the expose still reaches the view.
        return false;
    }

private:
    QString m_source;
    std::function<void(QQuickView*)> m_handler;
};

}  // namespace

// The slots run in declaration order and share one window, view model and list. Cleanup empties
// the list between tests. quitWhileConverting leaves a pipe behind for
// updaterQuitWithANotificationOnScreen, and that test tears down the view model.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (ctest runs this under xvfb-run)");
        QVERIFY(m_home.isValid());
        qmtest::fillNarrowCache();
        // A closed main window only hides, and no close asks the check,
        // unless a test says otherwise.
        QGuiApplication::setQuitOnLastWindowClosed(false);

        // "-shortest" makes ffmpeg stop at the shorter of the video and tone sources, giving one
        // short clip with both streams.
        QVERIFY(qmtest::makeMedia(media("clip.mp4"),
                                  qmtest::videoSource() + qmtest::toneSource() + QStringList{"-shortest"}));
        // Converting for seconds, long enough to act on it meanwhile.
        QVERIFY(qmtest::makeMedia(media("long.wav"), {"-f", "lavfi", "-i",
                                                      "sine=frequency=440:sample_rate=8000:duration=1200"}));
        // A few kilobytes of one repeated byte under a video name. Its name gets it accepted, its
        // conversion fails, and this gives the failed item that closeWithoutConverting needs.
        QFile noise(media("noise.mp4"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray(4096, '\x5a'));
        noise.close();

        // The notification centre, translator and links come before Main is built.
        m_center = Notification::ViewModel::UserNotificationCenter::initialize();
        Gui::Translator::initialize(QStringLiteral("Audrel"), QString());
        // helpLinks_data builds the same table, so the URLs it expects are the ones the menu
        // opens.
        Feedback::Links::reset(std::make_unique<Audrel::ApplicationLinks>());
        // A feed with an empty channel, so the update check has something to fetch but no update
        // to offer.
        m_server.serve("/appcast.xml", 200,
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<rss version=\"2.0\"><channel><title>Audrel</title></channel></rss>");
        // The pool is shared with the update manager and runs its requests on m_context.
        m_pool.reset(new quillmark::http::HttpRequestsPool(m_context, 2));
        m_manager = QSharedPointer<SoftwareUpdate::Manager>::create("audrel", "Audrel", "3.0.1",
                                                                    m_server.url("/appcast.xml"), m_context, m_pool);
        m_main = std::make_unique<Main>(m_manager, nullptr);
        // Outputs are written under the private home.
        m_main->settingsViewModel()->setPath(m_home.file("out"));

        // Null when the view did not become visible, which fails the next check.
        m_view = qmtest::showMainWindow(m_host, *m_main);
        QVERIFY(m_view);
        m_root = m_view->rootObject();
        QVERIFY(m_root);
        QCOMPARE(m_view->title(), QString("Audrel"));
        // The message box that boxText, cleanup and the answer clicks all work through.
        m_box = m_root->property("messageDialog").value<QObject*>();
        QVERIFY(m_box);
        // Xvfb has no window manager to apply the minimum size.
        m_view->resize(m_view->size().expandedTo(m_view->minimumSize()));
        QVERIFY(QTest::qWaitForWindowExposed(m_view, patience));
        // Keyboard input from keyClick and keySequence later goes to the active window.
        m_view->requestActivate();
        screenshot("main_window_empty.png");
    }

    // Runs after every test function and every data row. The box is closed first so that its
    // buttons do not catch the next test's clicks. The list is emptied last.
    void cleanup() {
        if (m_box && m_box->property("opened").toBool())
            QMetaObject::invokeMethod(m_box, "closeDialog");
        // The search box's text is the filter phrase: clearing it clears both.
        // A box left open would show again with the next test's items.
        if (QObject* box = m_root ? m_root->findChild<QObject*>("searchBox") : nullptr)
            box->setProperty("text", QString());
        // QML function arguments are var, hence the QVariant argument; false closes the search
        // box.
        if (QObject* toolBar = m_root ? m_root->findChild<QObject*>("toolBar") : nullptr)
            QVERIFY(QMetaObject::invokeMethod(toolBar, "setSearchActive", Q_ARG(QVariant, false)));
        if (m_main) {
            // Also clears the phrase on the model itself, in case it was set there directly, as
            // placeholder does.
            m_main->mediaItems()->setFilterPhrase(QString());
            m_main->clearItems(true);
        }
    }

    // Returns at once when initTestCase skipped. After updaterQuitWithANotificationOnScreen has
    // run, m_main is null and there is nothing left to do here.
    void cleanupTestCase() {
        if (!m_main)
            return;
        // The opening of a pipe returns only once someone writes into it.
        if (!m_pipe.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(qmtest::feedPipe(m_pipe) && allInState(*m_main, MediaItem::ErrorState), patience);
        // The view is deleted before the view model, so QML never outlives the object it reads.
        m_main->clearItems(true);
        delete m_view;
        m_main.reset();
        // Conversions left running by cleared items must end before the application object goes.
        QVERIFY(MediaItem::waitForAbandonedConversions(patience));
    }

    // Names that a URL escapes survive the drop; the refused file among them
    // is left out without a word, and so are links that name no file.
    void dropFiles() {
        // Expected input paths: every dropped file except the one with the refused extension.
        QStringList accepted;
        // Links that name no file, one before and one after the files, must be ignored without a
        // box.
        QList<QUrl> urls{QUrl("https://example.org/watch?v=1")};
        // '#', a literal "%25", a double space, a trailing space and non-Latin script:
        // fromLocalFile percent-encodes each of these, and the added input path must still equal
        // the copied path.
        for (const QString& name : QStringList{"a#b.mp4", "50%25.mp4", "clip.vob", "two  words .mp4", "Bücher 日本.mp4"}) {
            const QString path = copyOfClip("dropped/" + name);
            urls << QUrl::fromLocalFile(path);
            if (!name.endsWith(".vob"))
                accepted << path;
        }
        urls << QUrl("ftp://example.org/clip.mp4");
        accepted.sort();
        // drop() goes through enter, move and drop as a real drag would.
        QVERIFY(drop(urls));
        QCOMPARE(sortedInputs(*m_main), accepted);
        // Unlike the file dialog, a refused file in a drop opens no box.
        QVERIFY(!m_box->property("opened").toBool());
    }

    // Three files chosen in the dialog, the second refused: the box names it,
    // "Skip" goes on with the third, "Stop" ends there.
    void chooseFiles_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("thirdAdded");
        QTest::newRow("skip") << "Skip" << true;
        QTest::newRow("stop") << "Stop" << false;
    }

    void chooseFiles() {
        QFETCH(QString, answer);
        QFETCH(bool, thirdAdded);
        const QStringList chosen{copyOfClip("chosen/1 one.mp4"), copyOfClip("chosen/2 two.vob"),
                                 copyOfClip("chosen/3 three.mp4")};
        // The counter keeps growing across tests and rows, so only the rise by one is checked.
        const int answered = m_answers.property("answeredCount").toInt();
        // Under "Video Files" the dialog would drop the refused file from the
        // selection; the names sort in the order chosen.
        QStringList filters;
        // answerNext is called only from inside this handler, once the dialog is up, after "All
        // Files" has been selected. value(2) returns an empty string when there are fewer filters,
        // instead of going out of range.
        onModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                filters = dialog->nameFilters();
                dialog->selectNameFilter(filters.value(2));
            }
            m_answers.answerNext(chosen);
        });
        // The list is empty after cleanup, so the placeholder's add button is shown.
        QVERIFY(click(m_view, m_root->findChild<QQuickItem*>("placeholderAddButton")));
        QCOMPARE(m_answers.property("answeredCount").toInt(), answered + 1);
        // Index 2, selected above, is "All Files".
        QCOMPARE(filters, QStringList({"Video Files (*.avi *.mkv *.wmv *.mp4 *.m4v *.flv *.3gp *.mpg *.mpeg *.webm "
                                       "*.ts *.m2ts *.dv *.mov *.qt *.divx *.xvid)",
                                       "Music Files (*.mp3 *.m4a *.wma *.ogg *.wav *.flac *.ape *.aac *.ac3)",
                                       "All Files (*.*)"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_box->property("opened").toBool(), patience);
        QCOMPARE(boxText("title"), QString("File format unsupported due to licensing restrictions."));
        // The description carries the refused file's full path.
        QCOMPARE(boxText("description"), chosen[1]);
        // Adding stops at the refused file until the box is answered, so only the first file is in
        // the list so far.
        QCOMPARE(sortedInputs(*m_main), QStringList{chosen[0]});

        QVERIFY(click(m_view, shownButton(m_view, answer)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_box->property("opened").toBool(), patience);
        const QStringList expected = thirdAdded ? QStringList{chosen[0], chosen[2]} : QStringList{chosen[0]};
        QTRY_COMPARE_WITH_TIMEOUT(sortedInputs(*m_main), expected, patience);
    }

    // The invitation with its button while the list is empty; the search text
    // alone while the phrase hides every item; nothing while rows show.
    void placeholder() {
        auto* text = m_root->findChild<QQuickItem*>("placeholderText");
        auto* button = m_root->findChild<QQuickItem*>("placeholderAddButton");
        QVERIFY(text && button);
        QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), patience);
        QCOMPARE(text->property("text").toString(),
                 QString("Click \"Add Video\" or drop video files here and the conversion will start instantly."));
        QVERIFY(button->isVisible());

        // One visible row hides the placeholder.
        QVERIFY(m_main->addItem(copyOfClip("placeholder/Holiday.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(!text->isVisible(), patience);
        m_main->mediaItems()->setFilterPhrase("no such title");
        QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), patience);
        QCOMPARE(text->property("text").toString(), QString("No items match the search query"));
        QVERIFY(!button->isVisible());
        // The lower-case phrase is expected to match "Holiday.mp4".
        m_main->mediaItems()->setFilterPhrase("holiday");
        QTRY_VERIFY_WITH_TIMEOUT(!text->isVisible(), patience);
    }

    // A phrase left in the search box still filters: after Remove All and a
    // new add that it hides, the placeholder says why the list is empty. An
    // open box hides over the empty list, Find waking nothing, and comes back
    // with its phrase once items do.
    void placeholderForAPhraseLeftInTheBox_data() {
        QTest::addColumn<bool>("boxOpen");
        QTest::addColumn<QString>("screenshotName");
        QTest::newRow("closed box") << false << "main_window_no_match.png";
        QTest::newRow("open box") << true << "main_window_no_match_search_open.png";
    }

    // Each row adds one clip, types a phrase that hides it, and empties the list through Remove
    // All before adding the clip again.
    void placeholderForAPhraseLeftInTheBox() {
        QFETCH(bool, boxOpen);
        QFETCH(QString, screenshotName);
        QVERIFY(m_main->addItem(copyOfClip("placeholder/Holiday.mp4")));
        auto* box = m_root->findChild<QQuickItem*>("searchBox");
        auto* text = m_root->findChild<QQuickItem*>("placeholderText");
        auto* filterButton = m_root->findChild<QQuickItem*>("filterButton");
        auto* counter = m_root->findChild<QQuickItem*>("counter");
        QVERIFY(box && text && filterButton && counter);
        // Waits through shownItem so that opacity counts too, and the button is not clicked while
        // it is still fading in.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(m_view, [](QQuickItem* item) { return item->objectName() == "filterButton"; }),
                                 patience);
        QVERIFY(click(m_view, filterButton));
        // The keys typed next go to whatever has active focus, so the box must have it first.
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible() && box->hasActiveFocus(), patience);
        // A QByteArray's size leaves out its terminating null, so this sends exactly the five
        // letters.
        for (const char key : QByteArray("zebra"))
            QTest::keyClick(m_view.data(), key);
        // The phrase follows each key at once; no wait is needed.
        QCOMPARE(m_main->mediaItems()->filterPhrase(), QString("zebra"));
        if (!boxOpen) {
            QTest::keyClick(m_view.data(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), patience);
            QCOMPARE(m_main->mediaItems()->filterPhrase(), QString("zebra"));
        }

        // "Remove" keeps the outputs; either answer empties the list.
        QVERIFY(triggerEntry("Remove All"));
        QTRY_VERIFY_WITH_TIMEOUT(m_box->property("opened").toBool(), patience);
        QVERIFY(click(m_view, shownButton(m_view, "Remove")));
        QTRY_COMPARE_WITH_TIMEOUT(m_main->itemsCount(), 0, patience);
        QTRY_VERIFY_WITH_TIMEOUT(!m_box->property("opened").toBool(), patience);
        // The visibility checks below read the state of the next rendered frame, after the list
        // emptied.
        QVERIFY(qmtest::waitForFrame(m_view));
        QVERIFY(!box->isVisible());
        QVERIFY(!filterButton->isVisible());
        QVERIFY(!counter->isVisible());
        // The Find shortcut must not bring the box back while the list is empty.
        QTest::keySequence(m_view.data(), QKeySequence::Find);
        QVERIFY(!box->isVisible());
        // Typing goes nowhere while the box is hidden.
        QTest::keyClick(m_view.data(), 's');
        // The 's' was not appended either.
        QCOMPARE(box->property("text").toString(), QString("zebra"));
        if (boxOpen)
            screenshot("main_window_emptied_search_open.png");
        // The phrase hides this new row, so the placeholder explains the empty list.
        QVERIFY(m_main->addItem(copyOfClip("placeholder/Holiday.mp4")));

        QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), patience);
        QCOMPARE(text->property("text").toString(), QString("No items match the search query"));
        QVERIFY(!m_root->findChild<QQuickItem*>("placeholderAddButton")->isVisible());
        // The box comes back open only in the row that left it open; the filter button and counter
        // take its place otherwise.
        QTRY_COMPARE_WITH_TIMEOUT(box->isVisible(), boxOpen, patience);
        QCOMPARE(filterButton->isVisible(), !boxOpen);
        QCOMPARE(counter->isVisible(), !boxOpen);
        QCOMPARE(box->property("text").toString(), QString("zebra"));
        QCOMPARE(m_main->mediaItems()->filterPhrase(), QString("zebra"));
        QCOMPARE(m_main->itemsCount(), 1);
        screenshot(screenshotName);
    }

    // "Remove" keeps the outputs on disk, "Delete Files" deletes them; either
    // empties the list.
    void removeAll_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("outputsKept");
        QTest::newRow("remove") << "Remove" << true;
        QTest::newRow("delete files") << "Delete Files" << false;
    }

    void removeAll() {
        QFETCH(QString, answer);
        QFETCH(bool, outputsKept);
        // Waits until both are done, so their outputs exist on disk.
        addDoneClips(2);
        QStringList outputs;
        // Paths are collected before the items, and their outputPath, go away.
        for (MediaItem* item : itemsOf(*m_main))
            outputs << item->outputPath();

        QVERIFY(triggerEntry("Remove All"));
        QTRY_VERIFY_WITH_TIMEOUT(m_box->property("opened").toBool(), patience);
        QCOMPARE(boxText("title"), QString("Are you sure that you want to remove all items from the list?"));
        QCOMPARE(boxText("description"), QString("You can also delete files permanently."));
        // The box offers Cancel too, next to the two answers.
        QVERIFY(shownButton(m_view, "Cancel"));
        QVERIFY(click(m_view, shownButton(m_view, answer)));
        QTRY_COMPARE_WITH_TIMEOUT(m_main->itemsCount(), 0, patience);
        for (const QString& output : outputs)
            QVERIFY2(QFileInfo::exists(output) == outputsKept, qPrintable(output));
    }

    // Without converting items the window closes without asking.
    void closeWithoutConverting_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("finished") << "finished";
        QTest::newRow("paused") << "paused";
        QTest::newRow("failed") << "failed";
    }

    void closeWithoutConverting() {
        QFETCH(QString, kind);
        // Three ways to end up with no converting item: done, failed on the noise file, or paused
        // part way through the long tone.
        if (kind == "finished") {
            addDoneClips(1);
        } else if (kind == "failed") {
            QVERIFY(m_main->addItem(media("noise.mp4")));
            QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::ErrorState), patience);
        } else {
            QVERIFY(m_main->addItem(media("long.wav")));
            QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::ConvertState), patience);
            QVERIFY(triggerEntry("Pause All"));
            QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::PauseState), patience);
        }
        // None of the three counts as converting.
        QCOMPARE(m_main->convertCount(), 0);
        QVariant canClose;
        // Calls the close check the window uses. A QML function returns var, hence the QVariant
        // return argument.
        QVERIFY(QMetaObject::invokeMethod(m_root, "dialogCanClose", Q_RETURN_ARG(QVariant, canClose)));
        QVERIFY(canClose.toBool());
        // Nothing asked: the check answered without opening the box.
        QVERIFY(!m_box->property("opened").toBool());
    }

    // Every help entry opens its link from the product's table.
    void helpLinks_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("url");
        Audrel::ApplicationLinks links;
        QTest::newRow("help") << "Help Center" << links.webHelpUrl();
        QTest::newRow("tutorial") << "Video Tutorials" << links.webVideoTutorial();
        QTest::newRow("feedback") << "Feedback" << links.webFeedbackUrl();
        QTest::newRow("support") << "Support" << links.mailSupport();
        QTest::newRow("facebook") << "Facebook" << links.webFacebookUrl();
        QTest::newRow("twitter") << "Twitter" << links.webTwitterUrl();
        QTest::newRow("reddit") << "Reddit" << links.webRedditUrl();
        QTest::newRow("youtube") << "Youtube" << links.webYouTubeUrl();
        QTest::newRow("instagram") << "Instagram" << links.webInstagramUrl();
    }

    void helpLinks() {
        QFETCH(QString, entry);
        QFETCH(QString, url);
        // OpenedUrls collects every URL the application opens; it is cleared so that exactly one
        // new one is counted.
        m_urls.urls.clear();
        QVERIFY(triggerEntry(entry));
        QTRY_COMPARE_WITH_TIMEOUT(m_urls.urls.size(), 1, patience);
        // For mailto links only the prefix is compared, since the opened URL may carry more after
        // it.
        if (url.startsWith("mailto:"))
            QVERIFY2(m_urls.urls[0].toString().startsWith(url), qPrintable(m_urls.urls[0].toString()));
        else
            QCOMPARE(m_urls.urls[0], QUrl(url, QUrl::TolerantMode));
    }

    // Edit, Tools and the rest of File and Help.
    void otherEntries() {
        // Pause and resume all.
        QVERIFY(m_main->addItem(media("long.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::ConvertState), patience);
        QVERIFY(triggerEntry("Pause All"));
        QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::PauseState), patience);
        QVERIFY(triggerEntry("Resume All"));
        // After Resume All the single item converts again.
        QTRY_VERIFY_WITH_TIMEOUT(m_main->convertCount() == 1, patience);
        m_main->clearItems(true);

        // The file dialog, cancelled.
        m_answers.cancelNext();
        const int answered = m_answers.property("answeredCount").toInt();
        QVERIFY(triggerEntry("Add Video..."));
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.property("answeredCount").toInt(), answered + 1, patience);
        // Cancelling adds nothing.
        QCOMPARE(m_main->itemsCount(), 0);

        // The update check asks the feed.
        const int requests = m_server.requests().size();
        QVERIFY(triggerEntry("Check For Updates..."));
        // One more request to the server, the appcast.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, patience);
        // The check can be asked for again once the previous one has finished.
        QTRY_VERIFY_WITH_TIMEOUT(m_main->isCheckUpdatesAvailable(), patience);

        // The preferences in the window's modal layer.
        auto* layer = m_root->findChild<QQuickItem*>("modalDialog");
        QVERIFY(layer);
        QVERIFY(triggerEntry("Preferences..."));
        QTRY_VERIFY_WITH_TIMEOUT(layer->property("opened").toBool(), patience);
        // The layer's content is the preferences view, bound to the same settings view model that
        // Main holds.
        auto* preferences = layer->property("content").value<QObject*>();
        QVERIFY(preferences);
        QCOMPARE(preferences->property("viewModel").value<QObject*>(), m_main->settingsViewModel());
        QMetaObject::invokeMethod(layer, "closeDialog");
        // The fade hidden means the closing animation is over and the layer no longer covers the
        // window.
        auto* fade = layer->findChild<QQuickItem*>("fade");
        QVERIFY(fade);
        QTRY_VERIFY_WITH_TIMEOUT(!fade->isVisible(), patience);

        // The about box, modal over the main window; it runs its own loop.
        QString aboutTitle;
        bool aboutOverMain = false;
        // Must exist before About is triggered, because the about box's loop runs inside the
        // trigger. Closing it from the handler lets that loop end, so the trigger can return.
        ShownWindowWatcher watcher(aboutView, [&](QQuickView* about) {
            aboutTitle = about->title();
            aboutOverMain = about->transientParent() == m_view && about->modality() == Qt::ApplicationModal;
            QMetaObject::invokeMethod(about->rootObject(), "dialogCloseRequested");
        });
        QVERIFY(triggerEntry("About"));
        // A title shows that the handler ran.
        QTRY_VERIFY_WITH_TIMEOUT(!aboutTitle.isEmpty(), patience);
        QCOMPARE(aboutTitle, QString("About %1").arg(m_main->about().name()));
        QVERIFY(aboutOverMain);
    }

    // An ad without a banner shows without a picture; closing it turns ads off.
    void advertisementWithoutBanner() {
        auto* panel = m_root->findChild<QQuickItem*>("advertisement");
        QVERIFY(panel);
        // Hidden until an ad arrives with ads enabled.
        QVERIFY(!panel->isVisible());
        m_main->adReceiver()->setAdvertisementEnabled(true);
        // The signal is emitted directly with an empty banner, skipping the service; the panel
        // shows at once, with no wait.
        emit m_main->adReceiver()->advertisementReceived("https://127.0.0.1/ad", "An offer", QString());
        QVERIFY(panel->isVisible());
        auto* picture = panel->findChild<QQuickItem*>("advertisementBanner");
        QVERIFY(picture);
        // An empty banner gives the picture an empty source.
        QCOMPARE(picture->property("source").toUrl(), QUrl());
        // The panel leaves room for its close button.
        QVERIFY(click(m_view, panel->findChild<QQuickItem*>("advertisementCloseButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), patience);
        QVERIFY(!m_main->adReceiver()->isAdvertisementEnabled());
    }

    void screenshots() {
        QVERIFY(m_main->addItem(media("long.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::ConvertState), patience);
        // Some progress has been made, so the progress is visible in the picture.
        QTRY_VERIFY_WITH_TIMEOUT(itemsOf(*m_main)[0]->converterCompleteness() > 0, patience);
        screenshot("main_window_converting.png");
        m_main->clearItems(true);
        addDoneClips(2);
        // Once the thumbnails have faded in over their placeholders.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(m_view, [](QQuickItem* item) {
                                     return item->objectName() == QLatin1String("placeholder");
                                 }) == nullptr,
                                 patience);
        screenshot("main_window_done.png");
    }

    // Quitting from the menu while an item opens asks once; its "Quit" ends
    // the application without a second question. Last: the event loop quits.
    void quitWhileConverting() {
        m_pipe = m_home.file("pipe.mp4");
        // mkfifo fails when the path exists, for example from an earlier run.
        QFile::remove(m_pipe);
        // A named pipe readable and writable by the owner only. Opening it blocks until a writer
        // comes, so the item stays converting.
        QCOMPARE(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
        QVERIFY(m_main->addItem(m_pipe));
        QCOMPARE(m_main->convertCount(), 1);

        // One opening and one closing of the box.
        QSignalSpy openedChanges(m_box, SIGNAL(openedChanged()));
        QString title;
        // Queued so it runs inside the loop started below. Quitting on the last window closed lets
        // the closing window end that loop.
        QTimer::singleShot(0, this, [this, &title] {
            QGuiApplication::setQuitOnLastWindowClosed(true);
            triggerEntry("Quit");
            // The box opens asynchronously, so the polling every 10 ms waits for it, reads its
            // title and clicks Quit once. `title` is captured by reference; exec returns before it
            // goes out of scope.
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll, &title] {
                if (!m_box->property("opened").toBool())
                    return;
                poll->stop();
                poll->deleteLater();
                title = boxText("title");
                click(m_view, shownButton(m_view, "Quit"));
            });
            poll->start(10);
        });
        // If the quit never happens, the loop ends with 1 and the exit code comparison fails.
        QTimer::singleShot(patience, qApp, [] { QCoreApplication::exit(1); });
        const int exitCode = QCoreApplication::exec();
        // Restored, so closes in later tests only hide the window again.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QCOMPARE(exitCode, 0);
        QCOMPARE(title, QString("Are you sure that you want to quit?"));
        QCOMPARE(openedChanges.size(), 2);
        QVERIFY(!m_box->property("opened").toBool());
        // The view object survives the quit, as the next test needs it.
        QVERIFY(m_view->isVisible());
        QVariant canClose;
        QVERIFY(QMetaObject::invokeMethod(m_root, "dialogCanClose", Q_RETURN_ARG(QVariant, canClose)));
        QVERIFY(canClose.toBool());
    }

    // "Install and Relaunch" with a notification that has an action on screen:
    // the updater's quit ends the loop, then the host closes the windows (the
    // main one saving its place) before the view model goes, and nothing in
    // QML reads a deleted object. Last of all: the window goes.
    void updaterQuitWithANotificationOnScreen() {
        // Feeds the pipe left by quitWhileConverting, so its item fails and can be cleared.
        QTRY_VERIFY_WITH_TIMEOUT(qmtest::feedPipe(m_pipe) && allInState(*m_main, MediaItem::ErrorState), patience);
        m_main->clearItems(true);
        Notification::ViewModel::UserNotificationParams params;
        params.title = QStringLiteral("Update ready");
        // Pinned, so the notification, and its action button, stay on screen through the quit.
        params.pin = true;
        params.firstAction = std::make_unique<Notification::ViewModel::UserNotificationAction>(
            QStringLiteral("Open"), std::make_unique<Base::Action>([] {}), [] { return true; });
        m_center->pushNotification(std::move(params), QStringLiteral("update"), QPointer<QObject>());
        QTRY_VERIFY_WITH_TIMEOUT(shownButton(m_view, "Open"), patience);
        // A known place and size, checked against what the host saved after closing.
        m_view->setGeometry(QRect(33, 44, 760, 660));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->geometry().topLeft(), QPoint(33, 44), patience);

        // Static because the handler is a captureless lambda converted to a plain function
        // pointer; only warnings and worse are kept.
        static QStringList warnings;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                    const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                warnings << text;
        });
        // Queued so the manager's quit request fires inside the loop started below.
        QTimer::singleShot(0, m_manager.data(), [this] { emit m_manager->quitRequested(); });
        QTimer::singleShot(patience, qApp, [] { QCoreApplication::exit(1); });
        const int exitCode = QCoreApplication::exec();
        // The windows close after the loop ends and before the view model goes, as the main window
        // saves its rectangle then.
        Dialog::closeWindows();
        const bool viewGone = m_view.isNull();
        // Raw pointers into the deleted view are cleared so nothing later uses them.
        m_root = nullptr;
        m_box = nullptr;
        m_main.reset();
        // Deferred deletions are flushed while the message handler still collects, so warnings
        // raised by them are caught too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(previous);

        QCOMPARE(exitCode, 0);
        QVERIFY(viewGone);
        QCOMPARE(Dialog::mainWindowRect(), QRect(33, 44, 760, 660));
        // Warnings like these would come from QML reading an object that was already deleted.
        QVERIFY2(warnings.filter(QRegularExpression("TypeError|of null|deleted|destroyed")).isEmpty(),
                 qPrintable(warnings.join('\n')));
    }

private:
    QString media(const QString& name) const { return m_home.file(name); }

    // mkpath makes subfolders such as "dropped/". The old copy is removed first because
    // QFile::copy does not overwrite an existing file. The result is an empty string when the copy
    // fails.
    QString copyOfClip(const QString& name) const {
        const QString path = m_home.file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        return QFile::copy(media("clip.mp4"), path) ? path : QString();
    }

    // Waits until every item in the list, not only the new ones, is done.
    void addDoneClips(int count) {
        for (int i = 0; i < count; ++i)
            QVERIFY(m_main->addItem(media("clip.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(allInState(*m_main, MediaItem::DoneState), patience);
    }

    QString boxText(const char* name) const {
        QObject* content = m_box->property("content").value<QObject*>();
        // Empty when the box has no content.
        return content ? content->property(name).toString() : QString();
    }

    // Picks the menu entry as its menu would.
    bool triggerEntry(const QString& text) {
        // Searches every descendant of the menu bar for an object with trigger() and exactly this
        // text, "..." included. The first match decides the result.
        QObject* menuBar = m_root->property("menuBar").value<QObject*>();
        for (QObject* entry : menuBar->findChildren<QObject*>()) {
            if (entry->metaObject()->indexOfMethod("trigger()") < 0 || entry->property("text").toString() != text)
                continue;
            // A disabled entry is reported as false instead of being triggered, as a user could
            // not pick it either.
            if (!entry->property("enabled").toBool())
                return false;
            return QMetaObject::invokeMethod(entry, "trigger");
        }
        return false;
    }

    bool drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // Dropped on the middle of the view.
        const QPoint at(m_view->width() / 2, m_view->height() / 2);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &move);
        // The target accepts or refuses during the move; when it refuses, the drop is not sent.
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &dropped);
        return dropped.isAccepted();
    }

    void screenshot(const QString& name) {
        // saveForReview returns an empty string on success, or the problem to report.
        const QString problem = qmtest::saveForReview(qmtest::grabView(m_view), m_view->size(), name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Members are destroyed in reverse order: the window host goes before the view model and the
    // private home goes last, so every file it holds outlives the objects using them.
    qmtest::PrivateHome m_home;
    OpenedUrls m_urls;
    qmtest::FileDialogAnswers m_answers;
    qmtest::LoopbackHttpServer m_server;
    quillmark::http::HttpApplicationContext m_context{boost::function<void(boost::exception_ptr)>()};
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QSharedPointer<SoftwareUpdate::Manager> m_manager;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_center;
    std::unique_ptr<Main> m_main;
    Dialog m_host;
    // Becomes null when the host deletes the view, which updaterQuitWithANotificationOnScreen
    // checks.
    QPointer<QQuickView> m_view;
    QObject* m_root = nullptr;
    QObject* m_box = nullptr;
    // Set by quitWhileConverting; fed later so the blocked opening can return.
    QString m_pipe;
};

// The inline meta type registrations from the included setup are built before the application
// object this creates; the slots then run in declaration order.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
