#pragma once
// The application side's entry to the process log: applies the channel levels
// of the "log" option, starts the log in the application data folder under the
// name "app", writes records at fixed levels and shuts the log down at exit.
//
// The writers are static, safe from any thread after initialize(), and also
// invokable through the instance, for QML contexts given it. A `where`
// argument becomes the record's channel, so the channel's level applies to it.

#include <QObject>
#include <QString>
#include <QStringList>

namespace Base {

class Log : public QObject {
    Q_OBJECT

public:
    // The process log's severities.
    enum Level { TraceLevel = 0, DebugLevel = 1, InfoLevel = 2, WarningLevel = 3, ErrorLevel = 4, FatalLevel = 5 };
    Q_ENUM(Level)

    // `items` are the "log" option split at ";": "channel=level" with the level
    // words trace/t, debug/d, info/i, warning/w, error/e, fatal/f (exact case);
    // a missing or unknown word gives TraceLevel, an empty item is skipped.
    // Records without a channel of their own pass from DebugLevel.
    static void initialize(QStringList&& items);
    // Flushes what is queued; records written afterwards are dropped.
    static void shutdown();
    // The path of the "app" file; empty before initialize().
    static QString logFile();
    // Null before initialize().
    static Log* instance();

    Q_INVOKABLE static void write(const QString& message, Base::Log::Level level = InfoLevel);
    Q_INVOKABLE static void write(const QString& where, const QString& message, Base::Log::Level level = InfoLevel);
    Q_INVOKABLE static void fatal(const QString& message);
    Q_INVOKABLE static void fatal(const QString& where, const QString& message);
    Q_INVOKABLE static void error(const QString& message);
    Q_INVOKABLE static void error(const QString& where, const QString& message);
    Q_INVOKABLE static void warning(const QString& message);
    Q_INVOKABLE static void warning(const QString& where, const QString& message);
    Q_INVOKABLE static void info(const QString& message);
    Q_INVOKABLE static void info(const QString& where, const QString& message);
    Q_INVOKABLE static void debug(const QString& message);
    Q_INVOKABLE static void debug(const QString& where, const QString& message);
    Q_INVOKABLE static void trace(const QString& message);
    Q_INVOKABLE static void trace(const QString& where, const QString& message);

private:
    Log() = default;
};

}  // namespace Base
