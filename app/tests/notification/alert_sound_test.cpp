// The alert the notification centre plays is a short PCM WAV in the library's
// resources; ffprobe reads it back as the oracle.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "notification/restricted_rich_text.h"

class AlertSoundTest : public QObject {
    Q_OBJECT

private slots:
    void isAShortPcmWav() {
        // Keeps the library, and with it its resources, loaded.
        Notification::plainText(QString());

        // ffprobe runs as a separate process and cannot open a Qt resource path, so the bytes are
        // first copied to a real file.
        QFile resource(":/audio/alert.wav");
        QVERIFY(resource.open(QIODevice::ReadOnly));
        QTemporaryDir folder;
        const QString path = folder.filePath("alert.wav");
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(resource.readAll());
        copy.close();

        QProcess probe;
        // JSON output limited to the container name, its duration and each stream's codec name.
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name", "-of",
                                "json", path});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
        const QJsonObject format = root.value("format").toObject();
        QCOMPARE(format.value("format_name").toString(), QString("wav"));
        const QJsonArray streams = root.value("streams").toArray();
        // Exactly one stream, whose codec name must start with "pcm_", the prefix of uncompressed
        // PCM codecs.
        QCOMPARE(streams.size(), 1);
        QVERIFY(streams.at(0).toObject().value("codec_name").toString().startsWith("pcm_"));
        // ffprobe writes the duration as a JSON string, hence toString() before the conversion. A
        // missing value becomes 0 and fails the check below.
        const double seconds = format.value("duration").toString().toDouble();
        // On failure the message shows the measured seconds.
        QVERIFY2(seconds > 0 && seconds < 1, qPrintable(QString::number(seconds)));
    }
};

QTEST_GUILESS_MAIN(AlertSoundTest)
#include "alert_sound_test.moc"
