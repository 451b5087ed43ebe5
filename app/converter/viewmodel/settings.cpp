/*
 * Loads the stored choices once when constructed and writes each later change back to QSettings as
 * it happens. Format and quality are the selected rows of two ListModelWithIndex lists. These rows
 * are turned into enum values through fixed tables, and the row numbers are what the store keeps.
 * On a language change the list texts are retranslated in place while the selected rows stay as
 * they are.
 */
#include "converter/viewmodel/settings.h"

#include <iterator>

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantList>

#include "base/file_system.h"
#include "gui/list_model_with_index.h"
#include "softwareupdate/manager.h"

namespace ViewModel {

namespace {

const QString pathKey = QStringLiteral("Settings/path");
// This key is only read, as the fallback for pathKey, and never written.
const QString legacyPathKey = QStringLiteral("Download/outputPath");
const QString formatKey = QStringLiteral("Settings/format");
const QString qualityKey = QStringLiteral("Settings/quality");
const QString soundKey = QStringLiteral("Settings/soundEnabled");
const QString betaAccessKey = QStringLiteral("Settings/betaAccessEnabled");

// These tables are indexed by list row, so their order must match formatTexts and qualityTexts
// entry by entry. For example, row 1 is both the text "M4A" and M4AFormat.
const Settings::Format formatValue[] = {Settings::MP3Format, Settings::M4AFormat, Settings::OGGFormat};
const Settings::Quality qualityValue[] = {Settings::OriginalQuality, Settings::HighQuality, Settings::MediumQuality,
                                          Settings::LowQuality};

}  // namespace

Settings::Settings(const QSharedPointer<SoftwareUpdate::Manager>& manager, QObject* parent)
    : QObject(parent),
      m_manager(manager),
      m_formatList(new Gui::ListModelWithIndex(formatTexts())),
      m_qualityList(new Gui::ListModelWithIndex(qualityTexts())) {
    // The lists are connected before restore runs, so the rows that restore selects pass through
    // the same handlers as a user's choice.
    connect(m_formatList, &Gui::ListModelWithIndex::indexChanged, this, &Settings::onFormatChanged);
    connect(m_qualityList, &Gui::ListModelWithIndex::indexChanged, this, &Settings::onQualityChanged);
    restore();
    // A catalogue installed or removed is announced to the application object.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// Both lists are created with new and no parent, so nothing else deletes them.
Settings::~Settings() {
    delete m_formatList;
    delete m_qualityList;
}

QVariantList Settings::formatTexts() {
    return {tr("MP3", "Format option"), tr("M4A", "Format option"), tr("OGG", "Format option")};
}

QVariantList Settings::qualityTexts() {
    // The catalogues are keyed by these exact texts, the first disambiguation included.
    return {tr("Original", "Sorting photo option"), tr("High \u00b7 320 kbps", "Quality option"),
            tr("Medium \u00b7 256 kbps", "Quality option"), tr("Low \u00b7 128 kbps", "Quality option")};
}

bool Settings::eventFilter(QObject* watched, QEvent* event) {
    // The receiver first: the event of another object may have been posted
    // from another thread.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        // In place: the choices and what is stored of them stay as they are.
        m_formatList->setTexts(formatTexts());
        m_qualityList->setTexts(qualityTexts());
    }
    // The base result is returned, so this filter never consumes the application's events.
    return QObject::eventFilter(watched, event);
}

QString Settings::path() const {
    return m_path;
}

// An empty path is stored as the real default folder, not as an empty string, so a later restore
// reads that folder back. Every call emits and writes, even when the path is unchanged.
void Settings::setPath(const QString& path) {
    m_path = path.isEmpty() ? defaultOutputFolder() : path;
    emit pathChanged();
    QSettings().setValue(pathKey, m_path);
}

Gui::ListModelWithIndex* Settings::formatList() const {
    return m_formatList;
}

Gui::ListModelWithIndex* Settings::qualityList() const {
    return m_qualityList;
}

// Without a manager, the switch reads false and the setter does nothing.
bool Settings::isBetaAccessEnabled() const {
    return m_manager && m_manager->isBetaAccessEnabled();
}

// An unchanged value emits nothing and writes nothing. After setting, the value is read back from
// the manager, so the store keeps whatever the manager ended up with.
void Settings::setBetaAccessEnabled(bool enabled) {
    if (!m_manager || enabled == m_manager->isBetaAccessEnabled())
        return;
    m_manager->setBetaAccessEnabled(enabled);
    emit betaAccessEnabledChanged();
    QSettings().setValue(betaAccessKey, m_manager->isBetaAccessEnabled());
}

Settings::Format Settings::format() const {
    const int row = m_formatList->index();
    // A row outside the table falls back to the default. For example, -1 (no selection) gives
    // MP3Format, and 2 gives OGGFormat.
    return row >= 0 && row < int(std::size(formatValue)) ? formatValue[row] : MP3Format;
}

Settings::Quality Settings::quality() const {
    const int row = m_qualityList->index();
    return row >= 0 && row < int(std::size(qualityValue)) ? qualityValue[row] : OriginalQuality;
}

QString Settings::defaultOutputFolder() {
    return Base::FileSystem::location(QStandardPaths::MusicLocation, true, false);
}

void Settings::quitApplication() {
    QCoreApplication::quit();
}

void Settings::onFormatChanged() {
    emit formatChanged();
    // The row number is stored as text, for example "1" for M4A.
    QSettings().setValue(formatKey, QString::number(m_formatList->index()));
}

void Settings::onQualityChanged() {
    emit qualityChanged();
    QSettings().setValue(qualityKey, QString::number(m_qualityList->index()));
}

void Settings::restore() {
    QSettings settings;
    const QString legacyPath = settings.value(legacyPathKey).toString();
    // The path is taken from pathKey, then from the legacy key, then from the default folder when
    // both are empty. A path found only under the legacy key is written back under pathKey by
    // setPath.
    setPath(settings.value(pathKey, legacyPath).toString());
    // A row outside a list is refused by the list: nothing is selected or written.
    m_formatList->setIndex(settings.value(formatKey, 0).toInt());
    m_qualityList->setIndex(settings.value(qualityKey, 0).toInt());
    // Kept in the store by older versions; it no longer changes anything.
    settings.value(soundKey, false).toBool();
    // This calls the manager directly rather than setBetaAccessEnabled, so startup emits no signal
    // and writes nothing back.
    if (m_manager)
        m_manager->setBetaAccessEnabled(settings.value(betaAccessKey, false).toBool());
}

}  // namespace ViewModel
