// The history file: written from finished items and read back through
// QDomDocument, restored from hand-made files, and never left unparsable by a
// saver killed at random moments.

#include "converter/viewmodel/conversion_history.h"

#include <QDomDocument>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "converter/viewmodel/detail/history_writer.h"
#include "converter/viewmodel/media_item.h"
#include "converter_fixtures.h"
#include "base/file_mode.h"
#include "base/transform.h"
#include "gui/image_provider.h"
#include "support/local_user.h"

using ViewModel::ConversionHistory;
using ViewModel::MediaItem;

namespace {

// When this variable is set in the environment of a child run of this same program, main runs the
// saver instead of the tests.
const char* const saverVariable = "QM_HISTORY_SAVER";
// The settings key holding the history file's path. Tests set it to point the history at a file of
// their own.
const QString pathKey = "Convert/convertedItems";

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    // True only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A restored item, as the history gives it back; without `identity`, as a
// version that kept no output identity wrote it.
QSharedPointer<MediaItem> finishedItem(const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
                                       const QString& title, const QString& output, qint64 duration,
                                       const QString& identity = QString()) {
    // The item is built from a one-element document through restore, the same path the history
    // takes when it reads its file.
    auto item = QSharedPointer<MediaItem>::create(thumbnails, QSharedPointer<Base::ObjectLessor>());
    QDomDocument document;
    QDomElement element = document.createElement("Item");
    element.setAttribute("title", title);
    element.setAttribute("outputPath", output);
    // The attribute is written only when an identity is given, so the default makes a row without
    // one.
    if (!identity.isEmpty())
        element.setAttribute("outputIdentity", identity);
    element.setAttribute("duration", QString::number(duration));
    element.setAttribute("quality", "MP3 \u00b7 128k");
    item->restore(document, element);
    return item;
}

// The saver of the kill test: saves what the history holds, over and over.
int runSaver() {
    auto thumbnails = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);
    const ConversionHistory::Items items = ConversionHistory::restore(thumbnails, {});
    // The parent waits for this line before timing its kill. The save loop after it never returns,
    // so the child ends only when killed.
    QTextStream(stdout) << "ready " << items.size() << Qt::endl;
    for (;;)
        ConversionHistory::save(items);
}

}  // namespace

class ConversionHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // One provider serves every test, so a thumbnail saved in one step can be looked up after
        // restore.
        m_thumbnails = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);
        m_output = m_home.file("song.mp3");
        // The output file must exist, because restore drops rows whose output is gone.
        QVERIFY(writeFile(m_output, "audio"));
    }

    // Each test starts with no stored history path, so a path set by an earlier test cannot leak
    // into the next.
    void init() { qmtest::PrivateHome::clearSettings(); }

    void saveReadBack() {
        QPixmap picture(16, 9);
        picture.fill(Qt::darkCyan);
        ConversionHistory::Items items;
        for (const char* title : {"first", "second", "third"})
            items << finishedItem(m_thumbnails, title, m_output, 1000);
        // The output's device and inode go with the row; a row of a version
        // that kept none is never given one.
        items[1] = finishedItem(m_thumbnails, "second", m_output, 1000, "2049:131074");
        // Only the first item gets a picture. The checks below expect one on the first element and
        // an empty thumbnail on the last.
        items[0]->setThumbnail(picture);
        // Neither an item that failed nor one still opening is written.
        auto failed = QSharedPointer<MediaItem>::create(m_home.file("missing.mp4"), nullptr, m_thumbnails,
                                                        QSharedPointer<Base::ObjectLessor>());
        // The missing input makes the item fail. Waiting for ErrorState ensures it is saved as
        // failed, not as still opening.
        QVERIFY(qmtest::waitForItem(*failed, [&] { return failed->state() == MediaItem::ErrorState; }));
        items.insert(1, failed);
        // Both the failed item and this unopened one must be skipped, leaving three rows in the
        // file.
        items << QSharedPointer<MediaItem>::create(m_thumbnails, QSharedPointer<Base::ObjectLessor>());

        QVERIFY(ConversionHistory::save(items));
        const QString path = ConversionHistory::filePath();
        // Saving records the path it wrote in the settings.
        QCOMPARE(QSettings().value(pathKey).toString(), path);
        QCOMPARE(QFileInfo(path).dir().absolutePath(), m_home.file("data/example.org/Audrel/Audrel"));
        QVERIFY2(QRegularExpression("^[0-9a-f-]{36}\\.xml$").match(QFileInfo(path).fileName()).hasMatch(),
                 qPrintable(path));
        // It names every file converted: the user's alone.
        QCOMPARE(basetest::modeOf(path), 0600);
        // The folder is narrowed to 0700 as well, so no one else can list it.
        QCOMPARE(basetest::modeOf(QFileInfo(path).path()), 0700);

        const QByteArray text = readFile(path);
        // The file is written without an XML declaration.
        QVERIFY(!text.startsWith("<?xml"));
        QDomDocument document;
        QVERIFY(document.setContent(text));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.tagName(), QString("Items"));
        QStringList titles;
        QStringList identities;
        for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement element = node.toElement();
            QCOMPARE(element.tagName(), QString("Item"));
            // Every value is an attribute, so an Item element has no children.
            QVERIFY(!element.hasChildNodes());
            titles << element.attribute("title");
            // A missing outputIdentity reads as "none", which shows exactly which rows got one.
            identities << element.attribute("outputIdentity", "none");
            QCOMPARE(element.attribute("outputPath"), m_output);
            QCOMPARE(element.attribute("duration"), QString("1000"));
            QCOMPARE(element.attribute("quality"), QString("MP3 \u00b7 128k"));
        }
        QCOMPARE(titles, (QStringList{"first", "second", "third"}));
        QCOMPARE(identities, (QStringList{"none", "2049:131074", "none"}));
        // The picture is stored as base64 text in the thumbnail attribute.
        QVERIFY(root.firstChildElement().attribute("thumbnail").startsWith("AAAAAYlQTkcNChoK"));
        // A restored item always has a thumbnail id; without a picture the text is empty.
        QCOMPARE(root.lastChildElement().attribute("thumbnail", "absent"), QString());
        const QStringList itemLines = QString::fromUtf8(text).split('\n').filter("<Item ");
        QCOMPARE(itemLines.size(), 3);
        // Each item sits on its own line, indented four spaces and self-closed.
        for (const QString& line : itemLines)
            QVERIFY2(line.startsWith("    <Item ") && line.endsWith("/>"), qPrintable(line));

        // And back: the same order, the picture kept.
        const ConversionHistory::Items restored = ConversionHistory::restore(m_thumbnails, {});
        // The failed and the unopened items were never saved, so three come back.
        QCOMPARE(restored.size(), 3);
        QCOMPARE(restored[0]->title(), QString("first"));
        QCOMPARE(restored[2]->title(), QString("third"));
        QSize size;
        // The restored thumbnail id finds the 16 by 9 picture that was saved.
        QCOMPARE(m_thumbnails->requestPixmap(restored[0]->thumbnail(), &size, QSize()).size(), QSize(16, 9));
        QCOMPARE(restored[0]->state(), MediaItem::DoneState);

        // Saved again, a restored picture is written as it was read; a new
        // picture replaces the one saved before. A file left readable by all
        // is narrowed.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
        QVERIFY(ConversionHistory::save(restored));
        // The second save is byte-for-byte the first, so restoring and saving again changes
        // nothing.
        QCOMPARE(readFile(path), text);
        QCOMPARE(basetest::modeOf(path), 0600);
        QPixmap other(4, 3);
        other.fill(Qt::darkRed);
        restored[0]->setThumbnail(other);
        // The thumbnail set after restore is the one the next save writes.
        QVERIFY(ConversionHistory::save(restored));
        const ConversionHistory::Items again = ConversionHistory::restore(m_thumbnails, {});
        QCOMPARE(m_thumbnails->requestPixmap(again[0]->thumbnail(), &size, QSize()).size(), QSize(4, 3));
    }

    void restoreFile_data() {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QStringList>("restored");

        // Element names are not checked, so any child of the root is read as an item.
        QTest::newRow("other element names")
            << "<List><Entry title='a' outputPath='@out' duration='5' quality='MP3'/>"
               "<Other title='b' outputPath='@out' duration='6' quality='OGG'/></List>"
            << QStringList{"a 5 MP3 no picture", "b 6 OGG no picture"};
        // With no quality attribute the quality is empty, hence the two spaces in the expected
        // text. The row whose output is missing is left out.
        QTest::newRow("a deleted output is dropped")
            << "<Items><Item title='gone' outputPath='@missing' duration='5'/>"
               "<Item title='kept' outputPath='@out' duration='7'/></Items>"
            << QStringList{"kept 7  no picture"};
        // 2147483648 is one past the largest 32-bit int, and it is kept exactly, neither clamped
        // nor wrapped.
        QTest::newRow("duration past 32 bits is kept")
            << "<Items><Item title='long' outputPath='@out' duration='2147483648'/></Items>"
            << QStringList{"long 2147483648  no picture"};
        // Text that is not a number reads as a duration of 0.
        QTest::newRow("duration not a number")
            << "<Items><Item title='x' outputPath='@out' duration='soon'/></Items>" << QStringList{"x 0  no picture"};
        QTest::newRow("a picture") << "<Items><Item thumbnail='@picture' title='p' outputPath='@out'/></Items>"
                                   << QStringList{"p 0  picture"};
        // Extra attributes do not stop a row from being restored.
        QTest::newRow("attributes of a later version are ignored")
            << "<Items><Item title='later' outputPath='@out' duration='3' outputIdentity='1:2' loudness='-14'/>"
               "</Items>"
            << QStringList{"later 3  no picture"};
        QTest::newRow("empty root") << "<Items/>" << QStringList{};
    }

    void restoreFile() {
        QFETCH(QString, contents);
        QFETCH(QStringList, restored);
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        // The placeholders become real paths and a real base64 picture, because rows whose output
        // is missing are dropped.
        contents.replace("@out", m_output)
            .replace("@missing", m_home.file("missing.mp3"))
            .replace("@picture", Base::Transform::pixmapToBase64(picture));
        const QString path = m_home.file("history.xml");
        QVERIFY(writeFile(path, contents.toUtf8()));
        // Pointing the stored path at the hand-made file makes restore read it.
        QSettings().setValue(pathKey, path);

        QStringList seen;
        for (const auto& item : ConversionHistory::restore(m_thumbnails, {})) {
            QSize size;
            const bool hasPicture = !m_thumbnails->requestPixmap(item->thumbnail(), &size, QSize()).isNull();
            // Every restored item has a thumbnail id, even one without a picture.
            QVERIFY(!item->thumbnail().isEmpty());
            QCOMPARE(item->state(), MediaItem::DoneState);
            seen << QString("%1 %2 %3 %4")
                        .arg(item->title())
                        .arg(item->duration())
                        .arg(item->quality(), hasPicture ? "picture" : "no picture");
        }
        QCOMPARE(seen, restored);
    }

    void unparsableFileIsKeptAside() {
        const QString path = m_home.file("broken/history.xml");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray garbage = "this is not XML <Items";
        QVERIFY(writeFile(path, garbage));
        QSettings().setValue(pathKey, path);

        // An unparsable file restores nothing. It is renamed beside itself with .unreadable before
        // the suffix, so its bytes are kept.
        QVERIFY(ConversionHistory::restore(m_thumbnails, {}).isEmpty());
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"history.unreadable.xml"});
        QCOMPARE(readFile(m_home.file("broken/history.unreadable.xml")), garbage);

        // The next save writes a fresh file at the same stored path and leaves the copy set aside
        // untouched.
        QVERIFY(ConversionHistory::save({finishedItem(m_thumbnails, "new", m_output, 1)}));
        QCOMPARE(ConversionHistory::filePath(), path);
        QDomDocument document;
        QVERIFY(document.setContent(readFile(path)));
        QCOMPARE(readFile(m_home.file("broken/history.unreadable.xml")), garbage);
    }

    // The data folder may be a team's: a link another user put at the history's
    // name is neither read nor written through; a save replaces it.
    void linkAtTheNameIsNotFollowed() {
        const QString victim = m_home.file("thesis.xml");
        const QByteArray planted = "<Items><Item title='planted' outputPath='" + m_output.toUtf8() + "'/></Items>";
        QVERIFY(writeFile(victim, planted));
        const QString path = m_home.file("linked/history.xml");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // On Unix QFile::link makes a symbolic link, so history.xml points at the victim file.
        QVERIFY(QFile::link(victim, path));
        QSettings().setValue(pathKey, path);

        // The planted row is not read, even though its output exists.
        QVERIFY(ConversionHistory::restore(m_thumbnails, {}).isEmpty());
        QVERIFY(ConversionHistory::save({finishedItem(m_thumbnails, "mine", m_output, 1)}));
        // The victim's bytes are unchanged, because the save replaced the link itself with a new
        // file.
        QCOMPARE(readFile(victim), planted);
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(basetest::modeOf(path), 0600);
        const ConversionHistory::Items restored = ConversionHistory::restore(m_thumbnails, {});
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first()->title(), QString("mine"));
    }

    // A history whose folder lies in a team's folder, which another member may
    // rename: they put the user's own team folder in its place. The history
    // is neither read nor written there, and the team's folder stays as the
    // team left it.
    void historyInATeamFolder() {
        const QString member = qmtest::localUser(QStringLiteral("qm-second-user"));
        // An empty name means no second user is available, and the test is skipped.
        if (member.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        // Where the member may pass, unlike the private home.
        QTemporaryDir shared;
        // In Qt's flags 0x7755 is mode 0755, which lets the second user pass into the temporary
        // folder.
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7755)));
        const QString team = shared.filePath("team");
        QVERIFY(QDir().mkpath(team + "/history") && QDir().mkpath(team + "/project"));
        QVERIFY(writeFile(team + "/project/notes.txt", "the team's notes"));
        for (const QString& folder : {team, team + "/project"})
            QVERIFY(QProcess::execute("sh", {"-c", "chgrp \"$1\" \"$2\" && chmod 2775 \"$2\"", "sh", member, folder}) == 0);
        const QString path = team + "/history/history.xml";
        QVERIFY(writeFile(path, "<Items><Item title='earlier' outputPath='" + m_output.toUtf8() + "'/></Items>"));
        QSettings().setValue(pathKey, path);
        // As the member, the history folder is renamed aside and the project folder, with the
        // team's notes, takes its name.
        QVERIFY(QProcess::execute("runuser", {"-u", member, "--", "sh", "-c",
                                              "cd \"$1\" && mv history aside && mv project history", "sh", team}) == 0);

        QVERIFY(ConversionHistory::restore(m_thumbnails, {}).isEmpty());
        // The folder now at that path holds no history, and the save refuses to create one there.
        QVERIFY(!ConversionHistory::save({finishedItem(m_thumbnails, "mine", m_output, 1)}));
        // Only the notes remain, with no history file or hidden leftover in the team's folder.
        QCOMPARE(QDir(team + "/history").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"notes.txt"});
        // The setgid mode that the team set is unchanged.
        QCOMPARE(basetest::modeOf(team + "/history"), 02775);
    }

    void unwritablePlaceSavesNothing() {
        const QString path = m_home.file("no-such-folder/history.xml");
        QSettings().setValue(pathKey, path);
        // The missing folder is not created, so the save fails and the stored path stays as it
        // was.
        QVERIFY(!ConversionHistory::save({finishedItem(m_thumbnails, "a", m_output, 1)}));
        QCOMPARE(ConversionHistory::filePath(), path);
        QVERIFY(!QFileInfo::exists(path));
    }

    // Saves written off the caller's thread land in the order they were asked
    // for, and are all on disk once the writer has finished.
    void writerKeepsTheLastSave() {
        const QString path = m_home.file("ordered.xml");
        ViewModel::detail::HistoryWriter writer;
        for (int i = 0; i < 50; ++i)
            writer.write({path, "<Items count=\"" + QByteArray::number(i) + "\"/>"});
        // finish waits until every queued write is done, so the file holds the fiftieth.
        writer.finish();
        QCOMPARE(readFile(path), QByteArray("<Items count=\"49\"/>"));
        // The writer records the path in the settings, just as a save does.
        QCOMPARE(ConversionHistory::filePath(), path);
    }

    void killedSaverLeavesAParsableFile() {
        ConversionHistory::Items items;
        QPixmap picture(160, 90);
        // Thirty items with distinct 160 by 90 pictures make each save long enough for a kill to
        // fall during a write.
        for (int i = 0; i < 30; ++i) {
            items << finishedItem(m_thumbnails, QString("item %1").arg(i), m_output, i);
            picture.fill(QColor::fromHsv(i * 12, 200, 200));
            items.last()->setThumbnail(picture);
        }
        // A first save puts a valid file at the stored path for each child to restore.
        QVERIFY(ConversionHistory::save(items));
        const QString path = ConversionHistory::filePath();

        for (int round = 0; round < 20; ++round) {
            QProcess saver;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(saverVariable, "1");
            saver.setProcessEnvironment(environment);
            // Runs this same test program. The variable makes its main run the saver.
            saver.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(saver.waitForReadyRead(60000));
            // The child has restored all 30 items and is about to start saving.
            QCOMPARE(saver.readLine().trimmed(), QByteArray("ready 30"));
            // The kill lands at a random moment of the saves that follow.
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            // On Unix this is SIGKILL, so the child gets no chance to finish a write.
            saver.kill();
            QVERIFY(saver.waitForFinished(60000));

            QDomDocument document;
            QString message;
            QVERIFY2(document.setContent(readFile(path), &message), qPrintable(message));
            // Whatever the moment of the kill, the file parses and holds all 30 items.
            QCOMPARE(document.documentElement().childNodes().size(), 30);
        }
    }

private:
    qmtest::PrivateHome m_home;
    QSharedPointer<Base::Qml::ImageProvider> m_thumbnails;
    QString m_output;
};

int main(int argc, char** argv) {
    // A GUI application is needed because the items and the tests use QPixmap.
    QGuiApplication application(argc, argv);
    // The saver branch comes before qExec, so the child never runs the tests.
    if (qEnvironmentVariableIsSet(saverVariable)) {
        qmtest::nameTestApplication();
        return runSaver();
    }
    ConversionHistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "conversion_history_test.moc"
