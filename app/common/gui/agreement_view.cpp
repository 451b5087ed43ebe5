/*
 * Builds the agreement dialog in code: a read-only text area above a row holding a stretching
 * spacer, Cancel and the default Accept button, then loads the file's text as UTF-8. Both buttons
 * go to buttonClicked(), which accepts or rejects according to the sender, so exec() returns
 * Accepted only for Accept.
 */
#include "gui/agreement_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

namespace Agreement {

AgreementView::AgreementView(const QString& filePath, QWidget* parent) : QDialog(parent) {
    // The catalogues know these texts under the class name alone.
    setObjectName(QStringLiteral("AgreementView"));
    setWindowTitle(QCoreApplication::translate("AgreementView", "Agreement"));
    resize(540, 420);
    setMinimumSize(540, 300);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    // The margins are given as left, top, right and bottom.
    grid->setContentsMargins(20, 16, 20, 20);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("agreementText"));
    m_text->setReadOnly(true);
    m_text->setTabChangesFocus(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_text->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_text->setMinimumSize(460, 160);
    // The text spans all five columns of row 0, and row 0's stretch of 1 gives it all the spare
    // height.
    grid->addWidget(m_text, 0, 0, 1, 5);

    // A fixed 10-pixel gap row between the text and the buttons.
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    // Column 1 is the only stretching column, so the buttons are pushed to the right edge.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);

    m_cancelButton = new QPushButton(QCoreApplication::translate("AgreementView", "Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    grid->addWidget(m_cancelButton, 2, 2);

    // A fixed 12-pixel gap between Cancel and Accept.
    grid->addItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 3);

    m_acceptButton = new QPushButton(QCoreApplication::translate("AgreementView", "Accept"), this);
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
    // Marked as the default, so the dialog's Enter key goes to Accept.
    m_acceptButton->setDefault(true);
    grid->addWidget(m_acceptButton, 2, 4);

    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(m_text, m_cancelButton);
    setTabOrder(m_cancelButton, m_acceptButton);

    connect(m_cancelButton, &QPushButton::clicked, this, &AgreementView::buttonClicked);
    connect(m_acceptButton, &QPushButton::clicked, this, &AgreementView::buttonClicked);

    QFile file(filePath);
    // A file that fails to open leaves the text empty; the dialog still shows and can be accepted.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray bytes = file.readAll();
        // The text ends at the first zero byte.
        const int end = bytes.indexOf('\0');
        // For example, 100 bytes with a zero byte at index 40 show only the first 40 bytes.
        m_text->setText(QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end));
    }

    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
}

void AgreementView::buttonClicked() {
    // Any sender other than the Accept button, including a direct call with no sender, rejects.
    if (sender() == m_acceptButton)
        accept();
    else
        reject();
}

}  // namespace Agreement
