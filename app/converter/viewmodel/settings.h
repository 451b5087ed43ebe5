#pragma once
// The user's output choices (folder, format, quality) and the updater's beta
// switch, kept in the settings store. Items read folder, format and quality when
// their conversion starts, so a change applies to conversions started later.

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>

namespace Gui {
class ListModelWithIndex;
}  // namespace Gui

namespace SoftwareUpdate {
class Manager;
}  // namespace SoftwareUpdate

namespace ViewModel {

class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(Gui::ListModelWithIndex* formatList READ formatList CONSTANT)
    Q_PROPERTY(Gui::ListModelWithIndex* qualityList READ qualityList CONSTANT)
    Q_PROPERTY(bool betaAccessEnabled READ isBetaAccessEnabled WRITE setBetaAccessEnabled NOTIFY
                   betaAccessEnabledChanged)

public:
    enum Format { MP3Format = 0, M4AFormat = 1, OGGFormat = 2 };
    Q_ENUM(Format)
    enum Quality { OriginalQuality = 0, HighQuality = 1, MediumQuality = 2, LowQuality = 3 };
    Q_ENUM(Quality)

    explicit Settings(const QSharedPointer<SoftwareUpdate::Manager>& manager, QObject* parent = nullptr);
    ~Settings() override;

    QString path() const;
    // An empty path stands for the default output folder.
    void setPath(const QString& path);

    Gui::ListModelWithIndex* formatList() const;
    Gui::ListModelWithIndex* qualityList() const;

    bool isBetaAccessEnabled() const;
    void setBetaAccessEnabled(bool enabled);

    // Without a selection: MP3Format and OriginalQuality.
    Format format() const;
    Quality quality() const;

    // The user's Music folder followed by the application name.
    static QString defaultOutputFolder();

    Q_INVOKABLE void quitApplication();

signals:
    void pathChanged();
    void betaAccessEnabledChanged();
    void formatChanged();
    void qualityChanged();

private slots:
    void onFormatChanged();
    void onQualityChanged();

protected:
    // A new language words the lists anew.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QVariantList formatTexts();
    static QVariantList qualityTexts();
    void restore();

    QSharedPointer<SoftwareUpdate::Manager> m_manager;
    QString m_path;
    Gui::ListModelWithIndex* m_formatList;
    Gui::ListModelWithIndex* m_qualityList;
};

}  // namespace ViewModel
