/*
 * Builds the update dialog from its form: fonts and logo, the version texts, and the release notes
 * with an optional system-requirement banner above them. It then fixes the dialog's size to fit
 * the notes. The three answer buttons share one slot that tells them apart by sender and emits the
 * matching signal, passing the patch's manual flag and link on install. The patch is copied in at
 * construction and is the only state the banner and the slot read.
 */
#include "softwareupdate/update_view.h"

#include <QColor>
#include <QLayout>
#include <QPalette>

#include "base/platform.h"
#include "base/version.h"
#include "softwareupdate/detail/release_notes_document.h"
#include "softwareupdate/detail/update_images.h"
#include "ui_update_view.h"

namespace SoftwareUpdate {

namespace {

// Shrinks the font to nine tenths, truncated to whole points: 13 pt becomes 11 and 10 pt becomes
// 9.
void scaleFont(QWidget* widget, bool bold) {
    QFont font = widget->font();
    if (bold)
        font.setWeight(QFont::Bold);
    font.setPointSize(static_cast<int>(font.pointSize() * 0.9));
    widget->setFont(font);
}

}  // namespace

UpdateView::UpdateView(const QString& appName, const QString& appVersion, const Patch& patch, QWidget* parent)
    : UpdateView(appName, appVersion, patch, Base::Platform::platform(), parent) {}

UpdateView::UpdateView(const QString& appName, const QString& appVersion, const Patch& patch,
                       const QString& platform, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_UpdateView>()), patch(patch) {
    detail::ensureResources();
    ui->setupUi(this);

    QFont titleFont = ui->titleLabel->font();
    titleFont.setWeight(QFont::Bold);
    ui->titleLabel->setFont(titleFont);
    scaleFont(ui->descriptionLabel, false);
    scaleFont(ui->releaseNotesLabel, true);

    const QPixmap icon = detail::messageBoxIcon();
    if (!icon.isNull())
        ui->logoLabel->setPixmap(icon);

    connect(ui->skipButton, &QPushButton::clicked, this, &UpdateView::buttonClicked);
    connect(ui->laterButton, &QPushButton::clicked, this, &UpdateView::buttonClicked);
    connect(ui->actionButton, &QPushButton::clicked, this, &UpdateView::buttonClicked);

    ui->titleLabel->setText(tr("A new version of %1 is available!").arg(appName));
    ui->descriptionLabel->setText(
        tr("%1 %2 is now available\u2014you have %3. Would you like to download it now?")
            .arg(appName, Base::Version::minimize(patch.version), Base::Version::minimize(appVersion)));

    // The document is parented to the text edit and replaces its default one, so the margin and
    // text width set below apply to what setHtml fills in.
    auto* notes = new detail::ReleaseNotesDocument(ui->releaseNotes);
    ui->releaseNotes->setDocument(notes);
    ui->releaseNotes->setHtml(detail::ReleaseNotesDocument::notesHtml(banner(platform), patch.descriptions));
    notes->setDocumentMargin(0);

    // For a manual update, the same button only hands the link on; see buttonClicked.
    if (patch.manual)
        ui->actionButton->setText(tr("Download Update"));

    // The text column takes the form's whole width: the fixed size below is the
    // layout's hint, which would otherwise follow the widest text.
    const QMargins margins = ui->gridLayout->contentsMargins();
    // Example: a 600-pixel minimum width, margins of 20 each, a 64-pixel logo column and a
    // 16-pixel gap leave 480 pixels for the texts.
    const int textWidth = minimumWidth() - margins.left() - margins.right() - ui->widget->maximumWidth() -
                          ui->logoGapSpacer->sizeHint().width();
    ui->titleLabel->setMinimumWidth(textWidth);

    // A text edit's size hint does not follow its document: the notes area is
    // made as high as the notes need at that width, within its own bounds.
    const int frame = 2 * ui->releaseNotes->frameWidth();
    // The document is laid out at the edit's inner width, so its height is the one the notes will
    // take; the frame on both sides is then added back.
    notes->setTextWidth(textWidth - frame);
    // Example: notes 150 pixels high with a 1-pixel frame ask for 152, which qBound keeps between
    // the form's minimum and maximum heights, so longer notes scroll.
    ui->releaseNotes->setMinimumHeight(qBound(ui->releaseNotes->minimumHeight(),
                                              static_cast<int>(notes->size().height()) + frame,
                                              ui->releaseNotes->maximumHeight()));

    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    // adjustSize first sets the dialog to its hint, then SetFixedSize keeps it there, so the user
    // cannot resize it.
    adjustSize();
    window()->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

UpdateView::~UpdateView() = default;

QCheckBox* UpdateView::autoUpdateBox() const {
    return ui->autoUpdateBox;
}

QSpacerItem* UpdateView::autoUpdateBoxSpacer() const {
    return ui->autoUpdateBoxSpacer;
}

// Only the part before the first dash counts, compared without case: "MacOS-arm" gives "macOS". An
// unknown word comes back as written, case kept, so "freebsd-64" gives "freebsd".
QString UpdateView::systemName(const QString& platform) {
    const QString word = platform.section(QLatin1Char('-'), 0, 0).toLower();
    if (word == QLatin1String("mac") || word == QLatin1String("macos") || word == QLatin1String("osx"))
        return QStringLiteral("macOS");
    if (word == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (word == QLatin1String("win") || word == QLatin1String("windows"))
        return QStringLiteral("Windows");
    return platform.section(QLatin1Char('-'), 0, 0);
}

// Empty when the patch states no minimum system version, so the notes then start without a banner.
QString UpdateView::banner(const QString& platform) const {
    if (patch.minimumSystemVersion.isEmpty())
        return {};
    const QString system = systemName(platform);
    // An empty system name is left out of the sentence rather than leaving a gap.
    const QString requirement = system.isEmpty()
                                    ? tr("Requires system version %1 or higher").arg(patch.minimumSystemVersion)
                                    : tr("Requires %1 %2 or higher").arg(system, patch.minimumSystemVersion);
    // Lightness runs from 0 to 255; a background below 100 counts as dark and gets the dark pair
    // of fill and rule colours.
    const bool dark = palette().brush(backgroundRole()).color().lightness() < 100;
    // The gaps of twelve blanks between the tags are the banner's own text.
    static const QString gap(12, QLatin1Char(' '));
    const QString html = QStringLiteral("<table width=100% style=\"background-color: %3; font-size: %1pt\"; >") + gap +
                         QStringLiteral("<tr>") + gap +
                         QStringLiteral("<td style=\"padding-left: 19px; padding-top: 7px; padding-bottom: 7px; "
                                        "padding-right: 7px\">") +
                         gap + QStringLiteral("%2") + gap + QStringLiteral("</td>") + gap +
                         QStringLiteral("</table>") + gap +
                         QStringLiteral("<table width=100% height=1 style=\"background-color: %4;\"><tr><td></td></tr>"
                                        "</table>") +
                         gap + QStringLiteral("<table width=100% height=12><tr><td></td></tr></table>");
    // One pass over all four, so that a "%3" in the feed's text stays as written.
    return html.arg(QString::number(ui->descriptionLabel->font().pointSize()), requirement.toHtmlEscaped(),
                    dark ? QStringLiteral("#00040E") : QStringLiteral("#fffbf1"),
                    dark ? QStringLiteral("#000F2B") : QStringLiteral("#fff0d4"));
}

// Any sender other than the action and skip buttons, which leaves the later button, counts as
// later.
void UpdateView::buttonClicked() {
    const QObject* button = sender();
    if (button == ui->actionButton)
        emit installSelected(patch.manual, patch.link);
    else if (button == ui->skipButton)
        emit skipSelected();
    else
        emit laterSelected();
}

}  // namespace SoftwareUpdate
