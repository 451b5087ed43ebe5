#pragma once
// The terms-of-use dialog: the document's text above Cancel and Accept.

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

namespace Agreement {

class AgreementView : public QDialog {
    Q_OBJECT

public:
    // A document that cannot be read leaves the text empty; the dialog still shows.
    explicit AgreementView(const QString& filePath, QWidget* parent = nullptr);

protected slots:
    void buttonClicked();

private:
    QTextEdit* m_text;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};

}  // namespace Agreement
