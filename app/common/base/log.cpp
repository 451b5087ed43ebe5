/*
 * Routes the application's logging to quillmark::Log2. initialize applies per-channel filter
 * levels, starts the process log once under the "app" name in the app-data folder, replaces the
 * single Log instance and then records refused places. The write methods forward straight to the
 * static library calls, casting Log::Level to its severity type, so the two enums must keep the
 * same numeric values.
 */
#include "base/log.h"

#include <memory>
#include <mutex>

#include "base/file_system.h"
#include "base/refused_places.h"
#include "core/log2.h"

namespace Base {

namespace {

using severity_level = quillmark::Log2::severity_level;

const char* const logName = "app";

std::unique_ptr<Log>& holder() {
    static std::unique_ptr<Log> log;
    return log;
}

// Accepts full words or single letters, case-sensitively: "warning" and "w" both give
// WarningLevel, while "Warn" or an empty word falls back to TraceLevel.
Log::Level levelFromWord(const QString& word) {
    static const struct {
        const char* full;
        const char* letter;
        Log::Level level;
    } words[] = {{"trace", "t", Log::TraceLevel},     {"debug", "d", Log::DebugLevel},
                 {"info", "i", Log::InfoLevel},       {"warning", "w", Log::WarningLevel},
                 {"error", "e", Log::ErrorLevel},     {"fatal", "f", Log::FatalLevel}};
    for (const auto& entry : words) {
        if (word == QLatin1String(entry.full) || word == QLatin1String(entry.letter))
            return entry.level;
    }
    return Log::TraceLevel;
}

// Each item reads channel=level, so "net=w" sets channel net to WarningLevel; an item without =
// names a channel with TraceLevel, and text after a second = is ignored.
void applyChannelLevels(const QStringList& items) {
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        const QStringList parts = item.split(QLatin1Char('='));
        const Log::Level level = parts.size() < 2 ? Log::TraceLevel : levelFromWord(parts.at(1));
        quillmark::Log2::setChannelFilterLevel(parts.at(0).toStdString(), static_cast<severity_level>(level));
    }
}

}  // namespace

void Log::initialize(QStringList&& items) {
    // Channel levels are applied on every call, before the log starts, so a later call can change
    // them.
    applyChannelLevels(items);
    // The process log adds its outputs each time it starts: a second start
    // would write every record twice.
    static std::once_flag started;
    std::call_once(started, [] {
        const QString folder = FileSystem::location(QStandardPaths::AppDataLocation, true, true);
        quillmark::Log2::init(folder.toStdString(), logName, static_cast<severity_level>(DebugLevel));
    });
    // Each call replaces the instance with a new Log object, destroying the previous one.
    holder().reset(new Log);
    RefusedPlaces::writeToLog();
}

void Log::shutdown() {
    quillmark::Log2::shutdown();
}

QString Log::logFile() {
    return QString::fromStdString(quillmark::Log2::logFile(logName));
}

// Null until initialize has run.
Log* Log::instance() {
    return holder().get();
}

void Log::write(const QString& message, Level level) {
    quillmark::Log2::write_impl(static_cast<severity_level>(level), message.toStdString());
}

void Log::write(const QString& where, const QString& message, Level level) {
    quillmark::Log2::write_impl(static_cast<severity_level>(level), where.toStdString(), message.toStdString());
}

void Log::fatal(const QString& message) {
    write(message, FatalLevel);
}

void Log::fatal(const QString& where, const QString& message) {
    write(where, message, FatalLevel);
}

void Log::error(const QString& message) {
    write(message, ErrorLevel);
}

void Log::error(const QString& where, const QString& message) {
    write(where, message, ErrorLevel);
}

void Log::warning(const QString& message) {
    write(message, WarningLevel);
}

void Log::warning(const QString& where, const QString& message) {
    write(where, message, WarningLevel);
}

void Log::info(const QString& message) {
    write(message, InfoLevel);
}

void Log::info(const QString& where, const QString& message) {
    write(where, message, InfoLevel);
}

void Log::debug(const QString& message) {
    write(message, DebugLevel);
}

void Log::debug(const QString& where, const QString& message) {
    write(where, message, DebugLevel);
}

void Log::trace(const QString& message) {
    write(message, TraceLevel);
}

void Log::trace(const QString& where, const QString& message) {
    write(where, message, TraceLevel);
}

}  // namespace Base
